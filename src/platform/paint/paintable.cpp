/*
 * Keeps a paint picture on the CPU and places stamps on it through the texel map of a mesh. A
 * stamp that passes the reach test is painted at once when final; a preview is queued and painted
 * in the late frame, after the previous preview has been put back. Previews share the texels with
 * lasting paint, so final stamps, edits, undo and coverage clear them first. Writes go straight
 * into the texels and are reported as a rectangle, which publishing then passes on.
 */
#include "platform/paint/paintable.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "platform/core/log.h"
#include "platform/paint/registry.h"

namespace eng {

// ---- PaintableMesh ----

std::shared_ptr<Mesh> PaintableMesh::currentMesh() const {
  if (mesh) return mesh;
  if (auto* r = getComponent<MeshRenderer>()) return r->mesh();
  return nullptr;
}

void PaintableMesh::onCreate() {
  if (addCollider && !getComponent<Collider>() && currentMesh()) {
    ownCollider_ = &object().addComponent<MeshCollider>();
    refreshCollider();
  }
}

// Only a collider added by this component follows the mesh; with one already on the object,
// ownCollider_ stays empty and nothing is rebuilt. Mesh address and version together tell whether
// the collision mesh is still current.
void PaintableMesh::refreshCollider() {
  MeshCollider* c = ownCollider_.get();
  const auto m = currentMesh();
  if (!c || !m) return;
  if (colliderMesh_ == m.get() && colliderVersion_ == m->version()) return;
  std::vector<uint32_t> indices;
  // The triangles of all sub-meshes go into one list, so the collider spans the whole mesh even
  // when a texture paints only one slot.
  for (int s = 0; s < m->subMeshCount(); ++s) {
    const auto& list = m->triangleIndices(s);
    indices.insert(indices.end(), list.begin(), list.end());
  }
  c->mesh = CollisionMesh::make(m->positions(), m->uv0(), std::move(indices));
  colliderMesh_ = m.get();
  colliderVersion_ = m->version();
}

// Holds one entry per distinct settings, so textures with equal settings share a map. A changed
// mesh replaces the entry in place instead of adding another. The collider is brought up to date
// here too, before the map is looked up. The build count rises even when the shared cache already
// had the map.
std::shared_ptr<const TexelMap> PaintableMesh::texelMap(const TexelMapSettings& settings) {
  const auto m = currentMesh();
  if (!m) return nullptr;
  refreshCollider();
  for (Cached& c : maps_) {
    if (!(c.settings == settings)) continue;
    if (c.mesh != m.get() || c.version != m->version()) {
      c.map = TexelMapCache::shared().get(*m, settings);
      c.mesh = m.get();
      c.version = m->version();
      ++builds_;
    }
    return c.map;
  }
  maps_.push_back({settings, m.get(), m->version(), TexelMapCache::shared().get(*m, settings)});
  ++builds_;
  return maps_.back().map;
}

// The own references go first, because the shared cache can only let go of maps that no one uses.
void PaintableMesh::releaseMaps() {
  maps_.clear();
  TexelMapCache::shared().trim();
}

// ---- PaintableTexture ----

PaintableMesh* PaintableTexture::mesh() const {
  if (PaintableMesh* m = paintableMesh.get()) return m;
  return getComponent<PaintableMesh>();
}

bool PaintableTexture::takesPaint() const {
  const PaintableMesh* m = mesh();
  return texture_ && isActiveAndEnabled() && m && m->takesPaint();
}

TexelMapSettings PaintableTexture::mapSettings(const Mesh* m) const {
  TexelMapSettings s;
  s.width = texture_->width();
  s.height = texture_->height();
  s.wrap = wrap;
  s.padding = padding;
  // The slot matters only for a mesh with several sub-meshes: slot 2 gives 2 there, but -1 on a
  // mesh with one.
  s.subMesh = m && m->subMeshCount() > 1 ? static_cast<int>(materialSlot) : -1;
  return s;
}

std::shared_ptr<const TexelMap> PaintableTexture::texelMap() {
  PaintableMesh* m = mesh();
  if (!m || !texture_) return nullptr;
  const auto mm = m->currentMesh();
  const TexelMapSettings s = mapSettings(mm.get());
  auto map = m->texelMap(s);
  // Remembers which mesh, version and settings the covered texels belong to, so coverage() can
  // later tell whether they still apply without taking a map.
  if (map && mm) {
    covered_.mesh = mm;
    covered_.version = mm->version();
    covered_.settings = s;
    keepCovered(*map);
  }
  return map;
}

void PaintableTexture::keepCovered(const TexelMap& map) {
  covered_.kinds = map.sharedKinds();
  // The kinds and the bits are two forms of the same set; fresh kinds replace bits left by
  // releaseWorkingMemory().
  covered_.bits = {};
  covered_.count = map.coveredCount();
}

void PaintableTexture::onCreate() {
  makeTexture();
  if (showOnRenderer) show();
}

void PaintableTexture::makeTexture() {
  // A zero or negative size becomes 1, so the texture has at least one texel.
  const int w = std::max(1, width), h = std::max(1, height);
  // The same texture object again on a reset, so whoever shows or holds it keeps it.
  if (!texture_)
    texture_ = Texture::create(w, h, baseColor);
  else
    texture_->reinitialize(w, h, baseColor);
  texture_->setName(object().name() + " paint");
  texture_->setWrap(wrap);
  // Left empty without a base picture, which makes coverage() compare with the single base colour.
  base_.clear();
  baseTexel_ = toRgba8(baseColor);
  if (baseTexture) {
    // Scaling works on a copy, so the shared base texture keeps its size. The scaled result is
    // also kept as the reference for coverage().
    Texture copy = *baseTexture;
    if (copy.width() != w || copy.height() != h) copy.resizeBilinear(w, h);
    texture_->setTexels(copy.texels());
    base_.assign(copy.texels().begin(), copy.texels().end());
  }
  texture_->apply();
}

void PaintableTexture::show() {
  auto* r = getComponent<MeshRenderer>();
  if (!r || !texture_) {
    logWarning("paintable texture on \"" + object().name() + "\" has no mesh renderer to show on");
    return;
  }
  if (!r->material(materialSlot)) r->setMaterial(Material::create(), materialSlot);
  // A copy of its own, so bubbles sharing one material each show their own paint.
  r->ownMaterial(materialSlot)->setTexture(textureProperty, texture_);
}

void PaintableTexture::reset() {
  // The saved preview texels are dropped, not put back: the picture is about to be overwritten,
  // and their positions may not fit a new size.
  shown_.clear();
  shownTexels_.clear();
  queued_.clear();
  undo_.clear();
  makeTexture();
}

std::span<Rgba8> PaintableTexture::writable() {
  // A stamp writes tens of thousands of texels: in place, with one dirty rectangle at the end.
  return texture_->mutableTexels();
}

void PaintableTexture::markChanged(PixelRect r) {
  if (!r.empty()) texture_->markDirty(r);
}

void PaintableTexture::clearPreview() {
  if (shown_.empty()) return;
  auto texels = writable();
  const int w = texture_->width();
  PixelRect changed;
  // Newest first: texels kept by a later preview were already painted by an earlier one.
  for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) {
    std::copy_n(shownTexels_.begin() + static_cast<std::ptrdiff_t>(it->offset), it->count,
                texels.begin() + static_cast<std::ptrdiff_t>(it->texel));
    // A span lies in one row, so its start gives its rectangle: with width 1024, texel 2053 is x
    // 5, y 2.
    changed = changed.united({static_cast<int>(it->texel % static_cast<uint32_t>(w)),
                              static_cast<int>(it->texel / static_cast<uint32_t>(w)), static_cast<int>(it->count), 1});
  }
  shown_.clear();
  shownTexels_.clear();
  markChanged(changed);
}

