#pragma once
// Paintable meshes and paintable textures: the paint surface of the case and of every pop-it
// bubble.
//
//   SceneObject& phone = ...;                      // has a MeshRenderer (and usually a collider)
//   phone.addComponent<PaintableMesh>();            // the texel map; adds a MeshCollider if none
//   auto& paint = phone.addComponent<PaintableTexture>();
//   // paint.texture() is now on the renderer's material slot 0, property "mainTexture"
//
// PaintableMesh holds the texel map (texel_map.h) of its mesh, taken again whenever the mesh's
// version moves on (the case's texture coordinates are rewritten at start): from the shared
// TexelMapCache when the same content was mapped before, else built. PaintableTexture takes it
// in the first late frame in which it takes paint (the frame the case shows up, not the frame
// of its first stroke), or at prepare(), or at the first stamp. PaintableTexture owns the paint texture, the CPU copy
// of which is the source of truth: stamps, previews, undo states and fades all work on it, and the renderer uploads
// only the rectangle that changed, published once per frame in the late-frame phase.
//
// A surface takes paint while both components are enabled on an active object. Disabling them
// leaves the texture as it is; enabling them again does not touch the renderer's material, so a
// texture the game put there in the meantime stays on show.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/paint/stamp.h"
#include "platform/paint/texel_map.h"
#include "platform/paint/undo_states.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"

namespace eng {

class PaintableMesh : public Component {
 public:
  // The mesh painted; when null, the MeshRenderer's on this object.
  std::shared_ptr<Mesh> mesh;
  // At creation, add a MeshCollider over the mesh when the object has no collider at all (it
  // then follows the mesh when it changes).
  bool addCollider = true;

  std::shared_ptr<Mesh> currentMesh() const;
  bool takesPaint() const { return isActiveAndEnabled(); }

  // The map for a texture of these settings, taken again when the mesh changed since.
  std::shared_ptr<const TexelMap> texelMap(const TexelMapSettings& settings);
  // How many times a map was taken for a new mesh or mesh version (for checks that the map
  // follows the mesh).
  int buildCount() const { return builds_; }
  // Lets go of the maps (taken again when next asked for); the shared cache lets go of them too
  // once no one uses them and they do not fit its budget of unused maps.
  void releaseMaps();

 protected:
  void onCreate() override;

 private:
  void refreshCollider();
  struct Cached {
    TexelMapSettings settings;
    const Mesh* mesh = nullptr;
    uint64_t version = 0;
    std::shared_ptr<const TexelMap> map;
  };
  std::vector<Cached> maps_;
  Ref<MeshCollider> ownCollider_;
  const Mesh* colliderMesh_ = nullptr;
  uint64_t colliderVersion_ = 0;
  int builds_ = 0;
};

struct StampStats {
  uint64_t stamps = 0;
  uint64_t texelsVisited = 0;  // texels a stamp looked at after culling
};

class PaintableTexture : public Component {
 public:
  // The material property the texture is shown through (the stock shaders draw mainTexture).
  static constexpr std::string_view kDefaultProperty = Material::kMainTexture;

  PaintableTexture() = default;
  // For textures made at run time, whose settings must be known at creation.
  PaintableTexture(int width_, int height_, Color base = Color::white())
      : width(width_), height(height_), baseColor(base) {}

  // Settings, read when the texture is made: at creation, and again at reset().
  int width = 1024;
  int height = 1024;
  Color baseColor = Color::white();
  // Copied in (scaled to the size) in place of baseColor when set.
  std::shared_ptr<Texture> baseTexture;
  TextureWrap wrap = TextureWrap::Repeat;
  int padding = 2;
  // Where the texture is shown: this object's MeshRenderer, its own copy of this slot's material.
  size_t materialSlot = 0;
  std::string textureProperty{kDefaultProperty};
  bool showOnRenderer = true;
  // The mesh painted; when empty, the PaintableMesh on this object.
  Ref<PaintableMesh> paintableMesh;

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  PaintableMesh* mesh() const;
  bool takesPaint() const;
  // The texel map for this texture (null without a mesh), built now if due.
  std::shared_ptr<const TexelMap> texelMap();
  // Takes the texel map now, so the first stamp does not pay for it.
  void prepare() {
    prepared_ = true;
    texelMap();
  }
  // Take the map in the first late frame the surface takes paint.
  bool prepareWhenShown = true;

  // For a surface painted for the last time (a finished case kept on show): drops its undo
  // states, its preview and its mesh's maps, and takes no map again until a stamp asks for one
  // (coverage() goes on from the covered texels it kept, a small part of the map).
  void releaseWorkingMemory();
  // Lets go of the buffers the stamps reuse from one to the next (made again by the next stamp).
  void releaseScratch();

  // Back to a fresh texture from the settings (the same texture object, so whoever shows it
  // keeps showing it); undo states and previews are dropped.
  void reset();
  // Puts the texture on the renderer's material (done at creation when showOnRenderer is set).
  void show();

  // Paints one stamp (see stamp.h for the kinds). False, painting nothing, when the surface
  // takes no paint or the stamp's sphere does not reach its mesh.
  bool stamp(const StampRequest& request, StampKind kind);
  bool previewShown() const { return !shown_.empty(); }
  // Preview texels are put back now (a no-op when none show).
  void clearPreview();

  // Fraction of covered texels whose colour differs from the base by more than `tolerance` in
  // some channel. Previews do not count.
  float coverage(int tolerance = 0);

  // Undo states: store a restore point now; restore the latest one (false when none).
  void storeUndoState();
  bool restoreUndoState();
  UndoStates& undoStates() { return undo_; }
  size_t undoStateCount() const { return undo_.count(); }

  // Changes the texels inside `rect` through `change`, with the bookkeeping of a stamp (undo
  // states, previews, upload rectangle). For effects such as the gradual fade.
  void editTexels(PixelRect rect, const std::function<void(std::span<Rgba8> texels, const TexelMap& map)>& change);

  // Publishes the changes made since the last publish to the renderer (done every late frame).
  void publish();

  const StampStats& stats() const { return stats_; }
  const StampStats& lastStamp() const { return last_; }

 protected:
  void onCreate() override;
  void onEnable() override;
  void onLateFrame() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void makeTexture();
  void paintNow(const StampRequest& request, const TexelMap& map, const Mat4& toWorld, bool keepForPreview);
  std::span<Rgba8> writable();
  void markChanged(PixelRect r);

  std::shared_ptr<Texture> texture_;
  std::vector<Rgba8> base_;  // base picture when baseTexture was given
  Rgba8 baseTexel_{};
  UndoStates undo_;
  std::vector<StampRequest> queued_;
  struct Kept {
    uint32_t texel, count;
    size_t offset;
  };
  std::vector<Kept> shown_;
  std::vector<Rgba8> shownTexels_;
  std::vector<StampSpan> spans_;
  StampScratch scratch_;
  StampStats stats_, last_;
  bool prepared_ = false;
  // Which texels the mesh covers, kept from the last map taken, for coverage() without a map:
  // the map's own kinds while it may be in use, one bit a texel once the surface is finished
  // (an eighth of the size, and the map's kinds can go with the map).
  struct Covered {
    std::shared_ptr<const std::vector<TexelKind>> kinds;
    std::vector<uint64_t> bits;
    bool kept() const { return kinds || !bits.empty(); }
    size_t count = 0;
    std::weak_ptr<const Mesh> mesh;
    uint64_t version = 0;
    TexelMapSettings settings;
  };
  Covered covered_;
  void keepCovered(const TexelMap& map);
  TexelMapSettings mapSettings(const Mesh* m) const;
};

}  // namespace eng
