#pragma once
// The two kinds of screen the menu manager stacks: full-screen menus and popup dialogs.
//
// `Menu<>` and `Dialog<>` (the `void` forms) are the bases the manager keeps; every screen
// derives from the generic form with itself as the argument, which gives it a static
// `Instance()`, `Open()` and `Close()` (menu.h, dialog.h):
//
//   class UIShop : public cc::Dialog<UIShop> { ... };
//
// A screen is created from its template by the manager on first use and lives as a child of the
// manager's object; `T::Instance()` reads empty once it is destroyed.
#include <string>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"

namespace cc {

template <class T = void>
class Menu;
template <class T = void>
class Dialog;
class MenuManager;
struct DialogExtension;

// Base of every menu.
template <>
class Menu<void> : public eng::Component {
 public:
  // Closing destroys the menu's object; otherwise it is only deactivated.
  bool DestroyWhenClosed = true;
  // Opening this menu deactivates the menus below it.
  bool DisableMenusUnderneath = true;
  // The back key closes it.
  bool Cancelable = true;

  virtual void OnMenuBecameVisible() = 0;
  virtual void OnMenuBecameInvisible() = 0;
  virtual void OnBackPressed() = 0;

 protected:
  Menu() = default;
};

// Base of every dialog.
template <>
class Dialog<void> : public eng::Component {
 public:
  bool DestroyWhenClosed = true;
  bool Cancelable = true;
  // The part that the show and hide animations scale; without it the dialog opens and closes at once.
  eng::Ref<eng::SceneObject> ObjAnim;

  virtual void OnDialogBecameVisible() = 0;
  virtual void OnBackPressed() = 0;

  // A dialog whose own object carries a canvas is drawn through the UI camera (the object tagged
  // "UICamera", else any camera) at order 999999, above every other canvas.
  void ChangCameraForCanvas();  // "change camera for canvas"
  // The show or hide animation is still running.
  bool Animating() const { return animation_.isActive(); }

 protected:
  Dialog() = default;

 private:
  friend struct DialogExtension;
  // The show or hide animation under way: one at a time, so a hide cannot close a dialog that was
  // opened again while it ran.
  eng::Tween animation_;
};

namespace detail {

// The newest live T is the registered one (in the world's instance registry, like the singleton
// bases); it is cleared when that instance is destroyed. The creation and destroy call-backs
// belong to this base: screens hook in through onInstanceCreate / onInstanceDestroy.
template <class T, class Base>
class RegisteredScreen : public Base {
 public:
  // The live instance, or null.
  static T* Instance() {
    eng::World* w = eng::World::current();
    return w ? w->instances().template get<T>() : nullptr;
  }

 protected:
  RegisteredScreen() = default;

  // The live instance, shown again, or else what `make` builds (null when it builds none).
  template <class Make>
  static T* ShownOr(Make make) {
    T* instance = Instance();
    if (!instance) return make();
    instance->object().setActive(true);
    return instance;
  }

  // Inside the creation call-back, once Instance() is this.
  virtual void onInstanceCreate() {}
  // While the registered instance is destroyed; Instance() is already clear.
  virtual void onInstanceDestroy() {}

 private:
  void onCreate() final {
    T* self = static_cast<T*>(this);
    if (T* older = Instance(); older && older != self) static_cast<RegisteredScreen*>(older)->registered_ = false;
    this->world().instances().template set<T>(self);
    registered_ = true;
    onInstanceCreate();
  }

  void onDestroy() final {
    if (!registered_) return;
    registered_ = false;
    this->world().instances().template clear<T>(static_cast<T*>(this));
    onInstanceDestroy();
  }

  bool registered_ = false;
};

}  // namespace detail
}  // namespace cc
