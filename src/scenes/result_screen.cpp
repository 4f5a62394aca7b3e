// The result screen as the game scene's menu manager builds it: the photo of the finished case,
// the coins it earned, the claim (an ad pays twice that again) and the way home.
#include "scenes/result_screen.h"

#include "content/content.h"
#include "content/textures.h"
#include "daychoice/player_coin_controller.h"
#include "daychoice/ui_reciver_item.h"
#include "daychoice/ui_result.h"
#include "gameplay/capture_screen_shot.h"
#include "platform/ui/canvas.h"
#include "scenes/ui_builders.h"
#include "ui/canvas_scalers.h"
#include "ui/show_toas.h"

namespace cc {

using namespace build;
using eng::Color;
using eng::SceneObject;
using eng::Vec2;

namespace {

// A coin picture followed by a number.
eng::Text& CoinAmount(eng::World& w, SceneObject& parent, const std::string& name, const eng::Resources& r, Vec2 at,
                      float size, Color ink) {
  eng::RectTransform& row = Ui(w, name + "Row", parent, {size * 4.5f, size * 1.3f}, at);
  Picture(Ui(w, name + "Icon", row.object(), {size, size}, {-size * 1.4f, 0}).object(), FindUi(r, "coin"));
  eng::Text& t = Label(w, row.object(), name, "0", size, ink, {size * 3, size * 1.3f}, {size * 0.5f, 0});
  t.setAlignment(eng::TextAlign::Left);
  return t;
}

// The number of coin pictures each payment flies.
constexpr int kFlyingCoins = 10;

}  // namespace

eng::Template ResultScreenTemplate(const eng::Resources& r) {
  return {
      "UIResult", [&r](SceneObject& root) {
        eng::World& w = root.world();
        // The canvas is the dialog's own object, so the menu manager draws it above the HUD.
        SceneObject& canvasObject = root;
        canvasObject.addComponent<eng::Canvas>();
        // The dimmed backdrop is laid out at the reference size and grown to cover any screen shape.
        eng::RectTransform& backdrop = Ui(w, "Backdrop", canvasObject, eng::kReferenceResolution);
        Picture(backdrop.object(), nullptr, Alpha(palette::kInk, 0.55f), true);
        backdrop.object().addComponent<BgGameCanvas>().IsUseMaxSize = true;

        eng::RectTransform& panel = Ui(w, "Panel", canvasObject, {660, 1100});
        Picture(panel.object(), FindUi(r, "panel"));
        SceneObject& p = panel.object();
        // Below the panel picture's white rim (6% of its size), between it and the coin counter.
        Label(w, p, "ResultTitle", "Case finished!", 52, palette::kInk, {560, 64}, {0, 452});

        // The player's coins, counting up as the reward lands.
        eng::RectTransform& counterBox = Ui(w, "coinCounter", p, {300, 68}, {0, 386});
        Picture(counterBox.object(), FindUi(r, "panel_item"));
        eng::RectTransform& counterIcon = Ui(w, "coinCounterIcon", counterBox.object(), {64, 64}, {-100, 0});
        Picture(counterIcon.object(), FindUi(r, "coin"));
        eng::Text& total = Label(w, counterBox.object(), "txtPlayerCoin", "0", 48, palette::kInk, {170, 58}, {36, 0});
        auto& counter = counterBox.object().addComponent<PlayerCoinController>();
        counter._playerCoin = &total;

        // The photo: the strap frame is taller, so a dangling strap fits.
        eng::RectTransform& frame = Ui(w, "photoFrame", p, {440, 590}, {0, 55});
        // On the photo's own backdrop, so a photo with a clear backdrop shows its white case too.
        Picture(frame.object(), FindUi(r, photo::kPhotoBackdrop));
        eng::Image& noStrap = Picture(Ui(w, "targetImageNoStrap", frame.object(), {400, 533}).object(), nullptr,
                                      Alpha(palette::kWhite, 0));
        noStrap.setPreserveAspect(true);
        eng::Image& strap =
            Picture(Ui(w, "targetImage", frame.object(), {420, 570}).object(), nullptr, Alpha(palette::kWhite, 0));
        strap.setPreserveAspect(true);

        eng::Text& earn = CoinAmount(w, p, "txtCoinEarn", r, {0, -265}, 60, palette::kInk);

        eng::Button& claim =
            LabelledButton(w, p, "btnClaim", FindUi(r, "button_yellow"), "", {440, 116}, {0, -368}, 40);
        Picture(Ui(w, "claimAdBadge", claim.object(), {70, 48}, {-160, 0}).object(), FindUi(r, "badge_ads"));
        eng::Text& earnX2 = CoinAmount(w, claim.object(), "txtCoinEarnX2", r, {20, 0}, 50, palette::kWhite);
        eng::Button& close =
            LabelledButton(w, p, "btnClose", FindUi(r, "button_blue"), "No, thanks", {300, 92}, {0, -472}, 36);

        eng::RectTransform& toastBox = Ui(w, "toast", canvasObject, {560, 96}, {0, -420});
        Picture(toastBox.object(), FindUi(r, "panel_item"));
        eng::Text& toastText = Label(w, toastBox.object(), "toastText", "", 38, palette::kInk, {540, 90});
        toastBox.object().setActive(false);
        auto& toast = p.addComponent<ShowToas>();
        toast.rectToas = &toastBox;
        toast.txt = &toastText;

        UIReciverItem& coins = MakeCoinLayer(canvasObject, counterIcon.object(), kFlyingCoins);
        // Coins the size of the reward's own coin picture, which they leave from: a bigger coin
        // would reach over the photo's lower edge already where it comes up.
        for (eng::SceneObject* coin : coins.object().children())
          coin->getComponent<eng::RectTransform>()->setSize({64, 64});
        // The coins come from below the photo and land on the counter above it: they go round
        // the photo's right side, so it stays in view while they fly.
        coins.via = {&Ui(w, "coinPathLow", frame.object(), {1, 1}, {55, -25}, {1, 0}).object(),
                     &Ui(w, "coinPathHigh", frame.object(), {1, 1}, {55, 45}, {1, 1}).object()};

        auto& capture = root.addComponent<CaptureScreenShot>();
        capture.renderTexture = eng::Texture::create(540, 720);
        capture.targetImage = &strap;
        capture.targetImageNoStrap = &noStrap;

        UIResult& dialog = root.addComponent<UIResult>();
        dialog.Cancelable = false;
        dialog.ObjAnim = &p;
        dialog.playerCoinController = &counter;
        dialog.btnClaim = &claim;
        dialog.btnClose = &close;
        dialog.uIReciverItem = &coins;
        dialog._coinNormal = &earn.object();
        dialog._coinX2 = &claim.object();
        dialog._coinEarn = &earn;
        dialog._coinEarnX2 = &earnX2;
        dialog.toast = &toast;
      }};
}

}  // namespace cc
