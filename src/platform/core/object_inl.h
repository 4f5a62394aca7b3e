/*
 * Finds components by type with dynamic_cast, so a base class or interface matches too. Single
 * lookups go through a per-object cache that attachComponent and markDestroyed clear, and the
 * child and parent searches build on them. Components marked destroyed are skipped.
 */
#pragma once
// Template bodies of object.h.
#include <type_traits>

namespace eng {

template <class T>
T* Component::getComponent() const {
  return object_->getComponent<T>();
}

template <class T, class... Args>
T& SceneObject::addComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "addComponent<T>: T must derive from eng::Component");
  // The constructor runs before the component is attached, so object() and world() cannot be used
  // in it. By the time the reference returns, onCreate and onEnable may have run.
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *c;
  attachComponent(std::move(c));
  return ref;
}

template <class T>
T* SceneObject::getComponent() const {
  const std::type_info* type = &typeid(T);
  for (const TypeLookup& l : lookups_)
    if (l.type == type) return static_cast<T*>(l.found);
  T* found = nullptr;
  for (auto& c : components_)
    if (!c->destroyed())
      if ((found = dynamic_cast<T*>(c.get()))) break;
  // The pointer is stored as T* turned into void*, so it may only be cast back to the same T;
  // under multiple inheritance another type could need a different address.
  lookups_.push_back({type, static_cast<void*>(found)});
  return found;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (!c->destroyed())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
  // Inactivity passes down the tree, so an inactive object ends the search for its whole branch.
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (auto& ch : children_)
    if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* t : getComponents<T>()) out.push_back(t);
  for (auto& ch : children_)
    for (T* t : ch->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* SceneObject::getComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (T* t = o->getComponent<T>()) return t;
  return nullptr;
}

}  // namespace eng
