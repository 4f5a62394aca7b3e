/*
 * Draws a world's cameras and UI canvases with OpenGL, into a window or into textures. The
 * Renderer methods make a context current, bind a target and hand over to State, which owns the
 * programs, the caches of GPU copies and one batch of quads. A screen pass draws the cameras'
 * scenes by depth and then the canvas layers, or only the front layers when an opaque picture
 * covers the target. Quads wait in the batch until its settings change, so whatever draws directly
 * or changes the viewport has to call flush() first.
 */
#include "platform/sdl/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/sdl/font.h"
#include "platform/sdl/gl.h"
#include "platform/sdl/gpu.h"
#include "platform/sdl/shaders.h"
#include "platform/sdl/window.h"
#include "platform/ui/canvas.h"
#include "platform/ui/elements.h"

namespace eng {
namespace {

// Side of the square glyph atlas in texels; at one byte per texel the GL_R8 texture holds 4 MiB.
constexpr int kAtlasSize = 2048;

// Where drawing goes, in pixels. It does not own the framebuffer, and fbo 0 is the window's own.
struct Target {
  GLuint fbo = 0;
  int width = 0, height = 0;
};

// initGl() describes this layout to GL by hand: 9 floats, 36 bytes per vertex. A field added,
// moved or resized here needs the same change in the attribute offsets there.
struct QuadVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
};

// A rectangle in whole target pixels with its origin at the lower left, as glScissor takes it. An
// empty one has zero width or height, never a negative size, when it comes from toBox() or
// intersect().
struct ScissorBox {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScissorBox&) const = default;
};

// What a camera's pass needs from the scene.
struct Lights {
  Vec3 ambient{0};
  // Slots in use in the two arrays below. The unused slots stay zero, since drawMeshPart() uploads
  // the arrays whole.
  int count = 0;
  std::array<Vec3, gpu::kMaxLights> direction{};
  std::array<Vec3, gpu::kMaxLights> color{};
};

Vec3 rgb(Color c, float k = 1) { return Vec3(c.r, c.g, c.b) * k; }