void PaintableTexture::paintNow(const StampRequest& rq, const TexelMap& map, const Mat4& toWorld, bool keepForPreview) {
  const StampGeometry geo = StampGeometry::make(toWorld, rq.center, rq.radius, rq.rotation);
  collectSpans(map, geo, spans_);
  const SpanExtent extent = measureSpans(spans_, map.width());
  // Recorded before the early exit, so a stamp that finds no texels still counts as a stamp.
  last_ = {1, extent.texels};
  stats_.stamps += 1;
  stats_.texelsVisited += last_.texelsVisited;
  if (spans_.empty()) return;

  StampShading sh;
  sh.color = rq.color;
  sh.strength = rq.strength;
  // Plain pointers are enough here, since the request holds the textures for the whole call.
  sh.shape = rq.shape.get();
  sh.tiling = rq.tiling.get();
  sh.tilingScale = rq.tilingScale;
  sh.blend = rq.blend;
  sh.blurStrength = rq.blurStrength;
  // Combining the matrices takes object-space positions straight into mask space.
  for (const MaskSnapshot& ms : rq.masks)
    sh.masks.push_back({ms.worldToMask * toWorld, ms.size, ms.texture.get(), ms.outsidePasses});

  auto texels = writable();
  const PixelRect rect = extent.rect;
  // The old texels must be saved before painting. A preview saves its exact spans for
  // clearPreview(); lasting paint goes to the undo states instead, which therefore never record a
  // preview.
  if (keepForPreview) {
    for (const StampSpan& s : spans_) {
      shown_.push_back({s.texel, s.count, shownTexels_.size()});
      const auto from = texels.begin() + static_cast<std::ptrdiff_t>(s.texel);
      shownTexels_.insert(shownTexels_.end(), from, from + s.count);
    }
  } else {
    undo_.beforeWrite(rect, texels);
  }
  paintSpans(map, geo, sh, spans_, texels, scratch_);
  markChanged(rect);
}

