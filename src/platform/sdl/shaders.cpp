/*
 * Holds the GLSL sources for meshes and for flat quads, and turns them into linked programs with
 * their uniform locations looked up. One source serves several variants: a header of #define lines
 * is put before the text, and #if blocks keep only what that variant needs. A material's shader
 * name is first mapped to a variant key and a transparency flag; the key then selects the mesh
 * program to build. Every build needs a current GL context and reports failure through its return
 * value and an error text.
 */
#include "platform/sdl/shaders.h"

#include <vector>

namespace eng::gpu {
namespace {

// Passes two sets of coordinates on: vUv is scaled and shifted by uTexST (0.5 with scale 2 and
// offset 0.25 gives 1.25), while vMeshUv stays raw so that tiling a texture does not move the
// rings or sparkle cells. Light directions point the way the light travels, hence the minus sign,
// and must be unit length because they are not normalised here.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uTexST;
#if LIT
uniform vec3 uAmbient;
uniform vec3 uLightDir[MAX_LIGHTS];
uniform vec3 uLightColor[MAX_LIGHTS];
out vec3 vLight;
#endif
out vec2 vUv;
out vec2 vMeshUv;
out vec3 vWorld;
#if EFFECT == 3
out vec3 vNormal;
#endif
void main() {
  vMeshUv = aUv;
  vUv = aUv * uTexST.xy + uTexST.zw;
  vWorld = (uModel * vec4(aPosition, 1.0)).xyz;
#if LIT
  // Lit per vertex: a software rasteriser spends its time per pixel, and the game's meshes are
  // fine enough for it. A fixed count unrolls; unused lights are black.
  vec3 n = normalize(uNormalMatrix * aNormal);
  vec3 light = uAmbient;
  for (int i = 0; i < MAX_LIGHTS; ++i) light += uLightColor[i] * max(dot(n, -uLightDir[i]), 0.0);
  vLight = light;
#endif
#if EFFECT == 3
  vNormal = normalize(uNormalMatrix * aNormal);
#endif
  gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

// EFFECT 1 paints rings with colour 0 outermost: with 3 circles, r = 0.5 falls in ring 1 and takes
// colour 1, while r = 0.9 falls in ring 2 and takes colour 0. EFFECT 2 mixes its sparkle in before
// lighting, so shade dims it; EFFECT 3 adds its glint after. EFFECT 3 also reads texel alpha as a
// mask, not as opacity: alpha 0.25 gives a mark of 0.75. Floats must stay highp, since uLightDir
// and uLightColor can be declared in both stages and their precisions have to match to link.
const char* kMeshFragment = R"(
precision highp float;
precision highp int;
in vec2 vUv;
in vec2 vMeshUv;
in vec3 vWorld;
#if LIT
in vec3 vLight;
#endif
uniform sampler2D uMainTex;
uniform vec4 uColor;
#if EFFECT == 1
uniform int uCircleCount;
uniform vec4 uCircleColors[MAX_CIRCLES];
#endif
#if EFFECT == 2 || EFFECT == 3
uniform vec4 uSparkleColor;
uniform float uSparkleDensity;
uniform vec3 uCameraPosition;
float hash(vec2 p) {
  p = fract(p * vec2(123.34, 456.21));
  p += dot(p, p + 45.32);
  return fract(p.x * p.y);
}
#endif
#if EFFECT == 3
in vec3 vNormal;
uniform vec3 uLightDir[MAX_LIGHTS];
uniform vec3 uLightColor[MAX_LIGHTS];
#endif
out vec4 fragColor;
void main() {
  vec4 texel = texture(uMainTex, vUv);
  vec4 color = texel * uColor;
#if EFFECT == 1
  if (uCircleCount > 0) {
    float r = length(vMeshUv - vec2(0.5)) * 2.0;
    if (r < 1.0) {
      int ring = min(int(floor(r * float(uCircleCount))), uCircleCount - 1);
      color = vec4(uCircleColors[uCircleCount - 1 - ring].rgb, color.a);
    }
  }
#endif
#if EFFECT == 2
  vec2 cell = floor(vMeshUv * uSparkleDensity);
  float h = hash(cell);
  if (h > 0.72) {
    vec3 view = normalize(uCameraPosition - vWorld);
    float phase = hash(cell + 17.0) * 6.2831;
    float twinkle = 0.5 + 0.5 * sin(phase + (view.x * 7.0 + view.y * 11.0) * 3.0);
    color.rgb = mix(color.rgb, uSparkleColor.rgb, twinkle * (h - 0.72) / 0.28 + 0.25);
  }
#endif
#if LIT
  color.rgb *= vLight;
#endif
#if EFFECT == 3
  color.a = uColor.a;
  float mark = 1.0 - texel.a;
  if (mark > 0.0) {
    // Each cell is a tiny mirror tilted its own way: it flashes when it turns a light into the eye.
    vec2 cell = floor(vMeshUv * uSparkleDensity);
    vec3 tilt = vec3(hash(cell), hash(cell + 31.7), hash(cell + 73.1)) * 2.0 - 1.0;
    vec3 n = normalize(normalize(vNormal) + 0.6 * tilt);
    vec3 view = normalize(uCameraPosition - vWorld);
    vec3 glint = vec3(0.0);
    for (int i = 0; i < MAX_LIGHTS; ++i) {
      float s = max(dot(reflect(uLightDir[i], n), view), 0.0);
      glint += uLightColor[i] * pow(s, 16.0);
    }
    color.rgb += 1.5 * glint * uSparkleColor.rgb * mark;
  }
#endif
  fragColor = color;
}
)";

// There is no model matrix, so positions must already be in the space that uViewProjection maps
// from.
const char* kQuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// With TEXT the red channel is glyph coverage and scales only the alpha; otherwise all four
// channels are tinted by the vertex colour.
const char* kQuadFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
#if TEXT
  fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
#else
  fragColor = texture(uTexture, vUv) * vColor;
#endif
}
)";

