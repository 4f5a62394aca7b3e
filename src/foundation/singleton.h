#pragma once
// One registered instance per component type, reached as T::Instance().
//
//   class AdsManager : public cc::PersistentSingleton<AdsManager> { ... };
//
// StaticInstance<T>: the newest instance registers itself when it is created.
// Singleton<T>: a second instance, created while one is registered, destroys its own scene
//   object from its creation call-back (so it never starts); the first stays registered.
// PersistentSingleton<T>: the registered instance's scene object also survives scene loads
//   (only a root object can).
// The registered instance is cleared when it is destroyed or when the application quits (which
// also removes every instance's scene object), and its timed routines are stopped then.
//
// The creation, destroy and quit call-backs belong to these bases; a derived class hooks in
// through onInstanceCreate / onInstanceDestroy / onInstanceQuit, which run only for the
// registered instance. The registry is the world's, so it is main-thread only, like the world.
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace cc {

template <class T>
class StaticInstance : public eng::Component {
 public:
  // The registered instance, or null.
  static T* Instance() {
    eng::World* w = eng::World::current();
    return w ? w->instances().template get<T>() : nullptr;
  }

 protected:
  StaticInstance() = default;

  // This instance has just become the registered one (inside its creation call-back).
  virtual void onInstanceCreate() {}
  // The registered instance is being destroyed; Instance() is already clear.
  virtual void onInstanceDestroy() {}
  // The application quits while this is the registered instance; Instance() is already clear.
  virtual void onInstanceQuit() {}

 private:
  // Overridden by the refusing and the persistent kinds.
  virtual bool refusesSecond() const { return false; }
  virtual bool survivesLoads() const { return false; }

  void onCreate() final {
    T* registered = Instance();
    T* self = static_cast<T*>(this);
    if (refusesSecond() && registered && registered != self) {
      object().destroy();
      return;
    }
    // A newer instance takes over from a live older one (StaticInstance only).
    if (registered && registered != self) static_cast<StaticInstance<T>*>(registered)->registered_ = false;
    world().instances().template set<T>(self);
    registered_ = true;
    if (survivesLoads()) world().keepAcrossLoads(object());
    onInstanceCreate();
  }

  void onDestroy() final {
    if (!Release()) return;
    onInstanceDestroy();
  }

  void onAppQuit() final {
    const bool wasRegistered = Release();
    if (wasRegistered) onInstanceQuit();
    object().destroy();
  }

  // Clears the registration when it is this one's; true when it was. (A destroyed instance
  // already reads as absent from the registry, hence the flag.)
  bool Release() {
    if (!registered_) return false;
    registered_ = false;
    stopAllRoutines();
    world().instances().template clear<T>(static_cast<T*>(this));
    return true;
  }

  bool registered_ = false;
};

template <class T>
class Singleton : public StaticInstance<T> {
 public:
  // Shows or hides the registered instance's scene object; nothing when none is registered.
  static void SetActive(bool isActive) {
    if (T* t = StaticInstance<T>::Instance()) t->object().setActive(isActive);
  }

 protected:
  Singleton() = default;

 private:
  bool refusesSecond() const override { return true; }
};

template <class T>
class PersistentSingleton : public Singleton<T> {
 protected:
  PersistentSingleton() = default;

 private:
  bool survivesLoads() const override { return true; }
};

}  // namespace cc
