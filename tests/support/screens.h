#pragma once
// Test screens: dialogs and menus that record the manager's calls, and templates that build them
// the way the game's screens are built (a canvas, a panel the animations scale, a close button).
#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"
#include "ui/dialog.h"
#include "ui/menu.h"

namespace cc::test {

// Visibility calls, in the order they came.
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

template <class T>
struct RecordingDialog : Dialog<T> {
  eng::Ref<eng::Button> closeButton;
  void OnDialogBecameVisible() override { Calls().push_back(eng::typeName<T>() + " visible"); }

 protected:
  // As the game's screens do: one handler per button, bound when the screen starts.
  void onStart() override {
    if (eng::Button* b = closeButton.get()) b->setListener(*this, [] { T::Hide(); });
  }
};

template <class T>
struct RecordingMenu : SimpleMenu<T> {
  void OnMenuBecameVisible() override { Calls().push_back(eng::typeName<T>() + " visible"); }
  void OnMenuBecameInvisible() override { Calls().push_back(eng::typeName<T>() + " invisible"); }
};

struct DialogLook {
  bool cancelable = true;
  bool animated = true;    // has an ObjAnim
  bool rootCanvas = true;  // the canvas on the dialog's own object, else on a child
  bool destroyWhenClosed = true;
};

template <class T>
eng::Template DialogTemplate(DialogLook look = {}) {
  return {eng::typeName<T>(), [look](eng::SceneObject& root) {
            eng::World& w = root.world();
            eng::SceneObject& canvasObject = look.rootCanvas ? root : w.createObject("Canvas", &root);
            canvasObject.addComponent<eng::Canvas>();
            eng::SceneObject& panel = w.createObject("Panel", &canvasObject);
            eng::RectTransform::ensure(panel).setSize({560, 700});
            panel.addComponent<eng::Image>();
            eng::SceneObject& close = w.createObject("Close", &panel);
            eng::RectTransform& closeRect = eng::RectTransform::ensure(close);
            closeRect.setSize({120, 120});
            closeRect.setAnchoredPosition({0, -250});
            close.addComponent<eng::Image>();
            eng::Button& button = close.addComponent<eng::Button>();
            T& dialog = root.addComponent<T>();
            dialog.Cancelable = look.cancelable;
            dialog.DestroyWhenClosed = look.destroyWhenClosed;
            if (look.animated) dialog.ObjAnim = &panel;
            dialog.closeButton = &button;
          }};
}

struct MenuLook {
  bool disableMenusUnderneath = true;
  bool destroyWhenClosed = true;
};

template <class T>
eng::Template MenuTemplate(MenuLook look = {}) {
  return {eng::typeName<T>(), [look](eng::SceneObject& root) {
            root.addComponent<eng::Canvas>();
            T& menu = root.addComponent<T>();
            menu.DisableMenusUnderneath = look.disableMenusUnderneath;
            menu.DestroyWhenClosed = look.destroyWhenClosed;
          }};
}

}  // namespace cc::test
