// The scripted player on the game scene, in-process: on the sticker step it puts a sticker on
// the case and a 3D icon from the icons' panel, and on the keychain step a keychain, all through
// the panel buttons and presses on the case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/scripted_player.h"
#include "gameplay/game_manager_paint3d.h"
#include "gameplay/phone_controller.h"
#include "support/catalogue.h"
#include "support/game_scene_world.h"

namespace app {
namespace {

using cc::GameAction;
using cc::test::GameSceneWorld;

std::shared_ptr<const cc::Catalogue> WithModeZero(std::vector<GameAction> steps) {
  auto c = std::make_shared<cc::Catalogue>(*cc::test::ShippedCatalogue());
  c->modeData.listModes.at(0).actionList = std::move(steps);
  return c;
}

// Case texels within `tolerance` of `colour` on every channel.
int TexelsLike(const eng::Texture& t, eng::Rgba8 colour, int tolerance) {
  int n = 0;
  for (eng::Rgba8 p : t.texels())
    if (std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
        std::abs(p.b - colour.b) <= tolerance)
      ++n;
  return n;
}

TEST(ScriptedDecoration, TheStickerStepGetsASticker3DIconAndTheKeychainStepAKeychain) {
  cc::DataPlayer record = GameSceneWorld::Day(1);
  record.isChooseKeyChaim = true;
  GameSceneWorld g(record, WithModeZero({GameAction::SecondaryAction, GameAction::Drying}));
  ASSERT_TRUE(g.waitFor("step:0"));
  cc::GameManager& gm = g.gm();
  const eng::Texture& paint = *gm.GetPhoneController()->_phonePaintMeshTexture->texture();
  const size_t iconsBefore = gm.GetPhoneController()->_3DPos->childCount();

  ScriptedPlayer p(g.w, g.engine.input, 1, 300);
  addKnownScreens(p);
  int stickerTexels = -1;
  size_t icons = 0;
  bool keychain = false;
  const auto& first = cc::test::ShippedCatalogue()->stickerData.listStickers.front();
  const auto picture = cc::FindTexture(g.w.resources(), first.sticker);
  ASSERT_TRUE(picture);
  const eng::Rgba8 middle = picture->texel(picture->width() / 2, picture->height() / 2);
  for (double t = 0; t < 300 && p.status() == PlayerStatus::Playing && !gm.IsDayEnding(); t += GameSceneWorld::kFrame) {
    p.beforeFrame();
    g.frame();
    p.afterFrame();
    // What the case carries as the sticker step ends.
    if (stickerTexels < 0 && gm.CurrentAction() == 1) {
      stickerTexels = TexelsLike(paint, middle, 24);
      icons = gm.GetPhoneController()->_3DPos->childCount() - iconsBefore;
    }
    if (gm.KeyChaimObj()) keychain = true;
  }
  EXPECT_GT(stickerTexels, 100) << "the first sticker's picture is in the case's paint";
  EXPECT_EQ(icons, 1u) << "the first 3D icon is on the case";
  EXPECT_TRUE(keychain);
  EXPECT_TRUE(gm.KeyChaimObj()) << "and it stayed on the case when let go";
  EXPECT_TRUE(gm.IsDayEnding());
}

}  // namespace
}  // namespace app
