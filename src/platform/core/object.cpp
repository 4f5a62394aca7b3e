/*
 * Implements the lifecycle of components and the hierarchy and poses of scene objects. Changes in
 * enabling, activation or parentage lead to Component::refreshState, which compares the wanted
 * state with the recorded flags and runs only the hooks that are due. SceneObject caches
 * activeInHierarchy_ and propagateActive carries a change down the tree. Poses are stored locally,
 * and world values are computed through the parent chain on request. Destruction is first a
 * marking step that empties handles and stops routines, while the World holds the shared lists,
 * build depth and routine scheduler used here.
 */
#include "platform/core/object.h"

#include <cxxabi.h>
#include <algorithm>
#include <cstdlib>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace eng {

// ---- Component ----

Component::~Component() {
  // Routines were stopped when this was disabled or destroyed; this only guards teardown paths.
  if (object_) object_->world().routines().stopAll(this);
}

World& Component::world() const { return object_->world(); }
const std::string& Component::name() const { return object_->name(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  refreshState();
}

bool Component::canRunRoutines() const {
  return created_ && enabled_ && !destroyed_ && object_->activeInHierarchy() && !object_->destroyed();
}

RoutineHandle Component::startRoutine(Routine routine) { return world().routines().start(std::move(routine), this); }
void Component::stopRoutine(RoutineHandle handle) { world().routines().stop(handle); }
void Component::stopAllRoutines() { world().routines().stopAll(this); }
void Component::destroy() { world().destroy(*this); }

// Safe to call repeatedly: with no change in state, no hook runs again. Hooks can re-enter this
// function through setEnabled or setActive, so each flag is set before its hook and the conditions
// are read again afterwards.
void Component::refreshState() {
  if (destroyed_) return;
  World& w = world();
  if (!created_) {
    // Created the first time its object is active, and never in the middle of a build.
    if (!object_->activeInHierarchy() || w.buildDepth_ > 0) return;
    // Set before onCreate so that a nested call from inside the hook cannot create the component
    // twice. A disabled component is still created; only onEnable waits for enabled_.
    created_ = true;
    onCreate();
    if (destroyed_) return;
  }
  // Computed after onCreate, so a component that disables itself there gets no onEnable.
  const bool want = enabled_ && object_->activeInHierarchy() && !object_->destroyed();
  if (want && !running_) {
    running_ = true;
    onEnable();
    // onEnable may have disabled or destroyed this component, in which case no start is queued.
    if (!destroyed_ && running_ && !started_) w.enqueueStart(*this);
  } else if (!want && running_) {
    running_ = false;
    // Routines end before onDisable runs, so the hook sees none of them still in progress.
    w.routines().stopAll(this);
    onDisable();
  }
}

// Runs no hooks itself; it only marks and tells the world through componentsDirty_. The early
// return covers a component destroyed on its own before its object is.
void Component::markDestroyed() {
  if (destroyed_) return;
  destroyed_ = true;
  // A cached getComponent answer could otherwise keep returning this component.
  object_->forgetLookups();
  invalidateHandle();
  world().routines().stopAll(this);
  world().componentsDirty_ = true;
}

// ---- SceneObject ----

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

Scene* SceneObject::scene() const {
  const SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}

SceneObject& SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

void SceneObject::setLayerRecursively(int layer) {
  layer_ = layer;
  for (auto& c : children_) c->setLayerRecursively(layer);
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  propagateActive();
}

// Reads the parent's cached flag, so a parent must be updated before its children. If the result
// is unchanged the walk stops: a child switched off by itself stays inactive when its parent
// wakes, and its subtree is not visited.
void SceneObject::propagateActive() {
  const bool now = activeSelf_ && !destroyed_ && (!parent_ || parent_->activeInHierarchy_);
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // A hook may destroy this object; the Ref then reads empty and the walk ends. The loop goes by
  // index because adding a component can reallocate components_.
  const Ref<SceneObject> self(this);
  // Components may be added by the call-backs below; those handle themselves.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    c->refreshState();
    if (!self) return;
  }
  // Hooks in one child may destroy, move or reorder its siblings, so the walk uses a snapshot of
  // weak references and skips those that are gone or now have another parent.
  std::vector<Ref<SceneObject>> kids;
  kids.reserve(children_.size());
  for (auto& ch : children_) kids.emplace_back(ch.get());
  for (auto& k : kids)
    if (SceneObject* ch = k.get(); ch && ch->parent_ == this) ch->propagateActive();
}

