#pragma once
// Scene objects and components.
//
// Ownership: a scene owns its root objects, an object owns its children and its components.
// Anything else refers to them through Ref<T>, which reads empty once they are destroyed.
//
// Lifecycle of a component, in order: onCreate (when its object is first active: at once for a
// component added at run time, after the whole tree for a template instance or a scene),
// onEnable (each time it becomes active and enabled), onStart (once, before its first fixed step
// or frame update, in creation order), onFixedStep / onFrame / onLateFrame while active and
// enabled, onDisable, onDestroy. Entry points are public and non-virtual; the hooks are
// protected, so a derived class never has to remember to call its base.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace eng {

class World;
class Scene;
class SceneObject;

class Component : public Handled {
 public:
  ~Component() override;

  SceneObject& object() const { return *object_; }
  World& world() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, created, and not destroyed.
  bool isActiveAndEnabled() const { return running_ && !destroyed_; }
  // Routines may start from the creation call-back on: created, enabled, on an active object.
  bool canRunRoutines() const;
  bool destroyed() const { return destroyed_; }
  bool started() const { return started_; }

  template <class T>
  T* getComponent() const;

  // Timed routines owned by this component; they end when it is disabled or destroyed.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle handle);
  void stopAllRoutines();

  // Deferred destroy of this component alone.
  void destroy();

 protected:
  Component() = default;

  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  virtual void onFixedStep() {}
  virtual void onFrame() {}
  virtual void onLateFrame() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onAppPause(bool /*paused*/) {}
  virtual void onAppFocus(bool /*focused*/) {}
  virtual void onAppQuit() {}

 private:
  friend class SceneObject;
  friend class World;
  // Runs the lifecycle steps that apply now, from the object's state.
  void refreshState();
  void markDestroyed();

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;  // onCreate ran
  bool running_ = false;  // between onEnable and onDisable
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;
  bool destroyCallbacksDone_ = false;
};

class SceneObject : public Handled {
 public:
  ~SceneObject() override;

  World& world() const { return *world_; }
  Scene* scene() const;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }
  // Sets the layer of this object and of everything below it.
  void setLayerRecursively(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);
  bool destroyed() const { return destroyed_; }

  // Hierarchy.
  SceneObject* parent() const { return parent_; }
  // Moves this object under `parent` (null: a root of its scene). With keepWorldPose the
  // world position, rotation and scale stay as they were; otherwise the local values do.
  void setParent(SceneObject* parent, bool keepWorldPose = true);
  size_t childCount() const { return children_.size(); }
  SceneObject* child(size_t index) const;
  SceneObject* findChild(std::string_view name) const;  // direct children, by name
  std::vector<SceneObject*> children() const;
  int siblingIndex() const;
  void setSiblingIndex(int index);
  bool isChildOf(const SceneObject& ancestor) const;  // also true for itself
  SceneObject& root();

  // Transform: local pose relative to the parent.
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; }
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q) { localRotation_ = glm::normalize(q); }
  Vec3 localEuler() const { return toEuler(localRotation_); }
  void setLocalEuler(Vec3 degrees) { localRotation_ = fromEuler(degrees); }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; }
  void setLocalScale(float s) { localScale_ = Vec3(s); }

  // Transform: world pose.
  Vec3 position() const;
  void setPosition(Vec3 p);
  Quat rotation() const;
  void setRotation(Quat q);
  Vec3 euler() const { return toEuler(rotation()); }
  void setEuler(Vec3 degrees) { setRotation(fromEuler(degrees)); }
  Vec3 lossyScale() const;
  Mat4 localMatrix() const;
  Mat4 localToWorld() const;
  Mat4 worldToLocal() const;
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  Vec3 transformDirection(Vec3 local) const;  // rotation only
  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }
  // Turns by `degrees` about one of this object's own axes.
  void rotateLocal(Vec3 axis, float degrees) { setLocalRotation(localRotation_ * angleAxis(degrees, axis)); }

  // Components.
  template <class T, class... Args>
  T& addComponent(Args&&... args);
  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* getComponentInParent() const;
  size_t componentCount() const { return components_.size(); }
  Component* componentAt(size_t i) const { return components_[i].get(); }

  // Deferred destroy of this object and everything below it.
  void destroy();

 private:
  friend class World;
  friend class Component;
  SceneObject(World& world, std::string name);

  void attachComponent(std::unique_ptr<Component> c);
  // Forgets the answers of getComponent (a component came or goes).
  void forgetLookups() const { lookups_.clear(); }
  // Walks the subtree after an activation change and runs the lifecycle steps due.
  void propagateActive();
  void markDestroyedTree();

  World* world_;
  Scene* scene_ = nullptr;  // set on roots; children ask their root
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  // getComponent's answers by type, found or not: the UI asks the same objects for the same
  // types every frame, and a cast walk per component (comparing type names) is costly.
  struct TypeLookup {
    const std::type_info* type;
    void* found;
  };
  mutable std::vector<TypeLookup> lookups_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  Vec3 localPosition_{0};
  Quat localRotation_ = identityQuat();
  Vec3 localScale_{1};
};

// A readable class name without namespaces ("GameManager"), for messages.
std::string readableTypeName(const std::type_info& type);
template <class T>
std::string typeName() {
  return readableTypeName(typeid(T));
}

}  // namespace eng

#include "platform/core/object_inl.h"
