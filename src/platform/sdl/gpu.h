#pragma once
// GPU copies of meshes and textures, made on first use and kept while their source lives.
// Internal to the back end; every call needs the renderer's GL context current.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/texture.h"
#include "platform/sdl/gl.h"

namespace eng::gpu {

struct UploadStats {
  uint64_t textureUploads = 0;  // glTexImage2D / glTexSubImage2D calls
  uint64_t texelsUploaded = 0;
  uint64_t meshUploads = 0;
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  struct Range {
    GLsizei offset = 0;  // in indices
    GLsizei count = 0;
  };
  std::vector<Range> subMeshes;
  uint64_t version = 0;
  std::weak_ptr<const Mesh> source;
};

class MeshCache {
 public:
  ~MeshCache();
  // Null for a mesh with nothing to draw.
  const GpuMesh* get(const std::shared_ptr<Mesh>& mesh, UploadStats& stats);
  // Drops the copies of meshes that are gone.
  void sweep();
  // Drops every copy.
  void clear();

 private:
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
};

struct GpuTexture {
  GLuint id = 0;
  int width = 0, height = 0;
  uint64_t version = 0;
  TextureWrap wrap = TextureWrap::Repeat;
  TextureFilter filter = TextureFilter::Bilinear;
  std::weak_ptr<const Texture> source;
  // Whether every texel is fully opaque, as of `opaqueVersion` (0: not yet known).
  bool opaque = false;
  uint64_t opaqueVersion = 0;
};

class TextureCache {
 public:
  ~TextureCache();
  // The texture's GL name, uploaded first when it has changed: the whole picture when first
  // seen or resized, else only the rectangle published since the last upload.
  GLuint get(const std::shared_ptr<Texture>& texture, UploadStats& stats);
  // Whether every texel of a texture get() has uploaded is fully opaque (so drawing it at full
  // colour needs no blending); worked out once per version.
  bool opaque(const Texture& texture);
  void sweep();
  void clear();

 private:
  std::unordered_map<const Texture*, GpuTexture> textures_;
};

// Sets a bound 2D texture's sampling to the engine's modes.
void applySampling(TextureWrap wrap, TextureFilter filter);

}  // namespace eng::gpu
