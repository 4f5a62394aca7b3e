#pragma once
// Popup dialogs. Every popup derives from Dialog<itself> and is opened and closed through the
// static Show() / Hide() (or Open() / Close()):
//
//   class UIShop : public cc::Dialog<UIShop> { ... };
//   UIShop::Show();
//
// Opening builds the dialog from its template on first use (or shows the one there is), lists it
// with the manager, draws it above everything and scales it in; closing scales it out and then
// destroys it (or only deactivates it when DestroyWhenClosed is off). The animations run on real
// time, so they also play while the game is paused for an ad.
#include <functional>

#include "platform/ui/canvas.h"
#include "ui/menu_manager.h"

namespace cc {

// The dialogs' show and hide animations.
struct DialogExtension {
  // Full alpha, then ObjAnim pops in from 0 (over, under, settle), then `finish`.
  static void Show(Dialog<>& dialog, std::function<void()> finish);
  // ObjAnim swells a little and shrinks to 0, then `finish`.
  static void Hide(Dialog<>& dialog, std::function<void()> finish);
  // The dialog's object and its canvas group (added when missing).
  static void GetComponent(Dialog<>& dialog, eng::SceneObject*& transform, eng::CanvasGroup*& fade);
};

template <class T>
class Dialog : public detail::RegisteredScreen<T, Dialog<void>> {
  using Registered = detail::RegisteredScreen<T, Dialog<void>>;

 public:
  static void Open() {
    MenuManager* manager = MenuManager::Instance();
    if (!manager) {
      eng::logError(eng::typeName<T>() + " cannot open: no MenuManager in the scene");
      return;
    }
    T* instance = Registered::ShownOr([manager] { return manager->template CreateDialog<T>(); });
    if (!instance) return;
    const eng::Ref<T> opened(instance);
    manager->OpenDialog(*instance);
    if (!opened) return;
    instance->ChangCameraForCanvas();
    DialogExtension::Show(*instance, nullptr);
  }

  // Scales the dialog out, then closes whichever instance of T is live when the animation ends.
  static void Close() {
    T* instance = Registered::Instance();
    if (!instance) return;
    DialogExtension::Hide(*instance, CloseWhenHidden());
  }

  static void Show() { Open(); }
  static void Hide() { Close(); }

  void OnBackPressed() override {
    if (this->Cancelable) Close();
  }
  void OnDialogBecameVisible() override {}

 protected:
  Dialog() = default;

 private:
  // One finish action for the whole class; it looks the instance up when it runs, so it never
  // reaches a dialog or a manager that is gone.
  static const std::function<void()>& CloseWhenHidden() {
    static const std::function<void()> finish = [] {
      if (MenuManager* manager = MenuManager::Instance()) manager->CloseDialog(Registered::Instance());
    };
    return finish;
  }
};

}  // namespace cc
