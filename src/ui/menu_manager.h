#pragma once
// The scene's menu manager: builds menus and dialogs from their templates, keeps the stack of
// open menus and the list of open dialogs, orders their canvases, and hands them the back key.
//
// A scene that shows dialogs holds one manager, with the templates registered by screen type:
//
//   auto& menus = root.addComponent<cc::MenuManager>();
//   menus.AddDialogPrefab<UIResult>(resultTemplate);  // an eng::Template that adds a UIResult
//
// after which `UIResult::Show()` opens it. Screens are built as children of the manager's object.
//
// Ownership: the manager owns nothing but its lists of weak handles; a screen destroyed by any
// means drops out of them. `MenuManager::Instance()` follows the newest live manager.
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "foundation/singleton.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "ui/menu_types.h"

namespace cc {

// A template registered for one screen type.
struct UiPrefab {
  std::type_index type = typeid(void);
  eng::Template tmpl;

  template <class T>
  static UiPrefab Of(eng::Template t) {
    return UiPrefab{std::type_index(typeid(T)), std::move(t)};
  }
};

class MenuManager : public StaticInstance<MenuManager> {
 public:
  // Opened as the first menu when the manager is created (optional).
  eng::Template mainMenu;
  // Searched in order for the first non-empty entry of exactly the screen's type.
  std::vector<UiPrefab> menuPrefabs;
  std::vector<UiPrefab> dialogPrefabs;

  template <class T>
  void AddMenuPrefab(eng::Template t) {
    static_assert(std::is_base_of_v<Menu<T>, T>, "a menu type derives from cc::Menu<itself>");
    menuPrefabs.push_back(UiPrefab::Of<T>(std::move(t)));
  }
  template <class T>
  void AddDialogPrefab(eng::Template t) {
    static_assert(std::is_base_of_v<Dialog<T>, T>, "a dialog type derives from cc::Dialog<itself>");
    dialogPrefabs.push_back(UiPrefab::Of<T>(std::move(t)));
  }

  // Open menus, the top last; open dialogs in opening order.
  const std::vector<eng::Ref<Menu<>>>& menuStack() const { return menuStack_; }
  const std::vector<eng::Ref<Dialog<>>>& dialogs() const { return dialogs_; }
  bool IsOpen(const Dialog<>& dialog) const;

  void OpenMenu(Menu<>& instance);
  // Closes `menu` when it is the top of the stack; otherwise logs why not and changes nothing.
  void CloseMenu(Menu<>& menu);
  void CloseTopMenu();
  void OpenDialog(Dialog<>& instance);
  // Nothing when `instance` is not listed.
  void CloseDialog(Dialog<>* instance);

  // The screen built from T's template under this manager; null (after the missing-template
  // message) when T has no template.
  template <class T>
  T* CreateInstance() {
    return Build<T, Menu<T>>(GetPrefab<T>());
  }
  template <class T>
  T* CreateDialog() {
    return Build<T, Dialog<T>>(GetDialogPrefab<T>());
  }
  template <class T>
  const eng::Template* GetPrefab() const {
    return FindPrefab(menuPrefabs, typeid(T), eng::typeName<T>());
  }
  template <class T>
  const eng::Template* GetDialogPrefab() const {
    return FindPrefab(dialogPrefabs, typeid(T), eng::typeName<T>());
  }

 protected:
  void onInstanceCreate() override;
  void onFrame() override;

 private:
  using CanvasReader = eng::Canvas* (*)(const eng::Component*);

  static const eng::Template* FindPrefab(const std::vector<UiPrefab>& prefabs, std::type_index type,
                                         const std::string& typeName);
  template <class T, class Screen>
  T* Build(const eng::Template* prefab);

  void BackPressed();
  void Prune();
  Menu<>* TopMenu() const;
  // The dialog drawn above the reference (the top menu, or else the first open dialog): the last
  // listed one whose canvas order is greater.
  Dialog<>* CoveringDialog(const Menu<>* top, CanvasReader canvasOf) const;
  // The dialog drawn in front of the others: the highest canvas order, the last opened of equals.
  Dialog<>* FrontDialog() const;
  // From the top down, down to and including the first menu that hides the ones below it
  // (`keep` is left as it is).
  void SetMenusActiveFromTop(bool active, const Menu<>* keep = nullptr);

  std::vector<eng::Ref<Menu<>>> menuStack_;
  std::vector<eng::Ref<Dialog<>>> dialogs_;
};

template <class T, class Screen>
T* MenuManager::Build(const eng::Template* prefab) {
  if (!prefab) return nullptr;
  // A copy: building may register more templates.
  const eng::Template tmpl = *prefab;
  eng::SceneObject& built = world().instantiate(tmpl, &object());
  T* instance = Screen::Instance();
  if (!instance || !instance->object().isChildOf(built)) {
    eng::logError("the template \"" + tmpl.name + "\" builds no " + eng::typeName<T>());
    built.destroy();
    return nullptr;
  }
  return instance;
}

}  // namespace cc
