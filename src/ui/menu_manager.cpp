#include "ui/menu_manager.h"

#include <algorithm>

#include "platform/core/input.h"

namespace cc {
namespace {

// Menu-side steps (opening a menu, closing the top menu, the back key) read the canvas on the
// screen's own object; dialog-side steps read the first canvas in its tree.
eng::Canvas* OwnCanvas(const eng::Component* screen) {
  return screen ? screen->object().getComponent<eng::Canvas>() : nullptr;
}
eng::Canvas* TreeCanvas(const eng::Component* screen) {
  return screen ? screen->object().getComponentInChildren<eng::Canvas>(true) : nullptr;
}

// A reference without a canvas stands at 0, the order every opened screen is placed above.
int OrderOf(const eng::Canvas* canvas) { return canvas ? canvas->sortingOrder() : 0; }

template <class T>
bool Contains(const std::vector<eng::Ref<T>>& list, const T& item) {
  return std::any_of(list.begin(), list.end(), [&](const eng::Ref<T>& r) { return r.sameAs(&item); });
}

}  // namespace

const eng::Template* MenuManager::FindPrefab(const std::vector<UiPrefab>& prefabs, std::type_index type,
                                             const std::string& typeName) {
  for (const UiPrefab& p : prefabs)
    if (p.tmpl && p.type == type) return &p.tmpl;
  eng::logException("Prefab not found for type " + typeName);
  return nullptr;
}

void MenuManager::onInstanceCreate() {
  if (!mainMenu) return;
  eng::SceneObject& built = world().instantiate(mainMenu, &object());
  if (Menu<>* menu = built.getComponent<Menu<>>())
    OpenMenu(*menu);
  else
    eng::logError("the main menu template \"" + mainMenu.name + "\" builds no menu");
}

void MenuManager::onFrame() {
  const eng::Input* input = world().system<eng::Input>();
  if (input && input->backKeyWentUp()) BackPressed();
}

bool MenuManager::IsOpen(const Dialog<>& dialog) const { return Contains(dialogs_, dialog); }

void MenuManager::Prune() {
  std::erase_if(menuStack_, [](const eng::Ref<Menu<>>& m) { return !m; });
  std::erase_if(dialogs_, [](const eng::Ref<Dialog<>>& d) { return !d; });
}

Menu<>* MenuManager::TopMenu() const { return menuStack_.empty() ? nullptr : menuStack_.back().get(); }

Dialog<>* MenuManager::CoveringDialog(const Menu<>* top, CanvasReader canvasOf) const {
  if (dialogs_.empty()) return nullptr;
  const int reference = top ? OrderOf(canvasOf(top)) : OrderOf(canvasOf(dialogs_.front().get()));
  Dialog<>* covering = nullptr;
  for (const auto& ref : dialogs_) {
    Dialog<>* d = ref.get();
    if (!d) continue;
    // The reference is not raised: the last dialog above it wins, not the highest.
    if (const eng::Canvas* c = canvasOf(d); c && c->sortingOrder() > reference) covering = d;
  }
  return covering;
}

void MenuManager::SetMenusActiveFromTop(bool active, const Menu<>* keep) {
  // A copy: activation call-backs may open or close screens.
  const auto stack = menuStack_;
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    Menu<>* m = it->get();
    if (!m) continue;
    if (m != keep) m->object().setActive(active);
    if (m->DisableMenusUnderneath) break;
  }
}

void MenuManager::OpenMenu(Menu<>& instance) {
  Prune();
  const eng::Ref<Menu<>> opened(instance);
  int top = 0;
  for (const auto& d : dialogs_)
    if (const eng::Canvas* c = OwnCanvas(d.get())) top = std::max(top, c->sortingOrder());
  if (!menuStack_.empty()) {
    // A menu opened again while it is on the stack is not hidden by its own opening.
    if (instance.DisableMenusUnderneath) SetMenusActiveFromTop(false, &instance);
    if (const eng::Canvas* c = OwnCanvas(TopMenu()); c && c->sortingOrder() > top) top = c->sortingOrder();
  }
  if (!opened) return;
  if (eng::Canvas* c = OwnCanvas(&instance)) c->setSortingOrder(top + 1);
  if (Menu<>* below = TopMenu(); below && below != &instance) below->OnMenuBecameInvisible();
  if (!opened) return;
  instance.OnMenuBecameVisible();
  if (!opened) return;
  if (!Contains(menuStack_, instance)) menuStack_.emplace_back(&instance);
  eng::logInfo("OpenMenu: " + instance.object().name());
}

