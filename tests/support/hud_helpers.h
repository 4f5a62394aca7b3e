#pragma once
// Shared by the HUD, panel and special-item tests: the eleven panels with their catalogue
// lists, what applying an item of each visibly does, and the ads on the sandbox network.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "content/content.h"
#include "daychoice/shops.h"
#include "daychoice/ui_select.h"
#include "daychoice/ui_specal_item.h"
#include "gameplay/game_manager_paint3d.h"
#include "gameplay/phone_controller.h"
#include "home/ui_selec_mode_home.h"
#include "platform/paint/decal.h"
#include "platform/render/material.h"
#include "platform/ui/elements.h"
#include "support/ads_rig.h"
#include "support/game_scene_world.h"

namespace cc::test {

// One panel: where the HUD keeps it, how long its list is and what each entry shows, the
// rewarded-ad placement of its items, and a reading of the case that changes when item i is
// applied (compared before and after).
struct PanelCase {
  std::string name;
  eng::Ref<ShopBase> UIInGamePlay::*field;
  std::function<size_t(const Catalogue&)> count;
  std::function<std::string(const Catalogue&, size_t)> icon;
  std::function<void(Catalogue&, size_t, TypeUnlock)> setUnlock;
  std::string placement;
  // What the case shows of the last choice; applying item i must change it to `expected(i)`.
  std::function<std::string(GameSceneWorld&)> shown;
  std::function<std::string(GameSceneWorld&, const Catalogue&, size_t)> expected;
};

inline std::string ColorText(eng::Color c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}
inline std::string VecText(eng::Vec4 v) {
  return std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z) + "," + std::to_string(v.w);
}

// Children of a mount, as text, so a new one counts.
inline std::string MountCount(GameSceneWorld& g, eng::Ref<eng::SceneObject> PhoneController::*mount) {
  PhoneController* pc = g.gm().GetPhoneController().get();
  return pc && (pc->*mount) ? std::to_string((pc->*mount)->childCount()) : "no mount";
}

#define CC_LIST(member)                                                 \
  [](const Catalogue& c) { return c.member.size(); },                   \
      [](const Catalogue& c, size_t i) { return c.member.at(i).icon; }, \
      [](Catalogue& c, size_t i, TypeUnlock u) { c.member.at(i).typeUnlock = u; }