// Rounds outwards, so that a partly covered pixel still counts: x from 10.2 to 15.7 gives x 10 and
// width 6.
ScissorBox toBox(const Rect& r) {
  const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
  const int x1 = static_cast<int>(std::ceil(r.xMax())), y1 = static_cast<int>(std::ceil(r.yMax()));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Boxes that do not meet give a size of 0: spans 0 to 10 and 20 to 30 would give -10 without the
// max.
ScissorBox intersect(const ScissorBox& a, const ScissorBox& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// A layer outside 0 to 31 has no bit in the mask and is seen by every camera; testing the range
// first also keeps the shift valid.
bool inMask(const Camera& cam, const SceneObject& o) {
  const int layer = o.layer();
  return layer < 0 || layer > 31 || (cam.cullingMask() & (1u << static_cast<unsigned>(layer))) != 0;
}

// Colour and texture under either name the game may use (see shaders.h).
Color baseColor(const Material& m) { return m.hasColor("_Color") ? m.color("_Color") : m.mainColor(); }
std::shared_ptr<Texture> baseTexture(const Material& m) {
  if (auto t = m.texture("_MainTex")) return t;
  return m.mainTexture();
}

}  // namespace

struct Renderer::State {
  Window* window = nullptr;
  std::unique_ptr<Window> offscreen;
  bool glReady = false;
  // Set when the offscreen context cannot be opened or initGl() fails; makeCurrent() then does not
  // try to open the offscreen context again.
  bool failed = false;
  std::string error;
  RenderStats stats;
  gpu::UploadStats uploads;

  gpu::MeshCache meshes;
  gpu::TextureCache textures;
  // Keyed by lit and effect. A program that failed to build has an entry too, so that it is not
  // tried again for each mesh.
  std::map<std::pair<bool, int>, gpu::MeshProgram> meshPrograms;
  gpu::QuadProgram quadProgram, textProgram;
  bool quadProgramsBuilt = false, quadProgramsFailed = false;
  GLuint quadVao = 0, quadVbo = 0;
  GLuint whiteTexture = 0, discTexture = 0, atlasTexture = 0;
  std::unique_ptr<FontAtlas> font;
  bool fontTried = false;
  struct Framebuffer {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
  };
  // Two buffers, so that a capture and a camera render of different sizes do not make each other
  // reallocate.
  Framebuffer captureBuffer, cameraBuffer;

  // The quad batch: one texture, one program, one view, one scissor, blended or not at a time.
  std::vector<QuadVertex> batch;
  GLuint batchTexture = 0;
  bool batchText = false;
  bool batchOpaque = false;
  Mat4 batchViewProjection{1};
  // The box the queued quads want, as opposed to appliedScissor, which is what GL has now; flush()
  // brings the two together.
  std::optional<ScissorBox> batchScissor;
  // Mirrors GL's scissor state so setScissor() can skip repeated calls. It holds only while
  // setScissor() and bindTarget() are the only places that touch that state.
  std::optional<ScissorBox> appliedScissor;
  Target target;
  uint64_t framesSinceSweep = 0;
  // While set, the screen's pass skips the UI elements drawn before this one (it covers them).
  const Component* coverFrom = nullptr;
  // One fence per frame handed to the driver and not yet known to be drawn, oldest first.
  std::deque<GLsync> inFlight;
  bool releaseAfterCameraRenders = false;

  // The GL objects go here, in the body, because the members are destroyed only afterwards and the
  // offscreen context has to be alive for the deletes.
  ~State() { releaseGl(); }

  // ---- context ----

  bool makeCurrent() {
    // Each entry point comes through here before its GL calls. A window's context wins; without a
    // window a hidden 16x16 one is opened on first need. The shared GL objects are made the first
    // time a context is current, and again after releaseContext().
    if (window) {
      window->makeCurrent();
    } else {
      if (!offscreen && !failed) {
        WindowSettings ws;
        ws.title = "CaseCraft offscreen";
        ws.size = {16, 16};
        ws.offscreen = true;
        ws.hidden = true;
        ws.resizable = false;
        ws.vsync = false;
        offscreen = Window::open(ws, error);
        if (!offscreen) {
          failed = true;
          logError("no offscreen GL context for camera renders: " + error);
        }
      }
      if (!offscreen) return false;
      offscreen->makeCurrent();
    }
    if (!glReady && !initGl()) {
      failed = true;
      return false;
    }
    return true;
  }

  // The UI's programs (quads and texts). A window's renderer builds them with its context; a
  // headless one when it first draws a quad, as the photo of a case draws none: building them
  // there only added the shader compiler's memory to the peak of the day.
  bool buildQuadPrograms() {
    // Both outcomes are remembered, so a failed build is logged once and not repeated at every
    // flush().
    if (quadProgramsBuilt) return true;
    if (quadProgramsFailed) return false;
    std::string err;
    if (!gpu::buildQuadProgram(false, quadProgram, err) || !gpu::buildQuadProgram(true, textProgram, err)) {
      error = "the UI shaders do not build: " + err;
      logError(error);
      quadProgramsFailed = true;
      return false;
    }
    quadProgramsBuilt = true;
    return true;
  }

  bool initGl() {
    // A window's renderer treats a failed UI program as a failed start, while a headless one goes
    // on and flush() drops its quads.
    if (window && !buildQuadPrograms()) return false;
    glGenVertexArrays(1, &quadVao);
    glGenBuffers(1, &quadVbo);
    glBindVertexArray(quadVao);
    // The buffer has to be bound before the glVertexAttribPointer calls: each of them records the
    // buffer bound at that moment into the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    // Byte offsets into QuadVertex: position at 0, texture coordinates at 12, colour at 20.
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    // Bound for materials and images without a texture, so they go through the same programs as
    // textured ones.
    whiteTexture = makeTexture(1, 1, white, GL_RGBA8, GL_RGBA, TextureFilter::Point);
    // Particles are soft round dots: full in the middle, fading to nothing at the rim.
    constexpr int kDisc = 64;
    std::vector<uint8_t> disc(kDisc * kDisc * 4);
    for (int y = 0; y < kDisc; ++y)
      for (int x = 0; x < kDisc; ++x) {
        // Measures from the texel's centre and maps the width to -1..1: x = 0 gives about -0.984
        // and x = 63 about 0.984, which keeps the disc symmetrical.
        const float dx = (static_cast<float>(x) + 0.5f) / kDisc * 2 - 1,
                    dy = (static_cast<float>(y) + 0.5f) / kDisc * 2 - 1;
        const float r = std::sqrt(dx * dx + dy * dy);
        // Opaque out to radius 0.65, then falling in a straight line to 0 at radius 1; at 0.825
        // the alpha is about one half. The corners lie beyond radius 1 and are clamped to 0.
        const float a = std::clamp((1.0f - r) / 0.35f, 0.0f, 1.0f);
        uint8_t* p = &disc[static_cast<size_t>((y * kDisc + x) * 4)];
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<uint8_t>(std::lround(a * 255));
      }
    discTexture = makeTexture(kDisc, kDisc, disc.data(), GL_RGBA8, GL_RGBA, TextureFilter::Bilinear);
    glReady = true;
    return true;
  }

  static GLuint makeTexture(int w, int h, const void* data, GLint internal, GLenum format, TextureFilter filter) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    gpu::applySampling(TextureWrap::Clamp, filter);
    glTexStorage2D(GL_TEXTURE_2D, 1, internal, w, h);  // one level: see TextureCache::get
    // The rows are tightly packed bytes, so GL must not expect them padded to its default of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, format, GL_UNSIGNED_BYTE, data);
    return t;
  }

  void releaseGl() {
    // Nothing was made before glReady, so there is nothing to delete and no context to ask for.
    if (!glReady) return;
    if (window)
      window->makeCurrent();
    else if (offscreen)
      offscreen->makeCurrent();
    for (GLsync f : inFlight) glDeleteSync(f);
    inFlight.clear();
    meshes.clear();
    textures.clear();
    for (auto& [_, p] : meshPrograms) glDeleteProgram(p.program);
    // GL ignores a delete of program 0, so this holds even when the UI programs were never built.
    glDeleteProgram(quadProgram.program);
    glDeleteProgram(textProgram.program);
    quadProgram = {};
    textProgram = {};
    quadProgramsBuilt = quadProgramsFailed = false;
    glDeleteVertexArrays(1, &quadVao);
    glDeleteBuffers(1, &quadVbo);
    for (GLuint t : {whiteTexture, discTexture, atlasTexture})
      if (t) glDeleteTextures(1, &t);
    for (Framebuffer* f : {&captureBuffer, &cameraBuffer}) freeFramebuffer(*f);
    glReady = false;
  }

  // Headless: the offscreen context and everything made in it (made again on next need).
  void releaseContext() {
    // The deletes need the context, so this comes before offscreen.reset().
    releaseGl();
    // What releaseGl() deletes but leaves named is forgotten here. A program name kept from the
    // old context would otherwise be found by meshProgram() and used in the new one.
    meshPrograms.clear();
    font.reset();
    fontTried = false;
    atlasTexture = 0;
    offscreen.reset();
  }

  FontAtlas* fontAtlas() {
    // Tried once per context, whatever the outcome: after a failure the function returns null and
    // drawText() draws nothing, with a single line in the log.
    if (!fontTried) {
      fontTried = true;
      std::string err;
      font = FontAtlas::load(CASECRAFT_FONT_FILE, kAtlasSize, err);
      if (!font) {
        logError("texts are not drawn: " + err);
      } else {
        // Queued glyph quads hold coordinates into the atlas as it is now, so they have to be
        // drawn before its contents are replaced.
        font->beforeClear = [this] { flush(); };
        atlasTexture =
            makeTexture(kAtlasSize, kAtlasSize, font->pixels().data(), GL_R8, GL_RED, TextureFilter::Bilinear);
      }
    }
    return font.get();
  }

  void uploadAtlas() {
    if (!font || !atlasTexture) return;
    // Only the rows touched since the last call are sent, at full atlas width. The source starts
    // at rows.y times the atlas size: row 10 of a 2048 atlas begins at byte 20480.
    const PixelRect rows = font->takeDirtyRows();
    if (rows.empty()) return;
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows.y, font->size(), rows.height, GL_RED, GL_UNSIGNED_BYTE,
                    font->pixels().data() + static_cast<size_t>(rows.y) * static_cast<size_t>(font->size()));
    ++uploads.textureUploads;
    uploads.texelsUploaded += static_cast<uint64_t>(rows.width) * static_cast<uint64_t>(rows.height);
  }

  // ---- framebuffers ----

  static void freeFramebuffer(Framebuffer& f) {
    if (f.fbo) glDeleteFramebuffers(1, &f.fbo);
    if (f.color) glDeleteRenderbuffers(1, &f.color);
    if (f.depth) glDeleteRenderbuffers(1, &f.depth);
    // With names and size back at zero, a second call deletes nothing and the next framebuffer()
    // builds anew.
    f = Framebuffer{};
  }

  bool framebuffer(Framebuffer& f, int w, int h) {
    // A buffer of the right size is reused without being bound, whereas a new one is left bound.
    // Callers therefore go through bindTarget() either way.
    if (f.fbo && f.width == w && f.height == h) return true;
    freeFramebuffer(f);
    glGenFramebuffers(1, &f.fbo);
    glGenRenderbuffers(1, &f.color);
    glGenRenderbuffers(1, &f.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, f.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, f.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, f.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, f.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, f.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      logError("an offscreen framebuffer of " + std::to_string(w) + "x" + std::to_string(h) + " cannot be made");
      freeFramebuffer(f);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return false;
    }
    // Recorded only once the buffer is complete, so a failed one cannot match the size test above
    // later.
    f.width = w;
    f.height = h;
    return true;
  }

  // Reads the bound framebuffer straight into the texture's own texels (it is w x h): a copy in
  // between would sit on top of the driver's working memory, the peak of a headless day.
  static void readPixelsInto(Texture& t, int w, int h) {
    if (!t.drawn()) t.fill(Color::clear());  // every texel is replaced: no drawing is needed
    const std::span<Rgba8> px = t.mutableTexels();
    // Four-byte texels make each row a multiple of 4, so this alignment adds no padding and the
    // texels land back to back.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // GL's rows run bottom-up, as texels do.
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    t.markDirty({0, 0, w, h});
  }

  void bindTarget(const Target& t) {
    target = t;
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    // The remembered scissor and GL's own are reset together; if only one were, setScissor() would
    // skip a change that is needed.
    appliedScissor.reset();
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, t.width, t.height);
  }

  // ---- the quad batch ----

  void setScissor(const std::optional<ScissorBox>& s) {
    if (s == appliedScissor) return;
    if (s) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(s->x, s->y, s->width, s->height);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    appliedScissor = s;
  }

  // Draws the queued quads with the batch's own settings and empties it. It leaves face culling
  // off and texture unit 0 active, while blending and depth state are up to the caller, who must
  // have them set before the flush and not just before queueing.
  void flush() {
    if (batch.empty()) return;
    // Without programs the quads are dropped, or the batch would grow with every frame.
    if (!buildQuadPrograms()) {
      batch.clear();
      return;
    }
    // Glyphs added since the last upload must reach the texture before the draw. It also binds the
    // atlas, so it has to precede the bind of the batch's own texture below.
    if (batchText) uploadAtlas();
    glDisable(GL_CULL_FACE);  // sprites, particles and UI show from either side
    const gpu::QuadProgram& p = batchText ? textProgram : quadProgram;
    glUseProgram(p.program);
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(batchViewProjection));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, batchTexture);
    glUniform1i(p.texture, 0);
    setScissor(batchScissor);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    // Giving the buffer new storage for each batch spares the driver from waiting until an earlier
    // draw has finished reading the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(QuadVertex)), batch.data(),
                 GL_STREAM_DRAW);
    // Quads are drawn where blending is on; opaque ones go without, which a software rasteriser
    // draws faster and lets it drop whatever they cover.
    if (batchOpaque) glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.size()));
    if (batchOpaque) glEnable(GL_BLEND);
    glBindVertexArray(0);
    ++stats.drawCalls;
    stats.triangles += batch.size() / 3;
    batch.clear();
  }

  // Call this before queueing quads. A change in any of the five settings first draws what is
  // waiting under the old ones, so the order of drawing is kept; the glyphs of one text share all
  // five and usually end in a single draw call.
  void useBatch(GLuint texture, bool text, const Mat4& viewProjection, const std::optional<ScissorBox>& scissor,
                bool opaque = false) {
    if (!batch.empty() && (texture != batchTexture || text != batchText || viewProjection != batchViewProjection ||
                           scissor != batchScissor || opaque != batchOpaque))
      flush();
    batchTexture = texture;
    batchText = text;
    batchOpaque = opaque;
    batchViewProjection = viewProjection;
    batchScissor = scissor;
  }

  void triangle(const Vec3& a, Vec2 ua, const Vec3& b, Vec2 ub, const Vec3& c, Vec2 uc, Color col) {
    for (auto [p, uv] : {std::pair{a, ua}, std::pair{b, ub}, std::pair{c, uc}})
      batch.push_back({p.x, p.y, p.z, uv.x, uv.y, col.r, col.g, col.b, col.a});
  }

  // Corners lower left, upper left, upper right, lower right, and their texture coordinates.
  void quad(const std::array<Vec3, 4>& p, const std::array<Vec2, 4>& uv, Color col) {
    // Two triangles sharing the diagonal from lower left to upper right. There is no index buffer,
    // so a quad is six vertices.
    triangle(p[0], uv[0], p[1], uv[1], p[2], uv[2], col);
    triangle(p[0], uv[0], p[2], uv[2], p[3], uv[3], col);
  }

  // ---- the 3D scene of one camera ----

  gpu::MeshProgram* meshProgram(gpu::MeshProgramKey key) {
    const auto k = std::make_pair(key.lit, static_cast<int>(key.effect));
    auto it = meshPrograms.find(k);
    // A stored program of 0 marks a failed build and gives null. The pointers handed out stay
    // valid as others are added, because a std::map does not move its entries.
    if (it != meshPrograms.end()) return it->second.program ? &it->second : nullptr;
    gpu::MeshProgram p;
    std::string err;
    if (!gpu::buildMeshProgram(key, p, err)) logError("a mesh shader does not build: " + err);
    auto& stored = meshPrograms[k] = p;
    return stored.program ? &stored : nullptr;
  }

  // Sums the ambient lights and collects the others as directional ones, up to kMaxLights in the
  // order found; further ones are ignored. Disabled lights do not count, so a scene whose lights
  // are all off is treated like one without lights.
  static Lights gatherLights(World& world) {
    Lights l;
    bool any = false;
    for (Light* light : world.findAll<Light>()) {
      if (!light->isActiveAndEnabled()) continue;
      any = true;
      if (light->kind() == LightKind::Ambient) {
        l.ambient += rgb(light->color(), light->intensity());
      } else if (l.count < gpu::kMaxLights) {
        const Vec3 d = light->direction();
        const float len = glm::length(d);
        // A direction of zero length cannot be normalised: dividing by it would put NaN into the
        // shader's light, so kForward takes its place.
        l.direction[static_cast<size_t>(l.count)] = len > 0 ? d / len : kForward;
        l.color[static_cast<size_t>(l.count)] = rgb(light->color(), light->intensity());
        ++l.count;
      }
    }
    // A scene without any light shows lit materials in their plain colours.
    if (!any) l.ambient = Vec3(1);
    return l;
  }

  // Draws one submesh at once, past the quad batch. The caller sets blending and the depth mask
  // and has flushed any quads that belong behind it.
  void drawMeshPart(const gpu::GpuMesh& gm, size_t sub, const Material& mat, const Mat4& model,
                    const Mat4& viewProjection, const Lights& lights, Vec3 cameraPosition) {
    const gpu::ShaderChoice choice = gpu::chooseShader(mat.shader());
    gpu::MeshProgram* p = meshProgram(choice.key);
    if (!p || sub >= gm.subMeshes.size() || gm.subMeshes[sub].count == 0) return;
    glUseProgram(p->program);
    // 1 culls front faces, 2 culls back faces and any other value culls none; a material without
    // the property gets 2. Rounding lets a stored 1.9999 count as 2.
    const int cull = mat.hasFloat("_Cull") ? static_cast<int>(std::lround(mat.floatValue("_Cull"))) : 2;
    if (cull == 1 || cull == 2) {
      glEnable(GL_CULL_FACE);
      // Front faces are wound clockwise. A scale of (-1, 1, 1) has determinant -1 and reverses the
      // winding, so the front face is switched with it; otherwise a mirrored mesh would show its
      // inside.
      glCullFace(cull == 1 ? GL_FRONT : GL_BACK);
      // A mirroring scale turns clockwise corners anticlockwise.
      glFrontFace(glm::determinant(glm::mat3(model)) < 0 ? GL_CCW : GL_CW);
    } else {
      glDisable(GL_CULL_FACE);
    }
    const Mat4 mvp = viewProjection * model;
    // The inverse transpose keeps normals perpendicular under uneven scaling: with a scale of (2,
    // 1, 1) a normal's x is halved, not doubled. The length changes as well.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
    glUniformMatrix4fv(p->mvp, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(p->normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    const Vec4 st = mat.hasVector("_MainTex_ST") ? mat.vector("_MainTex_ST") : Vec4(1, 1, 0, 0);
    glUniform4f(p->texST, st.x, st.y, st.z, st.w);
    const Color c = baseColor(mat);
    glUniform4f(p->color, c.r, c.g, c.b, c.a);
    // Unit 0 is made active before textures.get(), which may bind and upload a texture, so that
    // this happens on the unit set right after.
    glActiveTexture(GL_TEXTURE0);
    const std::shared_ptr<Texture> tex = baseTexture(mat);
    const GLuint texId = tex ? textures.get(tex, uploads) : whiteTexture;
    glBindTexture(GL_TEXTURE_2D, texId);
    glUniform1i(p->mainTex, 0);
    if (choice.key.lit) {
      // All slots are sent each time; the zeros in the unused ones replace what an earlier draw
      // with this program left there.
      glUniform3f(p->ambient, lights.ambient.x, lights.ambient.y, lights.ambient.z);
      glUniform3fv(p->lightDir, gpu::kMaxLights, glm::value_ptr(lights.direction[0]));
      glUniform3fv(p->lightColor, gpu::kMaxLights, glm::value_ptr(lights.color[0]));
    }
    if (choice.key.effect == gpu::Effect::Circles) {
      // The count comes from the material, so it is clamped to the size of the colour array. The
      // property names count from one: slot 0 reads _Circle1Color.
      const int n = std::clamp(static_cast<int>(std::lround(mat.floatValue("_CircleNumber"))), 0, gpu::kMaxCircles);
      std::array<Vec4, gpu::kMaxCircles> colors{};
      for (int i = 0; i < n; ++i) {
        const Color ci = mat.color("_Circle" + std::to_string(i + 1) + "Color");
        colors[static_cast<size_t>(i)] = Vec4(ci.r, ci.g, ci.b, ci.a);
      }
      glUniform1i(p->circleCount, n);
      glUniform4fv(p->circleColors, gpu::kMaxCircles, glm::value_ptr(colors[0]));
    } else if (choice.key.effect == gpu::Effect::Glitter) {
      // The first of the two property names that the material has wins, and white is used when it
      // has neither.
      const Color s = mat.hasColor("_VectorColor")  ? mat.color("_VectorColor")
                      : mat.hasColor("_ColorValue") ? mat.color("_ColorValue")
                                                    : Color::white();
      glUniform4f(p->sparkleColor, s.r, s.g, s.b, s.a);
      glUniform1f(p->sparkleDensity, mat.hasFloat("_GlitterDensity") ? mat.floatValue("_GlitterDensity") : 96.0f);
      glUniform3f(p->cameraPosition, cameraPosition.x, cameraPosition.y, cameraPosition.z);
    } else if (choice.key.effect == gpu::Effect::Sparkle) {
      const Color s = mat.hasColor("_SparkleColor") ? mat.color("_SparkleColor") : Color::white();
      glUniform4f(p->sparkleColor, s.r, s.g, s.b, s.a);
      glUniform1f(p->sparkleDensity, mat.hasFloat("_SparkleCells") ? mat.floatValue("_SparkleCells") : 256.0f);
      glUniform3f(p->cameraPosition, cameraPosition.x, cameraPosition.y, cameraPosition.z);
    }
    glBindVertexArray(gm.vao);
    const auto& r = gm.subMeshes[sub];
    // The last argument is a byte offset into the index buffer: a submesh starting at index 300
    // begins at byte 1200.
    glDrawElements(GL_TRIANGLES, r.count, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(r.offset) * sizeof(uint32_t)));
    glBindVertexArray(0);
    ++stats.drawCalls;
    stats.triangles += static_cast<uint64_t>(r.count / 3);
  }

  // One entry of a camera's draw lists, either a mesh part (mesh, gpuMesh, sub) or a sprite. The
  // opaque list uses it as well, with the order left at 0.
  struct Blended {
    int order = 0;
    float distance = 0;
    MeshRenderer* mesh = nullptr;
    // Points into MeshCache's map, whose entries keep their place when others are added. A sweep
    // in the middle of a camera's scene could remove them, so sweeps run between passes.
    const gpu::GpuMesh* gpuMesh = nullptr;
    size_t sub = 0;
    SpriteRenderer* sprite = nullptr;
  };

  void drawSprite(SpriteRenderer& s, const Mat4& viewProjection) {
    const auto& sprite = s.sprite();
    if (!sprite || !sprite->texture) return;
    const Color col = s.color();
    if (col.a <= 0) return;
    const Rect r = s.localRect();
    const Mat4 m = s.object().localToWorld();
    const Rect uv = sprite->uvRect();
    float u0 = uv.x, u1 = uv.xMax(), v0 = uv.y, v1 = uv.yMax();
    // Flipping swaps the texture coordinates and leaves the corners where they are, so the sprite
    // keeps its place.
    if (s.flipX()) std::swap(u0, u1);
    if (s.flipY()) std::swap(v0, v1);
    auto at = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0, 1)); };
    // Passes the batch's scissor back in unchanged, which is the camera's box set by
    // drawCameraScene().
    useBatch(textures.get(sprite->texture, uploads), false, viewProjection, batchScissor);
    quad({at(r.x, r.y), at(r.x, r.yMax()), at(r.xMax(), r.yMax()), at(r.xMax(), r.y)},
         {Vec2(u0, v0), Vec2(u0, v1), Vec2(u1, v1), Vec2(u1, v0)}, col);
  }

  // Draws what one camera sees into the bound target: opaque mesh parts, then blended parts and
  // sprites, then particles. It expects an empty batch, and leaves the batch empty, depth test and
  // blending off and the viewport on the whole target.
  void drawCameraScene(World& world, Camera& cam) {
    const Rect vpRect = cam.pixelViewport();
    const ScissorBox box = intersect(toBox(vpRect), {0, 0, target.width, target.height});
    if (box.width <= 0 || box.height <= 0) return;
    // The viewport takes the camera's rectangle uncut, while the scissor takes the part inside the
    // target. With x -100 and width 400 only 300 pixels show, but the picture keeps its scale
    // instead of being squeezed into them.
    glViewport(static_cast<GLint>(std::lround(vpRect.x)), static_cast<GLint>(std::lround(vpRect.y)),
               static_cast<GLsizei>(std::lround(vpRect.width)), static_cast<GLsizei>(std::lround(vpRect.height)));
    batchScissor = box;
    // glClear obeys the scissor and the depth mask, so both are set before it: the clear then
    // stays within this camera's box and reaches the depth buffer.
    setScissor(box);
    glDepthMask(GL_TRUE);
    if (cam.clearMode() == CameraClear::Color) {
      const Color c = cam.clearColor();
      glClearColor(c.r, c.g, c.b, c.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam.clearMode() == CameraClear::DepthOnly) {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    const Mat4 viewProjection = cam.projectionMatrix() * cam.viewMatrix();
    const Vec3 eye = cam.object().position();
    const Vec3 forward = cam.object().forward();
    const Lights lights = gatherLights(world);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);

    std::vector<Blended> blended;
    std::vector<Blended> opaque;
    for (MeshRenderer* mr : world.findAll<MeshRenderer>()) {
      if (!mr->visible() || !inMask(cam, mr->object())) continue;
      const gpu::GpuMesh* gm = meshes.get(mr->mesh(), uploads);
      if (!gm) continue;
      // Depth along the view direction, not the straight distance, taken at the object's origin.
      // All submeshes of an object therefore share one value.
      const float distance = glm::dot(mr->object().position() - eye, forward);
      for (size_t sub = 0; sub < gm->subMeshes.size(); ++sub) {
        const std::shared_ptr<Material> mat = mr->material(sub);
        if (!mat) continue;
        // A see-through shader or a base colour with alpha below 1 sends the part to the blended
        // list; the texture's alpha is not looked at.
        const bool see = gpu::chooseShader(mat->shader()).transparent || baseColor(*mat).a < 1;
        (see ? blended : opaque).push_back({0, distance, mr, gm, sub, nullptr});
      }
    }
    // Nearest first: what stands in front hides what is behind it before that is shaded.
    std::stable_sort(opaque.begin(), opaque.end(),
                     [](const Blended& a, const Blended& b) { return a.distance < b.distance; });
    for (const Blended& o : opaque)
      drawMeshPart(*o.gpuMesh, o.sub, *o.mesh->material(o.sub), o.mesh->object().localToWorld(), viewProjection, lights,
                   eye);
    for (SpriteRenderer* s : world.findAll<SpriteRenderer>()) {
      if (!s->isActiveAndEnabled() || !s->sprite() || !inMask(cam, s->object())) continue;
      // Sprites go to the blended list whatever their texture. Mesh parts there have order 0, so a
      // sprite with order -1 is drawn before them and one with order 1 after them, at any
      // distance.
      blended.push_back({s->sortingOrder(), glm::dot(s->object().position() - eye, forward), nullptr, nullptr, 0, s});
    }
    // Lower order first, and within an order the farthest first, since blending needs what lies
    // behind to be there already: distance 8 is drawn before distance 3. Ties keep their order of
    // collection, with mesh parts before sprites.
    std::stable_sort(blended.begin(), blended.end(), [](const Blended& a, const Blended& b) {
      if (a.order != b.order) return a.order < b.order;
      return a.distance > b.distance;
    });
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up right: half-transparent over an empty
    // target gives alpha 0.5, where the colour factors would give 0.25. This shows in camera
    // pictures, which start out transparent.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test stays on, so opaque meshes still hide what is behind them, but blended things
    // do not hide one another.
    glDepthMask(GL_FALSE);
    for (const Blended& b : blended) {
      if (b.sprite) {
        drawSprite(*b.sprite, viewProjection);
      } else {
        // Sprites still in the batch sort before this part and have to be on the target before it
        // is drawn.
        flush();
        drawMeshPart(*b.gpuMesh, b.sub, *b.mesh->material(b.sub), b.mesh->object().localToWorld(), viewProjection,
                     lights, eye);
      }
    }
    // Particles: soft discs facing the camera.
    const Vec3 right = cam.object().right(), up = cam.object().up();
    // Particles come after everything else in the scene, emitter by emitter and in no order of
    // depth.
    for (ParticleEmitter* e : world.findAll<ParticleEmitter>()) {
      if (!e->isActiveAndEnabled() || e->particleCount() == 0 || !inMask(cam, e->object())) continue;
      useBatch(discTexture, false, viewProjection, box);
      for (const Particle& p : e->particles()) {
        if (p.color.a <= 0 || p.size <= 0) continue;
        const Vec3 c = e->worldPosition(p);
        // Half the size along the camera's own axes: a particle of size 2 reaches 1 unit from its
        // centre each way, and the quad always faces the camera.
        const Vec3 rx = right * (p.size * 0.5f), uy = up * (p.size * 0.5f);
        quad({c - rx - uy, c - rx + uy, c + rx + uy, c + rx - uy}, {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)},
             p.color);
      }
    }
    // The last sprites and particles need the blending and depth state set above, so they are
    // drawn before it is undone.
    flush();
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glViewport(0, 0, target.width, target.height);
  }

  // ---- UI ----

  struct LayerView {
    // Takes a layer's world positions to the target, by way of its camera or, for an overlay,
    // straight as pixels. The bounds are the pixels the layer may touch at all.
    Mat4 viewProjection{1};
    const Camera* camera = nullptr;  // null: overlay, world units are pixels
    ScissorBox bounds;
  };

  Vec2 toScreen(const LayerView& v, const Vec3& world) const {
    return v.camera ? Vec2(v.camera->worldToScreen(world)) : Vec2(world);
  }

  // The pixel box of a clipping rectangle, cut by the clip around it, so nesting can only make a
  // clip smaller. The scissor is always upright: a turned rectangle clips to the box around its
  // four corners.
  std::optional<ScissorBox> clipBox(const LayerView& v, const RectTransform& rt,
                                    const std::optional<ScissorBox>& outer) {
    Vec2 lo(1e30f), hi(-1e30f);
    for (const Vec3& c : rt.worldCorners()) {
      const Vec2 s = toScreen(v, c);
      lo = glm::min(lo, s);
      hi = glm::max(hi, s);
    }
    ScissorBox b = toBox(Rect::fromMinMax(lo, hi));
    return intersect(b, outer ? *outer : v.bounds);
  }

  void drawImage(const Image& img, const LayerView& v, const std::optional<ScissorBox>& clip) {
    const Color col = img.shownColor();
    if (col.a <= 0) return;
    const Rect r = img.drawRect();
    if (r.width <= 0 || r.height <= 0) return;
    const auto& sprite = img.sprite();
    const Rect uv = sprite ? sprite->uvRect() : Rect(0, 0, 1, 1);
    // This also uploads the texture, which has to happen before textures.opaque() is asked about
    // it on the next step.
    const GLuint tex = sprite && sprite->texture ? textures.get(sprite->texture, uploads) : whiteTexture;
    // At full colour over opaque texels blending changes nothing.
    const bool opaque = col.a >= 1 && (!sprite || !sprite->texture || textures.opaque(*sprite->texture));
    useBatch(tex, false, v.viewProjection, clip, opaque);
    const Mat4 m = img.object().localToWorld();
    // A point of the rectangle given in its own normalised coordinates, and its texture coordinate.
    auto at = [&](Vec2 n) { return Vec3(m * Vec4(r.pointAt(n), 0, 1)); };
    auto uvAt = [&](Vec2 n) { return uv.pointAt(n); };
    Vec2 lo(0), hi(1);
    if (img.kind() == ImageKind::Filled) {
      const float f = img.fillAmount();
      if (f <= 0) return;
      if (img.fillDirection() == FillDirection::Radial) {
        drawRadial(img, at, uvAt, col);
        return;
      }
      const int axis = img.fillDirection() == FillDirection::Horizontal ? 0 : 1;
      // A fill of 0.25 shows the first quarter, 0 to 0.25, or from the end 0.75 to 1. The texture
      // coordinates are cut along with the corners, so the picture is cropped and not squeezed.
      if (img.fillFromEnd())
        lo[axis] = 1 - f;
      else
        hi[axis] = f;
    }
    const std::array<Vec2, 4> n{Vec2(lo.x, lo.y), Vec2(lo.x, hi.y), Vec2(hi.x, hi.y), Vec2(hi.x, lo.y)};
    quad({at(n[0]), at(n[1]), at(n[2]), at(n[3])}, {uvAt(n[0]), uvAt(n[1]), uvAt(n[2]), uvAt(n[3])}, col);
  }

  // Clockwise from the top (anticlockwise from the end), as a fan from the centre.
  template <class At, class UvAt>
  void drawRadial(const Image& img, At&& at, UvAt&& uvAt, Color col) {
    // The angle in radians: a fill of 0.5 sweeps half a turn. The rim is then the top middle, the
    // corners at 45 and 135 degrees and the bottom middle, which makes three triangles around the
    // centre.
    const float sweep = img.fillAmount() * 2 * kPi;
    const float dir = img.fillFromEnd() ? -1.0f : 1.0f;
    // The point of the unit square's edge in direction `a` (0 = up, clockwise), normalised.
    auto edge = [](float a) {
      const Vec2 d(std::sin(a), std::cos(a));
      // Stretches the direction until its larger part is 0.5, where it meets the square's edge: at
      // 45 degrees 0.707 times 0.707 gives 0.5 both ways, the corner (1, 1).
      const float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
      return Vec2(0.5f) + d * t;
    };
    std::vector<Vec2> rim{edge(0)};
    // The square's corners sit at 45, 135, 225 and 315 degrees.
    for (float corner = kPi / 4; corner < sweep; corner += kPi / 2) rim.push_back(edge(dir * corner));
    rim.push_back(edge(dir * sweep));
    const Vec2 c(0.5f);
    for (size_t i = 0; i + 1 < rim.size(); ++i)
      triangle(at(c), uvAt(c), at(rim[i]), uvAt(rim[i]), at(rim[i + 1]), uvAt(rim[i + 1]), col);
  }

  void drawText(const Text& t, const Canvas& root, const LayerView& v, const std::optional<ScissorBox>& clip) {
    const Color col = t.shownColor();
    if (col.a <= 0 || t.text().empty() || t.fontSize() <= 0) return;
    FontAtlas* f = fontAtlas();
    auto* rt = t.rectTransform();
    if (!f || !rt) return;
    // Pixels per unit of this text: the canvas's scale, times any scaling between the canvas and it.
    const float rootScale = root.object().lossyScale().x;
    const float own = t.object().lossyScale().x;
    // With a scale factor of 2 and a text enlarged 1.5 times inside its canvas this gives 3 pixels
    // per unit. The sign is dropped for mirrored texts, and a canvas scaled to 0 counts as ratio 1
    // to avoid the division.
    const float ppu = root.scaleFactor() * (rootScale != 0 ? std::abs(own / rootScale) : 1.0f);
    // The layout is complete before any quad of this text is queued, so a flush from the atlas's
    // beforeClear hook draws only what was queued earlier.
    const std::vector<GlyphQuad> glyphs = f->layout(t.text(), t.fontSize(), ppu, rt->rect(), t.alignment());
    const Mat4 m = t.object().localToWorld();
    auto at = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0, 1)); };
    for (const GlyphQuad& g : glyphs) {
      useBatch(atlasTexture, true, v.viewProjection, clip);
      const Rect& p = g.position;
      const Rect& uv = g.uv;
      // The v coordinates are swapped against the corners: the lower corners take uv.yMax and the
      // upper ones uv.y.
      quad({at(p.x, p.y), at(p.x, p.yMax()), at(p.xMax(), p.yMax()), at(p.xMax(), p.y)},
           {Vec2(uv.x, uv.yMax()), Vec2(uv.x, uv.y), Vec2(uv.xMax(), uv.y), Vec2(uv.xMax(), uv.yMax())}, col);
    }
  }

  // Draws an object's components and then its children, depth first, so children lie over their
  // parent. The clip is passed by value: a RectClip narrows it for its own object and everything
  // below, and siblings are not affected.
  void drawUiTree(SceneObject& o, Canvas& layer, const Canvas& root, const LayerView& v,
                  std::optional<ScissorBox> clip) {
    if (!o.activeInHierarchy()) return;
    if (&o != &layer.object())
      if (auto* c = o.getComponent<Canvas>(); c && c->isActiveAndEnabled()) return;  // its own layer
    if (auto* rc = o.getComponent<RectClip>(); rc && rc->isActiveAndEnabled())
      if (auto* rt = o.getComponent<RectTransform>()) clip = clipBox(v, *rt, clip);
    for (size_t i = 0; i < o.componentCount(); ++i) {
      Component* c = o.componentAt(i);
      if (!c->isActiveAndEnabled()) continue;
      // What the layer draws before its covering picture is hidden by it.
      if (coverFrom) {
        // Only this one component is skipped; the walk goes on into the children until it meets
        // the cover, and from there on everything is drawn.
        if (c != coverFrom) continue;
        coverFrom = nullptr;
      }
      if (auto* img = dynamic_cast<Image*>(c))
        drawImage(*img, v, clip);
      else if (auto* text = dynamic_cast<Text*>(c))
        drawText(*text, root, v, clip);
    }
    for (SceneObject* child : o.children()) drawUiTree(*child, layer, root, v, clip);
  }

  // Canvas layers drawn by `camera` (null: the screen's pass), back to front.
  std::vector<Canvas*> canvasLayers(World& world, const Camera* camera) {
    refreshCanvases(world);
    std::vector<Canvas*> layers;
    for (Canvas* c : world.findAll<Canvas>()) {
      if (!c->isActiveAndEnabled()) continue;
      Canvas* root = c->rootCanvas();
      if (!root) continue;
      if (root->drawsAsOverlay()) {
        // Overlay canvases belong to the screen's pass alone and do not appear in the picture of a
        // single camera.
        if (camera) continue;
      } else {
        const Camera* own = root->camera();
        // For a given camera only the canvases tied to it count. The screen's pass takes those
        // whose camera is enabled and draws to the screen, and leaves out those meant for a
        // texture. A root that is no overlay has to have a camera here.
        if (camera ? own != camera : (!own->isActiveAndEnabled() || own->targetTexture())) continue;
      }
      layers.push_back(c);
    }
    std::stable_sort(layers.begin(), layers.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    return layers;
  }

  LayerView layerView(const Canvas& root) const {
    LayerView v;
    if (root.drawsAsOverlay()) {
      // One unit is one pixel with the origin at the lower left, and the wide depth range keeps
      // elements with some z from being cut off.
      v.viewProjection =
          glm::ortho(0.0f, static_cast<float>(target.width), 0.0f, static_cast<float>(target.height), -1e5f, 1e5f);
      v.bounds = {0, 0, target.width, target.height};
    } else {
      const Camera& cam = *root.camera();
      v.camera = &cam;
      v.viewProjection = cam.projectionMatrix() * cam.viewMatrix();
      v.bounds = intersect(toBox(cam.pixelViewport()), {0, 0, target.width, target.height});
    }
    return v;
  }

  // The clip a layer starts with: a nested layer still lies inside the clips of the objects
  // above it.
  std::optional<ScissorBox> layerClip(const Canvas& layer, const LayerView& v) {
    std::optional<ScissorBox> clip = v.bounds;
    std::vector<const SceneObject*> above;
    for (const SceneObject* o = layer.object().parent(); o; o = o->parent()) above.push_back(o);
    // The list runs from the nearest parent outwards, so it is walked backwards to apply the
    // outermost clip first.
    for (auto it = above.rbegin(); it != above.rend(); ++it)
      if (auto* rc = (*it)->getComponent<RectClip>(); rc && rc->isActiveAndEnabled())
        if (auto* rt = (*it)->getComponent<RectTransform>()) clip = clipBox(v, *rt, clip);
    return clip;
  }

  // Draws the layers from `first` on, back to front; a caller that knows the ones before are
  // covered passes the covering layer's index.
  void drawCanvases(const std::vector<Canvas*>& layers, size_t first = 0) {
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (size_t i = first; i < layers.size(); ++i) {
      Canvas* layer = layers[i];
      Canvas& root = *layer->rootCanvas();
      const LayerView v = layerView(root);
      // The viewport takes effect when quads are drawn, not when they are queued, so a layer's
      // quads must go out before the next layer changes it.
      flush();
      if (v.camera) {
        const Rect r = v.camera->pixelViewport();
        glViewport(static_cast<GLint>(std::lround(r.x)), static_cast<GLint>(std::lround(r.y)),
                   static_cast<GLsizei>(std::lround(r.width)), static_cast<GLsizei>(std::lround(r.height)));
      } else {
        glViewport(0, 0, target.width, target.height);
      }
      drawUiTree(layer->object(), *layer, root, v, layerClip(*layer, v));
      flush();
    }
    glDisable(GL_BLEND);
    glViewport(0, 0, target.width, target.height);
  }

  void drawCanvases(World& world, const Camera* camera) { drawCanvases(canvasLayers(world, camera)); }

  // ---- what an opaque full-screen picture covers ----

  // Whether `img`, as drawImage would draw it, paints every pixel of the target opaquely.
  bool coversTarget(const Image& img, const LayerView& v, const std::optional<ScissorBox>& clip) {
    const ScissorBox whole{0, 0, target.width, target.height};
    // The clip counts too: a full-size picture inside a smaller clip leaves pixels uncovered.
    if (!clip || !(intersect(*clip, whole) == whole)) return false;
    if (img.shownColor().a < 1) return false;
    if (img.kind() == ImageKind::Filled && img.fillAmount() < 1) return false;
    const Rect r = img.drawRect();
    if (r.width <= 0 || r.height <= 0) return false;
    const auto& sprite = img.sprite();
    // The texture is uploaded here because textures.opaque() answers for textures get() has seen.
    if (sprite && sprite->texture) {
      (void)textures.get(sprite->texture, uploads);
      if (!textures.opaque(*sprite->texture)) return false;
    }
    // An upright rectangle on the screen (no turn, no tilt) holding the whole target.
    const Mat4 m = img.object().localToWorld();
    Vec2 lo(1e30f), hi(-1e30f);
    std::array<Vec2, 4> c{};
    const std::array<Vec2, 4> n{Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)};
    for (size_t i = 0; i < 4; ++i) {
      c[i] = toScreen(v, Vec3(m * Vec4(r.pointAt(n[i]), 0, 1)));
      lo = glm::min(lo, c[i]);
      hi = glm::max(hi, c[i]);
    }
    constexpr float kEps = 1e-3f;
    // Corners 0 and 1 must share an x, as must 2 and 3, and corners 1 and 2 a y, as must 0 and 3.
    // A picture turned by 90 degrees is refused although it may cover; that costs only the saving,
    // since everything is then drawn as usual.
    const bool upright = std::abs(c[0].x - c[1].x) < kEps && std::abs(c[2].x - c[3].x) < kEps &&
                         std::abs(c[1].y - c[2].y) < kEps && std::abs(c[0].y - c[3].y) < kEps;
    return upright && lo.x <= 0 && lo.y <= 0 && hi.x >= static_cast<float>(target.width) &&
           hi.y >= static_cast<float>(target.height);
  }

  // The last picture of the tree, in drawing order, that covers the target; null for none.
  const Image* coverIn(SceneObject& o, Canvas& layer, const LayerView& v, std::optional<ScissorBox> clip) {
    // Follows the same walk as drawUiTree(), with the same skips and clips. The two must stay in
    // step, or the cover found here might not be met there and the layer would stay undrawn up to
    // the end.
    if (!o.activeInHierarchy()) return nullptr;
    if (&o != &layer.object())
      if (auto* c = o.getComponent<Canvas>(); c && c->isActiveAndEnabled()) return nullptr;  // its own layer
    if (auto* rc = o.getComponent<RectClip>(); rc && rc->isActiveAndEnabled())
      if (auto* rt = o.getComponent<RectTransform>()) clip = clipBox(v, *rt, clip);
    const Image* last = nullptr;
    for (size_t i = 0; i < o.componentCount(); ++i) {
      Component* c = o.componentAt(i);
      if (!c->isActiveAndEnabled()) continue;
      // Later matches replace earlier ones: the last cover in drawing order hides the most.
      if (auto* img = dynamic_cast<Image*>(c); img && coversTarget(*img, v, clip)) last = img;
    }
    for (SceneObject* child : o.children())
      if (const Image* below = coverIn(*child, layer, v, clip)) last = below;
    return last;
  }

  // The frontmost layer holding an opaque picture over the whole target, and that picture:
  // nothing drawn before it (the cameras' scenes, the layers behind, what its layer draws
  // first) can show. layers.size() when there is none.
  size_t coveringLayer(const std::vector<Canvas*>& layers, const Image*& cover) {
    // Goes from the front layer backwards and stops at the first cover. The test comes before the
    // decrement, so an empty list runs no turn and the unsigned index does not wrap.
    for (size_t i = layers.size(); i-- > 0;) {
      Canvas& root = *layers[i]->rootCanvas();
      const LayerView v = layerView(root);
      cover = coverIn(layers[i]->object(), *layers[i], v, layerClip(*layers[i], v));
      if (cover) return i;
    }
    return layers.size();
  }

  // ---- whole frames ----

  void drawScreen(World& world) {
    // A scissor or a closed depth mask left from earlier drawing would limit the clear below.
    setScissor(std::nullopt);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    std::vector<Camera*> cams;
    for (Camera* c : world.findAll<Camera>())
      if (c->isActiveAndEnabled() && !c->targetTexture()) cams.push_back(c);
    // Cameras with a higher depth draw later and so on top; equal ones keep the order in which
    // they were found.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
    const std::vector<Canvas*> layers = canvasLayers(world, nullptr);
    // Under an opaque full-screen picture (a loading screen, an opaque dialog) only it and what
    // lies in front of it are drawn.
    const Image* cover = nullptr;
    const size_t covering = coveringLayer(layers, cover);
    if (covering == layers.size()) {
      for (Camera* c : cams) drawCameraScene(world, *c);
      drawCanvases(layers);
    } else {
      ++stats.coveredFrames;
      // The cover lies in the first layer drawn, so drawUiTree() normally meets it there and
      // clears this itself.
      coverFrom = cover;
      drawCanvases(layers, covering);
      coverFrom = nullptr;
    }
    setScissor(std::nullopt);
    ++stats.frames;
    // Counts screen passes, captures included, so the copies of vanished meshes and textures go
    // after at most 120 of them.
    if (++framesSinceSweep >= 120) sweep();
    syncStats();
  }

  // Drops the GPU copies of meshes and textures that are gone.
  void sweep() {
    framesSinceSweep = 0;
    meshes.sweep();
    textures.sweep();
  }

  void syncStats() {
    // The caches count into uploads as they work; the totals are copied out after a pass and not
    // added, so repeating this is harmless.
    stats.textureUploads = uploads.textureUploads;
    stats.texelsUploaded = uploads.texelsUploaded;
    stats.meshUploads = uploads.meshUploads;
  }
};