// Returns 0 with the stage and the driver's log in error, or a shader that the caller must delete.
// On success error is left as it was.
GLuint compile(GLenum kind, const std::string& source, std::string& error) {
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed byte, so that an empty log still reads as a terminated string.
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// The header goes first because #version must come before anything else in the source. Each early
// return frees what was made so far, and the caller owns the returned program.
GLuint link(const std::string& header, const char* vertex, const char* fragment, std::string& error) {
  const GLuint vs = compile(GL_VERTEX_SHADER, header + vertex, error);
  if (!vs) return 0;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, header + fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here; GL frees them together with the program,
  // so both outcomes below need no further cleanup.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
    glGetProgramInfoLog(p, len, nullptr, log.data());
    error = std::string("link: ") + log.data();
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace

// Maps a material's shader name to its program variant and to whether it is transparent. The three
// effects are always lit.
ShaderChoice chooseShader(const std::string& name) {
  ShaderChoice c;
  if (name == "unlit" || name == "unlit-transparent") {
    c.key.lit = false;
  } else if (name == "circles") {
    c.key = {true, Effect::Circles};
  } else if (name == "glitter") {
    c.key = {true, Effect::Glitter};
  } else if (name == "lit-sparkle") {
    c.key = {true, Effect::Sparkle};
  } else {
    // Takes "lit-transparent" as well as any unknown name, so a misspelt name draws as plain lit
    // and opaque.
    c.key.lit = true;
  }
  // Transparency is kept out of the key, so "unlit" and "unlit-transparent" share one program.
  c.transparent = name == "unlit-transparent" || name == "lit-transparent";
  return c;
}

// On failure out is untouched; on success it is overwritten without deleting a program it held
// before. Uniforms that the variant lacks or does not use get location -1, which glUniform calls
// silently ignore, so callers can set them without checking the key.
bool buildMeshProgram(MeshProgramKey key, MeshProgram& out, std::string& error) {
  // The effect goes in as its enum number, so the values of Effect must agree with the EFFECT
  // tests in the sources. Array sizes come from the same constants as the C++ side.
  const std::string header = "#version 300 es\n#define LIT " + std::to_string(key.lit ? 1 : 0) + "\n#define EFFECT " +
                             std::to_string(static_cast<int>(key.effect)) + "\n#define MAX_LIGHTS " +
                             std::to_string(kMaxLights) + "\n#define MAX_CIRCLES " + std::to_string(kMaxCircles) + "\n";
  const GLuint p = link(header, kMeshVertex, kMeshFragment, error);
  if (!p) return false;
  out = MeshProgram{};
  out.program = p;
  out.mvp = glGetUniformLocation(p, "uMvp");
  out.model = glGetUniformLocation(p, "uModel");
  out.normalMatrix = glGetUniformLocation(p, "uNormalMatrix");
  out.texST = glGetUniformLocation(p, "uTexST");
  out.color = glGetUniformLocation(p, "uColor");
  out.mainTex = glGetUniformLocation(p, "uMainTex");
  out.ambient = glGetUniformLocation(p, "uAmbient");
  out.lightDir = glGetUniformLocation(p, "uLightDir");
  out.lightColor = glGetUniformLocation(p, "uLightColor");
  out.circleCount = glGetUniformLocation(p, "uCircleCount");
  out.circleColors = glGetUniformLocation(p, "uCircleColors");
  out.sparkleColor = glGetUniformLocation(p, "uSparkleColor");
  out.sparkleDensity = glGetUniformLocation(p, "uSparkleDensity");
  out.cameraPosition = glGetUniformLocation(p, "uCameraPosition");
  return true;
}

// Builds the text or the picture variant; as with meshes, out changes only on success and the
// caller owns the program.
bool buildQuadProgram(bool text, QuadProgram& out, std::string& error) {
  const std::string header = std::string("#version 300 es\n#define TEXT ") + (text ? "1" : "0") + "\n";
  const GLuint p = link(header, kQuadVertex, kQuadFragment, error);
  if (!p) return false;
  out.program = p;
  out.viewProjection = glGetUniformLocation(p, "uViewProjection");
  out.texture = glGetUniformLocation(p, "uTexture");
  return true;
}

}  // namespace eng::gpu