namespace {
// Distance squared from p to the world box around an object-space box.
float distance2ToBox(const Mat4& toWorld, const Bounds& b, Vec3 p) {
  // Starts inside out, so the first corner sets both ends.
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (int k = 0; k < 8; ++k) {
    const Vec3 c{(k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y, (k & 4) ? b.max.z : b.min.z};
    const Vec3 w = Vec3(toWorld * Vec4(c, 1));
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
  // Gives the gap on each axis, zero within the box: for a box from 0 to 2, a point at 5 gives 3
  // and a point at 1 gives 0.
  const Vec3 d = glm::max(glm::max(lo - p, p - hi), Vec3(0));
  return glm::dot(d, d);
}
}  // namespace

bool PaintableTexture::stamp(const StampRequest& request, StampKind kind) {
  PaintableMesh* m = mesh();
  if (!texture_ || !isActiveAndEnabled() || !m || !m->takesPaint()) return false;
  if (!(request.radius > 0) || !(request.strength > 0)) return false;
  const auto map = texelMap();
  if (!map || map->entryCount() == 0) return false;
  const Mat4 toWorld = m->object().localToWorld();
  // The box encloses the transformed mesh bounds, so this may let a near miss through; the spans
  // then decide what is painted.
  if (distance2ToBox(toWorld, map->bounds(), request.center) > request.radius * request.radius) return false;
  // True here means the stamp was accepted, as no texel changes until the late frame.
  if (kind == StampKind::Preview) {
    queued_.push_back(request);
    return true;
  }
  // Must come before painting, or putting the preview back later would overwrite the new paint
  // with older texels.
  clearPreview();
  paintNow(request, *map, toWorld, false);
  return true;
}

// A preview lasts until the next late frame unless it is requested again. Removal and repainting
// share one publish, so a repeated preview does not flicker, and the queue is emptied even when no
// map can be had.
void PaintableTexture::onLateFrame() {
  if (!prepared_ && prepareWhenShown && takesPaint()) prepare();
  clearPreview();
  if (!queued_.empty()) {
    const auto map = texelMap();
    if (map && mesh())
      for (const StampRequest& rq : queued_) paintNow(rq, *map, mesh()->object().localToWorld(), true);
    queued_.clear();
  }
  publish();
}

void PaintableTexture::onEnable() { paint_detail::Registry<PaintableTexture>::add(*this); }

// Puts back and publishes right away, so a disabled surface does not go on showing a preview.
void PaintableTexture::onDisable() {
  paint_detail::Registry<PaintableTexture>::remove(*this);
  if (!texture_) return;
  queued_.clear();
  clearPreview();
  publish();
}

void PaintableTexture::onDestroy() {
  paint_detail::Registry<PaintableTexture>::remove(*this);
  if (!texture_) return;
  queued_.clear();
  clearPreview();
  publish();
}

void PaintableTexture::publish() {
  if (texture_) texture_->apply();
}

float PaintableTexture::coverage(int tolerance) {
  if (!texture_) return 0;
  // The covered texels kept from the last map serve while the mesh and the settings are those
  // it was taken for; else the map is taken (again).
  PaintableMesh* pm = mesh();
  const auto mm = pm ? pm->currentMesh() : nullptr;
  // Locking the weak pointer keeps a new mesh at a reused address from passing for the old one.
  const bool keptServes = covered_.kept() && mm && covered_.mesh.lock() == mm && covered_.version == mm->version() &&
                          covered_.settings == mapSettings(mm.get());
  // Called for its side effect as well: a successful call refills covered_.
  if (!keptServes && !texelMap()) return 0;
  if (covered_.count == 0) return 0;
  clearPreview();
  const auto texels = texture_->texels();
  size_t differ = 0;
  // A difference equal to the tolerance still counts as base: with tolerance 4, a channel off by 4
  // is unchanged and one off by 5 is painted.
  auto far = [tolerance](Rgba8 a, Rgba8 b) {
    return std::abs(a.r - b.r) > tolerance || std::abs(a.g - b.g) > tolerance || std::abs(a.b - b.b) > tolerance ||
           std::abs(a.a - b.a) > tolerance;
  };
  const bool perTexel = base_.size() == texels.size();
  if (covered_.kinds) {
    const std::span<const TexelKind> kinds = *covered_.kinds;
    for (size_t i = 0; i < texels.size(); ++i) {
      if (kinds[i] != TexelKind::Covered) continue;
      differ += far(texels[i], perTexel ? base_[i] : baseTexel_);
    }
  } else {
    for (size_t w = 0; w < covered_.bits.size(); ++w)
      for (uint64_t word = covered_.bits[w]; word; word &= word - 1) {
        // Each round takes the lowest set bit and the loop then clears it: in word 2, bits 4 and 6
        // give texels 132 and 134.
        const size_t i = w * 64 + static_cast<size_t>(std::countr_zero(word));
        differ += far(texels[i], perTexel ? base_[i] : baseTexel_);
      }
  }
  return static_cast<float>(static_cast<double>(differ) / static_cast<double>(covered_.count));
}

void PaintableTexture::releaseWorkingMemory() {
  queued_.clear();
  clearPreview();
  publish();
  releaseScratch();
  undo_.clear();
  // Stops the late frame from taking the map again after it is released below.
  prepared_ = true;
  if (PaintableMesh* m = mesh()) m->releaseMaps();
  if (covered_.kinds) {
    const std::span<const TexelKind> kinds = *covered_.kinds;
    // Rounds up to whole words, so 65 texels take two. Padding texels get no bit, and
    // covered_.count stays valid.
    std::vector<uint64_t> bits((kinds.size() + 63) / 64);
    for (size_t i = 0; i < kinds.size(); ++i)
      if (kinds[i] == TexelKind::Covered) bits[i / 64] |= uint64_t{1} << (i % 64);
    covered_.kinds.reset();
    covered_.bits = std::move(bits);
  }
}

void PaintableTexture::releaseScratch() {
  // While a preview shows, these buffers hold the only copy of the paint beneath it, so they must
  // stay.
  if (shown_.empty()) {
    shown_ = {};
    shownTexels_ = {};
  }
  spans_ = {};
  scratch_ = {};
}

void PaintableTexture::storeUndoState() {
  if (!texture_) return;
  clearPreview();
  // Only the size is passed; old texels reach the undo states through beforeWrite() ahead of later
  // changes.
  undo_.store(texture_->width(), texture_->height());
}

bool PaintableTexture::restoreUndoState() {
  if (!texture_) return false;
  // Done first, as putting a preview back after the restore would bring older texels over the
  // restored ones.
  clearPreview();
  PixelRect changed;
  if (!undo_.restore(writable(), &changed)) return false;
  markChanged(changed);
  return true;
}

// The callback sees the whole picture but must write only inside the rectangle, because both the
// undo record and the upload cover just that part.
void PaintableTexture::editTexels(PixelRect rect,
                                  const std::function<void(std::span<Rgba8>, const TexelMap&)>& change) {
  const auto map = texelMap();
  if (!map || rect.empty()) return;
  clearPreview();
  auto texels = writable();
  undo_.beforeWrite(rect, texels);
  change(texels, *map);
  markChanged(rect);
}

}  // namespace eng