SceneObject* SceneObject::child(size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

SceneObject* SceneObject::findChild(std::string_view name) const {
  for (auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

std::vector<SceneObject*> SceneObject::children() const {
  std::vector<SceneObject*> out;
  out.reserve(children_.size());
  for (auto& c : children_) out.push_back(c.get());
  return out;
}

// An object with neither parent nor scene falls back to its own children, where it is not found,
// and so gets 0.
int SceneObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return 0;
}

void SceneObject::setSiblingIndex(int index) {
  auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list) return;
  auto it = std::find_if(list->begin(), list->end(), [this](auto& p) { return p.get() == this; });
  if (it == list->end()) return;
  auto self = std::move(*it);
  list->erase(it);
  // The index counts positions after removal: in A, B, C, moving A to 1 gives B, A, C. Negative
  // values go to the front and too large ones to the end.
  const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), list->size());
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(at), std::move(self));
}

bool SceneObject::isChildOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
  if (parent == parent_ || destroyed_) return;
  // isChildOf is also true for the object itself, so this refuses both self-parenting and cycles,
  // which would make the upward walks endless.
  if (parent && (parent->destroyed_ || parent->isChildOf(*this))) {
    logError("setParent: \"" + name_ + "\" cannot be moved under \"" + parent->name_ + "\"");
    return;
  }
  // Pose and scene are found by walking up the parents, so they must be read before detach breaks
  // the link.
  const Vec3 pos = position();
  const Quat rot = rotation();
  const Vec3 scale = lossyScale();
  Scene* oldScene = scene();
  std::unique_ptr<SceneObject> self = world_->detach(*this);
  if (parent) {
    parent->children_.push_back(std::move(self));
    parent_ = parent;
  } else {
    Scene* target = oldScene ? oldScene : world_->targetScene();
    target->roots_.push_back(std::move(self));
    scene_ = target;
  }
  if (keepWorldPose) {
    // The setters convert world values through parent_, which must already be the new parent.
    setPosition(pos);
    setRotation(rot);
    // Divides out the new parent's scale per axis: world scale 2 under a parent of scale 4 gives
    // local 0.5. An axis where the parent's scale is 0 keeps the world value, avoiding a division
    // by zero.
    const Vec3 ps = parent ? parent->lossyScale() : Vec3(1);
    localScale_ = Vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                       ps.z != 0 ? scale.z / ps.z : scale.z);
  }
  propagateActive();
}

Mat4 SceneObject::localMatrix() const {
  // Scaling the columns of the rotation matrix applies scale first, then rotation, then
  // translation.
  Mat4 m = glm::mat4_cast(localRotation_);
  m[0] *= localScale_.x;
  m[1] *= localScale_.y;
  m[2] *= localScale_.z;
  m[3] = Vec4(localPosition_, 1);
  return m;
}

Mat4 SceneObject::localToWorld() const { return parent_ ? parent_->localToWorld() * localMatrix() : localMatrix(); }
Mat4 SceneObject::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 SceneObject::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }
void SceneObject::setPosition(Vec3 p) { localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p; }
Quat SceneObject::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }
void SceneObject::setRotation(Quat q) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
// A product per axis that ignores rotation, so it is only approximate where a rotated child sits
// under an unevenly scaled parent.
Vec3 SceneObject::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }
Vec3 SceneObject::transformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1)); }
Vec3 SceneObject::inverseTransformPoint(Vec3 world) const { return Vec3(worldToLocal() * Vec4(world, 1)); }
Vec3 SceneObject::transformDirection(Vec3 local) const { return rotation() * local; }

// Ownership goes to components_, while the world's list keeps a plain pointer. Linking comes
// before refreshState, which reaches the world through object_ and may run onCreate and onEnable
// at once. During a build it returns early, and the component is noted in builtComponents_.
void SceneObject::attachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  components_.push_back(std::move(c));
  forgetLookups();
  world_->components_.push_back(raw);
  ++world_->componentsGeneration_;
  if (world_->buildDepth_ > 0) world_->builtComponents_.emplace_back(raw);
  raw->refreshState();
}

void SceneObject::destroy() { world_->destroy(*this); }

// Goes parent first, so objects and components below are still linked while they are marked;
// nothing is freed here.
void SceneObject::markDestroyedTree() {
  destroyed_ = true;
  invalidateHandle();
  for (auto& c : components_) c->markDestroyed();
  world_->notifyDestroyed(*this);
  for (auto& ch : children_) ch->markDestroyedTree();
}

std::string readableTypeName(const std::type_info& type) {
  int status = 0;
  // The demangled text is allocated with malloc and must be released with free, which accepts
  // null. On failure the raw type name is used.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  // Drop namespaces (but not inside template arguments).
  const size_t lt = name.find('<');
  // Searching backwards from the first angle bracket turns a::Box<b::Item> into Box<b::Item>.
  const size_t cut = name.rfind("::", lt == std::string::npos ? std::string::npos : lt);
  return cut == std::string::npos ? name : name.substr(cut + 2);
}

}  // namespace eng
