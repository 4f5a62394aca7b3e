/*
 * Keeps GL copies of meshes and textures, made on first use and brought up to date when the
 * source's version changes. Entries are keyed by the source's address, with a weak pointer beside
 * it that tells a new object at a reused address from the old one. get() uploads what is needed
 * and counts it in the caller's stats, sweep() drops entries whose source is gone, and clear()
 * drops all. These make GL calls, so the context owning the objects must be current, also when a
 * cache is destroyed.
 */
#include "platform/sdl/gpu.h"

#include <algorithm>
#include <cstddef>

namespace eng::gpu {
namespace {
// Interleaved as sent to the GPU: attributes 0, 1 and 2 in MeshCache::get() follow these fields,
// so a change here needs one there.
struct Vertex {
  float position[3];
  float normal[3];
  float uv[2];
};

// Area-weighted smooth normals, for meshes that come without any.
std::vector<Vec3> normalsFor(const Mesh& m) {
  std::vector<Vec3> n(m.vertexCount(), Vec3(0));
  const auto& p = m.positions();
  for (int s = 0; s < m.subMeshCount(); ++s) {
    const auto& idx = m.triangleIndices(s);
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      // The cross product is left unnormalised: its length is twice the triangle's area, so larger
      // triangles weigh more at a shared vertex.
      const Vec3 f = glm::cross(p[idx[i + 1]] - p[idx[i]], p[idx[i + 2]] - p[idx[i]]);
      for (int k = 0; k < 3; ++k) n[idx[i + static_cast<size_t>(k)]] += f;
    }
  }
  for (Vec3& v : n) {
    const float len = glm::length(v);
    // A vertex used by no triangle, or whose sums cancel out, gets a fixed normal instead of a
    // division by zero.
    v = len > 1e-20f ? v / len : Vec3(0, 0, -1);
  }
  return n;
}
}  // namespace

// Acts on the texture bound to GL_TEXTURE_2D, so bind first. The minifying filter uses no mip
// levels, matching the single level that TextureCache::get() allocates.
void applySampling(TextureWrap wrap, TextureFilter filter) {
  const GLint w = wrap == TextureWrap::Clamp    ? GL_CLAMP_TO_EDGE
                  : wrap == TextureWrap::Mirror ? GL_MIRRORED_REPEAT
                                                : GL_REPEAT;
  const GLint f = filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
}

MeshCache::~MeshCache() { clear(); }

void MeshCache::clear() {
  for (auto& [_, g] : meshes_) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  meshes_.clear();
}

// Null means there is nothing to draw: no mesh, no vertices or an invalid one. The result points
// into the cache, so it must not be kept across sweep() or clear().
const GpuMesh* MeshCache::get(const std::shared_ptr<Mesh>& mesh, UploadStats& stats) {
  if (!mesh || mesh->vertexCount() == 0 || !mesh->isValid()) return nullptr;
  GpuMesh& g = meshes_[mesh.get()];
  const bool sameSource = !g.source.expired() && g.source.lock() == mesh;
  if (sameSource && g.version == mesh->version()) return &g;
  // An entry that already has its GL objects keeps them and just gets new contents, also when
  // another mesh has taken the address.
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  const Mesh& m = *mesh;
  const auto& pos = m.positions();
  // Kept in a local of its own because nor below may refer to it until the vertices are filled.
  const std::vector<Vec3> computed = m.normals().empty() ? normalsFor(m) : std::vector<Vec3>{};
  const auto& nor = m.normals().empty() ? computed : m.normals();
  const auto& uv = m.uv0();
  std::vector<Vertex> vertices(pos.size());
  for (size_t i = 0; i < pos.size(); ++i) {
    vertices[i] = {{pos[i].x, pos[i].y, pos[i].z},
                   {nor[i].x, nor[i].y, nor[i].z},
                   {uv.empty() ? 0.0f : uv[i].x, uv.empty() ? 0.0f : uv[i].y}};
  }
  std::vector<uint32_t> indices;
  g.subMeshes.clear();
  for (int s = 0; s < m.subMeshCount(); ++s) {
    const auto& idx = m.triangleIndices(s);
    // All sub-meshes share one index buffer; each records its first index and its count, in
    // indices rather than bytes. Sub-meshes of 6 and 12 indices give {0, 6} and {6, 12}.
    g.subMeshes.push_back({static_cast<GLsizei>(indices.size()), static_cast<GLsizei>(idx.size())});
    indices.insert(indices.end(), idx.begin(), idx.end());
  }
  // The vertex array is bound first because it records the index buffer binding and the attribute
  // set-up that follow.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  // Unbound so that a later index buffer binding does not change this mesh's vertex array.
  glBindVertexArray(0);
  g.version = m.version();
  g.source = mesh;
  ++stats.meshUploads;
  return &g;
}

