// The daily reward as the home scene's menu manager builds it: a title and the coin counter over
// seven day cards (three rows: days 1-3, 4-6 and the wide day 7), the claim button or, once
// claimed, the countdown to the next day, and the close button.
#include "scenes/daily_dialog.h"

#include <string>

#include "audio/audio.h"
#include "content/content.h"
#include "content/textures.h"
#include "daychoice/player_coin_controller.h"
#include "daychoice/ui_reciver_item.h"
#include "foundation/data_manager.h"
#include "home/ui_daily_reward.h"
#include "platform/ui/canvas.h"
#include "scenes/ui_builders.h"

namespace cc {

using namespace build;
using eng::Color;
using eng::SceneObject;
using eng::Vec2;

namespace {

constexpr int kCards = 7;
constexpr Vec2 kDailyCard{196, 236};
constexpr Vec2 kWideCard{620, 200};
constexpr float kColumnStep = 212;
constexpr float kRowStep = 252;
constexpr float kFirstRowY = 243;
constexpr int kDailyFlyingCoins = 10;

// Card `i`'s place in the grid: three to a row, the seventh alone across the last row.
Vec2 CardAt(int i) {
  if (i == kCards - 1) return {0, kFirstRowY - 2 * kRowStep + 18};
  return {static_cast<float>(i % 3 - 1) * kColumnStep, kFirstRowY - static_cast<float>(i / 3) * kRowStep};
}

DailyRewardItem& Card(eng::World& w, const eng::Resources& r, SceneObject& parent, UIDailyReward& dialog, int i) {
  const bool wide = i == kCards - 1;
  const Vec2 size = wide ? kWideCard : kDailyCard;
  const std::string n = std::to_string(i);
  SceneObject& root = Ui(w, "DailyCard" + n, parent, size, CardAt(i)).object();
  auto& card = root.addComponent<DailyRewardItem>();
  card._uiDaily = &dialog;
  card.normal = FindUi(r, "panel_item");
  card.choose = FindUi(r, "panel_item_selected");

  // The highlight: a warm rim around the due card.
  SceneObject& glow = Ui(w, "DailyGlow" + n, root, size + Vec2(22, 22)).object();
  Picture(glow, FindUi(r, "panel_item_selected"), palette::kCoral);
  glow.setActive(false);
  card._fakeAinim = &glow;

  SceneObject& face = Stretch(w, "DailyCardFace" + n, root).object();
  card.bg = &Picture(face, card.normal, Color::white(), true);
  card._clickClaim = &AddButton(face);

  // "Day N" on a dark ribbon, so both of its colours read.
  eng::RectTransform& ribbon = Ui(w, "DailyRibbon" + n, face, {size.x - 24, 52}, {0, -34}, {0.5f, 1});
  Picture(ribbon.object(), FindUi(r, "panel_item"), palette::kInk);
  card._dayTxt =
      &Label(w, ribbon.object(), "DailyDay" + n, "Day " + std::to_string(i + 1), 36,
             eng::parseHtmlColor(DailyRewardItem::kDayColor).value_or(Color::white()), {(size.x - 24) * 0.86f, 44});

  const DataManager* dm = DataManager::instance();
  const ItemDailyRewardModel* model = dm && dm->dailyRewardData ? dm->dailyRewardData->Find(i) : nullptr;
  const Vec2 iconAt = wide ? Vec2{-120, -22} : Vec2{0, 4};
  eng::RectTransform& icon = Ui(w, "DailyIcon" + n, face, wide ? Vec2{112, 112} : Vec2{104, 104}, iconAt);
  Picture(icon.object(), model ? FindIcon(r, model->thumb) : FindUi(r, "coin")).setPreserveAspect(true);
  card.coinPos = &icon.object();

  const Vec2 coinsAt = wide ? Vec2{90, -22} : Vec2{0, -76};
  eng::RectTransform& coins = Ui(w, "DailyCoins" + n, face, {wide ? 300.f : 180.f, 52}, coinsAt);
  Picture(Ui(w, "DailyCoinIcon" + n, coins.object(), {40, 40}, {-60, 0}).object(), FindUi(r, "coin"));
  card._coinText = &Label(w, coins.object(), "DailyCoinText" + n, "", 38, palette::kInk, {120, 50}, {20, 0});

  // The claimed mark over the picture.
  eng::RectTransform& mark = Ui(w, "DailyClaimed" + n, face, {96, 96}, iconAt + Vec2(40, 10));
  Picture(mark.object(), FindUi(r, "tick")).setPreserveAspect(true);
  mark.object().setActive(false);
  card._chaimObj = &mark.object();
  return card;
}

}  // namespace

eng::Template DailyDialogTemplate(const eng::Resources& r) {
  return {"UIDailyReward", [&r](SceneObject& root) {
            eng::World& w = root.world();
            // The canvas is the dialog's own object, so the menu manager draws it above the home screen.
            root.addComponent<eng::Canvas>();
            // Around the panel, a press closes the dialog.
            eng::Button& closeZone = DimmedCloseZone(w, "btnCloseZoonDaily", root);

            eng::RectTransform& panel = Ui(w, "DailyPanel", root, {680, 1120});
            SceneObject& p = panel.object();
            Picture(p, FindUi(r, "panel"), Color::white(), true);
            Label(w, p, "DailyTitle", "Daily Reward", 52, palette::kInk, {480, 64}, {-30, 461});

            eng::Button& close =
                LabelledButton(w, p, "btnHomeDaily", FindUi(r, "button_pink"), "X", {84, 84}, {280, 492}, 44);

            // The player's coins, counting up as a claim lands.
            const CoinCounterParts coinCounter = CoinCounter(w, r, p, "dailyCoinCounter", "txtDailyCoin", {0, 395});
            PlayerCoinController& counter = coinCounter.counter;

            auto& ver1 = root.addComponent<DailyRewardVer1>();
            UIDailyReward& dialog = root.addComponent<UIDailyReward>();
            for (int i = 0; i < kCards; ++i) dialog.dailyRewardItems.emplace_back(&Card(w, r, p, dialog, i));

            eng::Button& claim =
                LabelledButton(w, p, "btnClaimDaily", FindUi(r, "button_green"), "CLAIM", {360, 110}, {0, -430}, 50);

            // Instead of the claim once it is made: the time to the next day's reward.
            eng::RectTransform& time = Ui(w, "_timeDaily", p, {560, 120}, {0, -430});
            Label(w, time.object(), "DailyNextCaption", "Next reward in", 34, palette::kInk, {520, 44}, {0, 28});
            ver1.countdownText =
                &Label(w, time.object(), "DailyCountdown", "00:00:00", 48, palette::kCoral, {520, 60}, {0, -22});
            time.object().setActive(false);

            UIReciverItem& coins = MakeCoinLayer(root, coinCounter.icon, kDailyFlyingCoins);

            dialog.ObjAnim = &p;
            dialog.btnClaim = &claim;
            dialog.btnHome = &close;
            dialog.btnCloseZoon = &closeZone;
            dialog._time = &time.object();
            dialog._dailyVer1 = &ver1;
            dialog.playerCoinController = &counter;
            dialog._uIReciverItem = &coins;
          }};
}

}  // namespace cc