Renderer::Renderer() : s_(std::make_unique<State>()) {}

// The window is borrowed and has to outlive the renderer, whose destructor makes its context
// current to delete the GL objects.
Renderer::Renderer(Window& window) : s_(std::make_unique<State>()) { s_->window = &window; }

// Defined here because State is complete only in this source; unique_ptr could not delete it from
// the header.
Renderer::~Renderer() = default;

bool Renderer::headless() const { return s_->window == nullptr; }

void Renderer::setReleaseAfterCameraRenders(bool release) { s_->releaseAfterCameraRenders = release; }

// Opens the context and builds the shared objects if that has not happened yet. `error` is written
// only on failure.
bool Renderer::ready(std::string* error) {
  const bool ok = s_->makeCurrent();
  if (!ok && error) *error = s_->error;
  return ok;
}

std::string Renderer::glDescription() const {
  if (s_->window) return s_->window->glDescription();
  return s_->offscreen ? s_->offscreen->glDescription() : std::string();
}

const RenderStats& Renderer::stats() const { return s_->stats; }

void Renderer::finish() {
  // Testing glReady first means that a renderer which has drawn nothing does not open a context
  // just to wait on it.
  if (s_->glReady && s_->makeCurrent()) glFinish();
}

void Renderer::endFrame(int maxInFlight) {
  if (!s_->glReady || !s_->makeCurrent()) return;
  // The fence signals once the GPU has finished all commands given before it, which is everything
  // in this frame.
  s_->inFlight.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
  // Starts the drawing now rather than when the driver's queue runs over.
  glFlush();
  // With a limit of 2 the third fence makes this wait for the oldest frame. A limit of 0 waits for
  // the frame just ended, and negative limits count as 0.
  while (static_cast<int>(s_->inFlight.size()) > std::max(0, maxInFlight)) {
    const GLsync oldest = s_->inFlight.front();
    constexpr GLuint64 kSecond = 1'000'000'000;
    // Each wait lasts a second at most and is repeated while it times out, so there is no upper
    // limit in total. On failure the fence is dropped like a finished one, and the loop still
    // comes to an end.
    GLenum r = GL_TIMEOUT_EXPIRED;
    while (r == GL_TIMEOUT_EXPIRED) r = glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, kSecond);
    if (r == GL_WAIT_FAILED) logWarning("waiting for a drawn frame failed; the frame is not waited for");
    glDeleteSync(oldest);
    s_->inFlight.pop_front();
  }
}