// The panels whose items change the case or the brush at once (the phone panel has its own
// tests).
inline std::vector<PanelCase> ItemPanels() {
  return {
      {"colour", &UIInGamePlay::_colorShop, CC_LIST(colorData.listColors), "OnChangeColor",
       [](GameSceneWorld& g) { return ColorText(g.gm().wiring.sprayPaint->color); },
       [](GameSceneWorld&, const Catalogue& c, size_t i) { return ColorText(c.colorData.listColors.at(i).color); }},
      {"glitter", &UIInGamePlay::_glitterShop, CC_LIST(gliterColorData.listGlitterColors), "OnChangeColor",
       [](GameSceneWorld& g) { return VecText(g.gm().wiring._materialGlitter->vector("_Color")); },
       [](GameSceneWorld&, const Catalogue& c, size_t i) {
         return VecText(c.gliterColorData.listGlitterColors.at(i).colorValue);
       }},
      {"sticker", &UIInGamePlay::_stickerShop, CC_LIST(stickerData.listStickers), "OnChangeDecal",
       [](GameSceneWorld& g) { return MountCount(g, &PhoneController::_2DPos); },
       [](GameSceneWorld& g, const Catalogue&, size_t) {
         return std::to_string(std::stoi(MountCount(g, &PhoneController::_2DPos)) + 1);
       }},
      {"3D icon", &UIInGamePlay::_deco3DShop, CC_LIST(icon3DData.listIcon3DDatas), "SelectIcon3D",
       [](GameSceneWorld& g) { return MountCount(g, &PhoneController::_3DPos); },
       [](GameSceneWorld& g, const Catalogue&, size_t) {
         return std::to_string(std::stoi(MountCount(g, &PhoneController::_3DPos)) + 1);
       }},
      {"keychain", &UIInGamePlay::_keyChainShop, CC_LIST(keyChamData.listKeyChaims), "SelectKeyChaim",
       [](GameSceneWorld& g) { return g.gm().KeyChaimObj() ? g.gm().KeyChaimObj()->name() : std::string("none"); },
       [](GameSceneWorld& g, const Catalogue& c, size_t i) {
         auto t = FindTemplate(g.w.resources(), c.keyChamData.listKeyChaims.at(i).itemPrefab);
         return t ? t->name : std::string("?");
       }},
      {"strap", &UIInGamePlay::_strapShop, CC_LIST(strapDIYData.listCrosses), "SelectTrap",
       [](GameSceneWorld& g) { return g.gm().TrapObj() ? g.gm().TrapObj()->name() : std::string("none"); },
       [](GameSceneWorld& g, const Catalogue& c, size_t i) {
         auto t = FindTemplate(g.w.resources(), c.strapDIYData.listCrosses.at(i).crossObj);
         return t ? t->name : std::string("?");
       }},
      {"pen", &UIInGamePlay::_penVRShop, CC_LIST(penVRColorData.listColors), "OnChangeColor",
       [](GameSceneWorld& g) { return ColorText(g.gm().wiring.gameManagerPaint3D->paintPenVR->color); },
       [](GameSceneWorld&, const Catalogue& c, size_t i) {
         return ColorText(c.penVRColorData.listColors.at(i).color);
       }},
      {"mix colour", &UIInGamePlay::_mixColorShop, CC_LIST(colorData.listColors), "OnChangeColor",
       [](GameSceneWorld& g) { return std::to_string(g.gm().MixColors().size()); },
       [](GameSceneWorld& g, const Catalogue&, size_t) { return std::to_string(g.gm().MixColors().size() + 1); }},
      {"slime", &UIInGamePlay::_slimeShop, CC_LIST(slimeData.listColors), "OnChangeSlime",
       [](GameSceneWorld& g) { return ColorText(g.gm().wiring.gameManagerPaint3D->paintSlime_1->color); },
       [](GameSceneWorld&, const Catalogue& c, size_t i) { return ColorText(c.slimeData.listColors.at(i).color_1); }},
      {"acrylic", &UIInGamePlay::_acrylyShop, CC_LIST(acrylicData.listAcrylics), "OnChangeAcrylic",
       [](GameSceneWorld& g) { return ColorText(g.gm().wiring.gameManagerPaint3D->acrylics[1]->color); },
       [](GameSceneWorld&, const Catalogue& c, size_t i) {
         return ColorText(c.acrylicData.listAcrylics.at(i).color_1);
       }},
  };
}
#undef CC_LIST

// Puts `panel` on screen as the current one (the others away) and lets it slide in.
inline void ShowPanel(GameSceneWorld& g, const eng::Ref<ShopBase>& panel) {
  UIInGamePlay& hud = g.hud();
  hud.OnHideShop();
  hud.SetStepPanel(panel);
  panel->ShowShop();
  g.advance(0.6);
}

inline eng::SceneObject& ItemButtonAt(const eng::Ref<ShopBase>& panel, size_t i) {
  return *panel->shopContent->child(i);
}
inline UISelectBase& ButtonAt(const eng::Ref<ShopBase>& panel, size_t i) {
  return *ItemButtonAt(panel, i).getComponent<UISelectBase>();
}

// For tests that start a mode on the controller themselves: the mode dialog of days 2 and later
// is closed first, so it does not cover the HUD.
inline void CloseModeDialog(GameSceneWorld& g) {
  UISelecModeHome::Hide();
  g.advance(0.5);
}

// The ads as the boot would have left them, on the sandbox network (support/ads_rig.h): quick
// fills, test ads that run 1 s and close themselves, interstitials paced 15 s.
inline AdsManager& AddAds(GameSceneWorld& g, const AdsRigOptions& o = {}) { return AddAds(g.w, o); }
// Plays on until the ad a tap asked for is over and its answer is in (nothing when none was asked).
inline void SettleAds(GameSceneWorld& g) { EXPECT_TRUE(SettleAds(g.w)) << "the ads never settled"; }

}  // namespace cc::test
