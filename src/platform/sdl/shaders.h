#pragma once
// The shaders we draw with, and how a material picks one. Internal to the back end.
//
// A material's shader name picks the program:
//   "unlit"                      its colour times its texture
//   "lit" (and any other name)   the same, lit by the ambient and directional lights
//   "unlit-transparent", "lit-transparent"   as above, alpha-blended after the opaque meshes
//   "circles"                    lit; the water tank's numbered colour circles (below)
//   "glitter"                    lit; sparkles over the colour (below)
//   "lit-sparkle"                lit; glints where the texture's alpha marks them (below)
// A material whose colour has alpha below 1 is blended too, whatever its shader.
//
// Faces: a triangle whose corners run clockwise as seen is its front (the engine's meshes are
// made so, see Mesh::makeQuad). "_Cull" picks what is not drawn: 2 the back faces (the default),
// 1 the front faces, 0 nothing (both sides drawn).
//
// Lighting is worked out per vertex (ambient plus up to four directional lights), which keeps
// a software rasteriser fast; the colour and texture are per pixel.
//
// Properties every program reads:
//   colour   "_Color" when set, else "color" (Material::kMainColor), else white
//   texture  "_MainTex" when set, else "mainTexture" (Material::kMainTexture), else white;
//            its wrap and filter modes apply; "_MainTex_ST" (x, y tiling; z, w offset) moves it
// "circles": "_CircleNumber" n (0 to 8) and "_Circle1Color" ... "_Circle<n>Color". Inside the
//   disc the mesh's texture coordinates span (distance from (0.5, 0.5) below 0.5), n equal rings
//   are drawn from the outside in: circle 1 outermost, circle n in the centre (the colour added
//   last lands in the middle). Outside the disc, and with n = 0, the plain colour shows.
// "glitter": "_Color" is the base; "_VectorColor" (else "_ColorValue", else white) colours
//   the sparkles; "_GlitterDensity" (default 96) sparkle cells across the texture; sparkles
//   twinkle as the view turns.
// "lit-sparkle": the main texture's alpha is not coverage but a mark: where it is below 1,
//   (1 - alpha) of a glint is added, each of "_SparkleCells" (default 256) cells across the
//   texture tilted its own way, so it flashes when it mirrors a light into the eye and the
//   flashes move as the view or the object turns; "_SparkleColor" (default white) tints them.
//   The colour's alpha alone sets the opacity.
#include <string>

#include "platform/sdl/gl.h"

namespace eng::gpu {

enum class Effect { Plain, Circles, Glitter, Sparkle };

struct MeshProgramKey {
  bool lit = false;
  Effect effect = Effect::Plain;
  bool operator==(const MeshProgramKey&) const = default;
};

struct ShaderChoice {
  MeshProgramKey key;
  bool transparent = false;
};
ShaderChoice chooseShader(const std::string& shaderName);

inline constexpr int kMaxLights = 4;
inline constexpr int kMaxCircles = 8;

struct MeshProgram {
  GLuint program = 0;
  // texST: the main texture's scale and offset.
  GLint mvp = -1, model = -1, normalMatrix = -1, texST = -1, color = -1, mainTex = -1;
  GLint ambient = -1, lightDir = -1, lightColor = -1;
  GLint circleCount = -1, circleColors = -1;
  GLint sparkleColor = -1, sparkleDensity = -1, cameraPosition = -1;
};

struct QuadProgram {
  GLuint program = 0;
  GLint viewProjection = -1, texture = -1;
};

// False (and the compiler's log in `error`) when a program does not build.
bool buildMeshProgram(MeshProgramKey key, MeshProgram& out, std::string& error);
// `text`: the texture is a one-channel coverage mask (the glyph atlas).
bool buildQuadProgram(bool text, QuadProgram& out, std::string& error);

}  // namespace eng::gpu
