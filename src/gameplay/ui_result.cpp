/*
 * Builds the result dialog from code and fills it once it starts. ShowFor first makes sure that a
 * menu manager exists and that it holds a usable template for this dialog, and only then calls
 * Show. The template wires the coin text and close button into the component; onStart then reads
 * the day's coins from the game controller and attaches the click.
 */
#include "gameplay/ui_result.h"

#include <algorithm>
#include <string>
#include <typeindex>

#include "gameplay/game_manager.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "ui/menu_manager.h"

namespace cc {

eng::Template UIResult::MakeTemplate() {
  return {"UIResult", [](eng::SceneObject& root) {
            eng::World& w = root.world();
            eng::SceneObject& canvasObject = w.createObject("Canvas", &root);
            canvasObject.addComponent<eng::Canvas>();
            eng::SceneObject& panel = w.createObject("Panel", &canvasObject);
            eng::RectTransform::ensure(panel).setSize({600, 700});
            panel.addComponent<eng::Image>();
            eng::SceneObject& coins = w.createObject("txtCoin", &panel);
            eng::RectTransform& coinsRect = eng::RectTransform::ensure(coins);
            coinsRect.setSize({400, 120});
            coinsRect.setAnchoredPosition({0, 100});
            eng::Text& text = coins.addComponent<eng::Text>();
            text.setFontSize(72);
            eng::SceneObject& close = w.createObject("btnClose", &panel);
            eng::RectTransform& closeRect = eng::RectTransform::ensure(close);
            closeRect.setSize({240, 120});
            closeRect.setAnchoredPosition({0, -220});
            close.addComponent<eng::Image>();
            eng::Button& button = close.addComponent<eng::Button>();
            // Added after its children, so the panel, text and button it is given already exist.
            UIResult& dialog = root.addComponent<UIResult>();
            dialog.Cancelable = false;
            dialog.ObjAnim = &panel;
            dialog.coinText = &text;
            dialog.btnClose = &button;
          }};
}

void UIResult::ShowFor(eng::World& w) {
  MenuManager* menus = MenuManager::Instance();
  if (!menus) menus = &w.createObject("MenuManager").addComponent<MenuManager>();
  // An entry of this type with an empty template does not count, so a usable one is still added in
  // that case.
  const bool known = std::any_of(menus->dialogPrefabs.begin(), menus->dialogPrefabs.end(), [](const UiPrefab& p) {
    return p.type == std::type_index(typeid(UIResult)) && p.tmpl;
  });
  if (!known) menus->AddDialogPrefab<UIResult>(MakeTemplate());
  Show();
}

void UIResult::onStart() {
  GameManager* gm = GameManager::Instance();
  // Without a controller the screen still opens and shows 0.
  const int coins = gm ? gm->earnCoin : 0;
  if (coinText) coinText->setText(std::to_string(coins));
  const eng::Ref<UIResult> self(this);
  if (btnClose)
    btnClose->setListener(*this, [self] {
      if (self) self->OnClose();
    });
  eng::logInfo("result screen: " + std::to_string(coins) + " coins");
  // Comes last, when the text and the click handler are already in place.
  if (gm) gm->FireMoment("result");
}

// Claiming, saving the day and leaving the scene come with the full result screen.
void UIResult::OnClose() { eng::logInfo("result screen closed"); }

}  // namespace cc
