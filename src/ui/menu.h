#pragma once
// Full-screen menus on the manager's stack. A menu class derives from Menu<itself>:
//
//   class MainMenu : public cc::SimpleMenu<MainMenu> {};
//   MainMenu::Show();
#include "ui/menu_manager.h"

namespace cc {

template <class T>
class Menu : public detail::RegisteredScreen<T, Menu<void>> {
  using Registered = detail::RegisteredScreen<T, Menu<void>>;

 public:
  // Builds the menu on first use (or shows the one there is) and puts it on top of the stack.
  static void Open() {
    MenuManager* manager = MenuManager::Instance();
    if (!manager) {
      eng::logError(eng::typeName<T>() + " cannot open: no MenuManager in the scene");
      return;
    }
    T* instance = Registered::ShownOr([manager] { return manager->template CreateInstance<T>(); });
    if (!instance) return;
    manager->OpenMenu(*instance);
  }

  static void Close() {
    T* instance = Registered::Instance();
    if (!instance) return;
    if (MenuManager* manager = MenuManager::Instance()) manager->CloseMenu(*instance);
  }

  void OnBackPressed() override {
    if (this->Cancelable) Close();
  }
  void OnMenuBecameVisible() override {}
  void OnMenuBecameInvisible() override {}

 protected:
  Menu() = default;
};

template <class T>
class SimpleMenu : public Menu<T> {
 public:
  static void Show() { Menu<T>::Open(); }
  static void Hide() { Menu<T>::Close(); }

 protected:
  SimpleMenu() = default;
};

}  // namespace cc