void MeshCache::sweep() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

TextureCache::~TextureCache() { clear(); }

void TextureCache::clear() {
  for (auto& [_, g] : textures_) glDeleteTextures(1, &g.id);
  textures_.clear();
}

// A new or resized texture is uploaded whole, one with a new version only in its changed
// rectangle, and an unchanged one not at all. Returns 0 for null; otherwise the texture is left
// bound to GL_TEXTURE_2D on the active unit.
GLuint TextureCache::get(const std::shared_ptr<Texture>& texture, UploadStats& stats) {
  if (!texture) return 0;
  Texture& t = *texture;
  GpuTexture& g = textures_[texture.get()];
  const bool sameSource = !g.source.expired() && g.source.lock() == texture;
  // Storage from glTexStorage2D cannot be resized, so a new size needs a new texture object.
  if (!sameSource || g.width != t.width() || g.height != t.height()) {
    // A texture this context has not seen: all of it (and forget what was published before).
    // Storage of one level only: nothing samples a smaller copy, and a driver asked for the
    // default sampling would reserve a whole mip chain (a third more) for every texture.
    if (g.id) glDeleteTextures(1, &g.id);
    glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    applySampling(t.wrap(), t.filter());
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, t.width(), t.height());
    (void)t.takeUploadRect();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width(), t.height(), GL_RGBA, GL_UNSIGNED_BYTE, t.texels().data());
    ++stats.textureUploads;
    stats.texelsUploaded += static_cast<uint64_t>(t.width()) * static_cast<uint64_t>(t.height());
    g.width = t.width();
    g.height = t.height();
    g.version = t.version();
    g.source = texture;
    g.wrap = t.wrap();
    g.filter = t.filter();
    // A picture drawn in code and not written since: the GPU copy is all the screen needs, and
    // a CPU read draws the texels again.
    if (t.canReleaseTexels()) {
      (void)opaque(t);
      // opaque() has to come first: it stores its answer for this version while the texels are
      // still in memory.
      t.releaseTexels();
    }
    return g.id;
  }
  glBindTexture(GL_TEXTURE_2D, g.id);
  if (g.version != t.version()) {
    PixelRect r = t.takeUploadRect();
    // Another renderer took the rectangle first: this copy cannot know what changed.
    if (r.empty()) r = {0, 0, t.width(), t.height()};
    {
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      // The row length makes GL step over texels outside the rectangle. In a texture 256 wide, a
      // rectangle at (16, 8) starts at texel 8 × 256 + 16 = 2064.
      glPixelStorei(GL_UNPACK_ROW_LENGTH, t.width());
      const Rgba8* first =
          t.texels().data() + static_cast<size_t>(r.y) * static_cast<size_t>(t.width()) + static_cast<size_t>(r.x);
      glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, first);
      // Put back to 0, as this is context state that would skew later uploads.
      glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
      ++stats.textureUploads;
      stats.texelsUploaded += static_cast<uint64_t>(r.width) * static_cast<uint64_t>(r.height);
    }
    g.version = t.version();
  }
  // Sampling is compared apart from the version, so a change of wrap or filter alone sends no
  // texels.
  if (g.wrap != t.wrap() || g.filter != t.filter()) {
    applySampling(t.wrap(), t.filter());
    g.wrap = t.wrap();
    g.filter = t.filter();
  }
  return g.id;
}

// Scans the texels once per version and then answers from the entry; one alpha below 255 is enough
// for false. A texture that get() has not cached also gives false.
bool TextureCache::opaque(const Texture& t) {
  auto it = textures_.find(&t);
  if (it == textures_.end()) return false;
  GpuTexture& g = it->second;
  if (g.opaqueVersion != t.version()) {
    const auto texels = t.texels();
    g.opaque = std::all_of(texels.begin(), texels.end(), [](const Rgba8& p) { return p.a == 255; });
    g.opaqueVersion = t.version();
  }
  return g.opaque;
}

void TextureCache::sweep() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.id);
      // erase() returns the next entry, so the loop advances by itself only when nothing was
      // removed.
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace eng::gpu