void MenuManager::CloseMenu(Menu<>& menu) {
  Prune();
  const std::string type = eng::readableTypeName(typeid(menu));
  if (menuStack_.empty()) {
    eng::logError(type + " cannot be closed because menu stack is empty");
    return;
  }
  if (!menuStack_.back().sameAs(&menu)) {
    eng::logError(type + " cannot be closed because it is not on top of stack");
    return;
  }
  CloseTopMenu();
}

void MenuManager::CloseTopMenu() {
  Prune();
  if (menuStack_.empty()) return;
  Menu<>* closed = menuStack_.back().get();  // alive: just pruned
  menuStack_.pop_back();
  if (closed->DestroyWhenClosed)
    closed->object().destroy();
  else
    closed->object().setActive(false);
  Prune();

  Menu<>* top = TopMenu();
  if (dialogs_.empty()) {
    if (top) top->OnMenuBecameVisible();
    SetMenusActiveFromTop(true);
    return;
  }
  if (Dialog<>* covering = CoveringDialog(top, OwnCanvas)) {
    covering->object().setActive(true);
    covering->OnDialogBecameVisible();
    return;
  }
  if (top) {
    const eng::Ref<Menu<>> keep(top);
    SetMenusActiveFromTop(true);
    if (keep) top->OnMenuBecameVisible();
  }
}

void MenuManager::OpenDialog(Dialog<>& instance) {
  Prune();
  const eng::Ref<Dialog<>> opened(instance);
  int top = 0;
  for (const auto& d : dialogs_)
    if (const eng::Canvas* c = TreeCanvas(d.get())) top = std::max(top, c->sortingOrder());
  if (const eng::Canvas* c = TreeCanvas(TopMenu()); c && c->sortingOrder() > top) top = c->sortingOrder();
  if (eng::Canvas* c = TreeCanvas(&instance)) c->setSortingOrder(top + 1);
  if (!Contains(dialogs_, instance)) dialogs_.emplace_back(&instance);
  if (Menu<>* menu = TopMenu()) menu->OnMenuBecameInvisible();
  if (opened) instance.OnDialogBecameVisible();
}

void MenuManager::CloseDialog(Dialog<>* instance) {
  Prune();
  if (!instance) return;
  const auto it =
      std::find_if(dialogs_.begin(), dialogs_.end(), [&](const eng::Ref<Dialog<>>& d) { return d.sameAs(instance); });
  if (it == dialogs_.end()) return;
  dialogs_.erase(it);
  if (instance->DestroyWhenClosed)
    instance->object().destroy();
  else
    instance->object().setActive(false);
  Prune();

  Menu<>* top = TopMenu();
  if (!top && dialogs_.empty()) return;
  Dialog<>* covering = CoveringDialog(top, TreeCanvas);
  if (covering) {
    // A covering dialog keeps the menus hidden, even when it is inactive itself.
    if (covering->object().activeInHierarchy()) covering->OnDialogBecameVisible();
    return;
  }
  if (top) {
    const eng::Ref<Menu<>> keep(top);
    SetMenusActiveFromTop(true);
    if (keep) top->OnMenuBecameVisible();
  }
}

Dialog<>* MenuManager::FrontDialog() const {
  Dialog<>* front = nullptr;
  int frontOrder = 0;
  for (const auto& ref : dialogs_) {
    Dialog<>* d = ref.get();
    const eng::Canvas* c = TreeCanvas(d);
    if (!c) continue;
    if (!front || c->sortingOrder() >= frontOrder) {
      front = d;
      frontOrder = c->sortingOrder();
    }
  }
  return front;
}

void MenuManager::BackPressed() {
  Prune();
  Menu<>* top = TopMenu();
  Dialog<>* covering = nullptr;
  if (!dialogs_.empty()) {
    // Under no menu, measuring the dialogs against the first one (as over a menu) would give
    // the key to none of them, as they all stand at one order: the dialog in front takes it.
    covering = top ? CoveringDialog(top, OwnCanvas) : FrontDialog();
    if (covering) top = nullptr;
  }
  const eng::Ref<Dialog<>> dialog(covering);
  if (top) top->OnBackPressed();
  if (Dialog<>* d = dialog.get()) d->OnBackPressed();
}

}  // namespace cc