int Renderer::framesInFlight() const { return static_cast<int>(s_->inFlight.size()); }

void Renderer::renderFrame(World& world) {
  // Headless runs draw no frames; only what is asked for on demand.
  if (!s_->window || !s_->makeCurrent()) return;
  const PixelSize size = s_->window->drawableSize();
  s_->bindTarget({0, size.width, size.height});
  s_->drawScreen(world);
}

// Draws the same screen pass as a window would show, at the size of the world's device, and
// returns it as a new texture. Null when there is no context or no framebuffer.
std::shared_ptr<Texture> Renderer::capture(World& world) {
  if (!s_->makeCurrent()) return nullptr;
  const Device& d = world.device();
  // At least one pixel each way, as a framebuffer with a zero side cannot be complete.
  const int w = std::max(1, d.screenWidth), h = std::max(1, d.screenHeight);
  if (!s_->framebuffer(s_->captureBuffer, w, h)) return nullptr;
  s_->bindTarget({s_->captureBuffer.fbo, w, h});
  s_->drawScreen(world);
  auto shot = Texture::create(w, h);
  shot->setName("capture");
  State::readPixelsInto(*shot, w, h);
  shot->apply();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return shot;
}

// Draws one camera and the canvases tied to it. Without a target texture it draws over the
// window's present contents, which are cleared only as the camera asks; with one it draws into
// cameraBuffer and reads the result back into the texture.
bool Renderer::renderCamera(World& world, Camera& camera) {
  if (!s_->makeCurrent()) return false;
  const std::shared_ptr<Texture> target = camera.targetTexture();
  if (!target) {
    if (!s_->window) {
      logWarning("camera \"" + camera.name() + "\" has no target texture and a headless run has no screen to draw on");
      return false;
    }
    const PixelSize size = s_->window->drawableSize();
    s_->bindTarget({0, size.width, size.height});
    s_->drawCameraScene(world, camera);
    s_->drawCanvases(world, &camera);
    ++s_->stats.cameraRenders;
    return true;
  }
  // A headless run draws no frames, so nothing else would ever let go of the copies of the
  // cases and pictures of the days before.
  if (!s_->window) s_->sweep();
  const int w = target->width(), h = target->height();
  if (!s_->framebuffer(s_->cameraBuffer, w, h)) return false;
  s_->bindTarget({s_->cameraBuffer.fbo, w, h});
  // Whatever the camera leaves uncleared starts out transparent.
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  s_->drawCameraScene(world, camera);
  s_->drawCanvases(world, &camera);
  // The drawing goes to cameraBuffer and the pixels are copied back here, so the picture is in the
  // texture's own texels and outlives the context if that is released below.
  State::readPixelsInto(*target, w, h);
  target->apply();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  ++s_->stats.cameraRenders;
  s_->syncStats();
  if (!s_->window && s_->releaseAfterCameraRenders) s_->releaseContext();
  return true;
}

}  // namespace eng
