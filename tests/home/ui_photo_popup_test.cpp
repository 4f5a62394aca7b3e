// The home scene's photo album with pictures kept in a fresh data folder.
#include "home/ui_photo_popup.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "foundation/game_storage.h"
#include "home/ui_shop.h"
#include "platform/core/log.h"
#include "platform/render/texture.h"
#include "support/home_world.h"
#include "support/temp_folder.h"
#include "support/ui_test_world.h"

namespace cc {
namespace {

constexpr eng::Color kCorner{1, 0, 0, 1};  // the lower-left texel, to see the picture the right way up
constexpr eng::Color kBody{0.2f, 0.4f, 1, 1};

// A picture of `width` x `height`, as the result screen keeps it.
std::string Photo(int width, int height) {
  // One odd texel in a plain fill is enough to tell a flipped picture from an upright one, since a
  // flip in either direction moves the marked corner away from (0, 0).
  eng::Texture t(width, height, kBody);
  t.setPixel(0, 0, kCorner);
  return t.encodePng();
}

// Holds a temporary folder and a UI world for one test. Both members are built before the
// constructor's body opens the storage on the folder, and the destructor's body closes the storage
// before the folder member is destroyed, so keep that order when adding members.
struct AlbumRig {
  AlbumRig() {
    GameStorage::Open(dir.path);
    ui.menus->AddDialogPrefab<UIPhotoPopup>(UIPhotoPopup::MakeTemplate());
  }
  ~AlbumRig() { GameStorage::Close(); }

  // Slots count from 0 here. ASSERT_TRUE leaves only this helper when the write fails; the calling
  // test runs on.
  void Keep(int slot, const std::string& bytes) const {
    ASSERT_TRUE(GameStorage::Files()->write(CapturedImageName(slot), bytes));
  }
  // Opens the album and lets it start.
  UIPhotoPopup& Open() {
    UIPhotoPopup::Show();
    UIPhotoPopup* popup = UIPhotoPopup::Instance();
    EXPECT_NE(popup, nullptr);
    // The album fills its image lists once it has run a frame, so pictures have to be kept before
    // this call and the lists read after it.
    ui.frame();
    return *popup;
  }
  // Index k of the result belongs to photoMode_(k+1) and so to slot k. An empty list gives null,
  // which the tests read as a slot without a picture.
  static std::array<eng::Image*, 4> Images(const UIPhotoPopup& p) {
    auto first = [](const std::vector<eng::Ref<eng::Image>>& l) { return l.empty() ? nullptr : l.front().get(); };
    return {first(p.photoMode_1), first(p.photoMode_2), first(p.photoMode_3), first(p.photoMode_4)};
  }
  // Here k counts from 1, unlike the slots: the picture kept for slot 2 sits under photoSlot_3.
  static eng::SceneObject* Frame(const UIPhotoPopup& p, int k) {
    return p.object().findChild("Panel")->findChild("photoSlot_" + std::to_string(k));
  }

  test::TempFolder dir;
  test::UiTestWorld ui;
};

// Compares size, pivot and two opposite texels. The marked corner must still be at (0, 0) and the
// far one must have the body colour; a white tint leaves the picture's own colours unchanged.
void ExpectShows(const eng::Image& image, int width, int height) {
  ASSERT_NE(image.sprite(), nullptr);
  ASSERT_NE(image.sprite()->texture, nullptr);
  EXPECT_EQ(image.sprite()->rect.width, static_cast<float>(width));
  EXPECT_EQ(image.sprite()->rect.height, static_cast<float>(height));
  EXPECT_EQ(image.sprite()->pivot, eng::Vec2(0.5f, 0.5f));
  EXPECT_EQ(image.sprite()->texture->texel(0, 0), eng::toRgba8(kCorner));
  EXPECT_EQ(image.sprite()->texture->texel(width - 1, height - 1), eng::toRgba8(kBody));
  EXPECT_EQ(image.color(), eng::Color::white());
}

TEST(UIPhotoPopup, EachListShowsItsOwnSlotsPictureAndTheEmptySlotsLoseTheirImages) {
  for (int kept = 0; kept < 4; ++kept) {
    SCOPED_TRACE("picture kept for slot " + std::to_string(kept));
    // A new rig on every turn gives an empty folder, so the picture from the previous turn can't
    // fill a second slot.
    AlbumRig r;
    r.Keep(kept, Photo(64 + kept, 48));
    UIPhotoPopup& popup = r.Open();
    const auto images = AlbumRig::Images(popup);
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE("photoMode_" + std::to_string(k + 1));
      if (k == kept) {
        ASSERT_NE(images[static_cast<size_t>(k)], nullptr);
        ExpectShows(*images[static_cast<size_t>(k)], 64 + kept, 48);
      } else {
        EXPECT_EQ(images[static_cast<size_t>(k)], nullptr);
        EXPECT_EQ(AlbumRig::Frame(popup, k + 1)->findChild("photoMode_" + std::to_string(k + 1)), nullptr)
            << "the image's object is gone";
      }
    }
  }
}

TEST(UIPhotoPopup, AllFourPicturesShow) {
  AlbumRig r;
  // The heights run from 30 to 33, so two pictures shown in each other's place fail the size
  // check.
  for (int slot = 0; slot < 4; ++slot) r.Keep(slot, Photo(40, 30 + slot));
  const auto images = AlbumRig::Images(r.Open());
  for (int k = 0; k < 4; ++k) {
    ASSERT_NE(images[static_cast<size_t>(k)], nullptr);
    ExpectShows(*images[static_cast<size_t>(k)], 40, 30 + k);
  }
}

TEST(UIPhotoPopup, AFileThatIsNoPictureCountsAsMissing) {
  const std::string good = Photo(32, 32);
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The cut-off case keeps the first half of a valid PNG's bytes, so it begins like a real picture
  // and fails only further in.
  for (const Case& c : {Case{"text", "not a picture"}, Case{"a cut-off picture", good.substr(0, good.size() / 2)},
                        Case{"an empty file", ""}}) {
    SCOPED_TRACE(c.what);
    AlbumRig r;
    // A good picture beside the bad one shows that a failed load in slot 2 doesn't keep slot 0
    // from showing.
    r.Keep(0, good);
    r.Keep(2, c.bytes);
    // Capturing starts before the album opens, because the warning about slot 2 comes while it
    // loads its pictures.
    eng::LogCapture log;
    const auto images = AlbumRig::Images(r.Open());
    ASSERT_NE(images[0], nullptr);
    ExpectShows(*images[0], 32, 32);
    EXPECT_EQ(images[2], nullptr) << "no noise where a picture should be";
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, CapturedImageName(2)));
    EXPECT_FALSE(log.contains(eng::LogLevel::Warning, CapturedImageName(1))) << "a missing picture is not reported";
  }
}

TEST(UIPhotoPopup, TheCloseButtonClosesTheAlbumAndNothingElseAnswersIt) {
  AlbumRig r;
  r.Keep(0, Photo(16, 16));
  // Show is called directly because Open would run a frame first, and the extra listener has to be
  // on the button before the album starts.
  UIPhotoPopup::Show();
  // The reference turns null when the popup is destroyed, which is what the check after the tap
  // relies on; a raw pointer would dangle there.
  const eng::Ref<UIPhotoPopup> popup(UIPhotoPopup::Instance());
  ASSERT_TRUE(popup);
  int stale = 0;
  popup->btnClose->addListener([&stale] { ++stale; });  // left by whoever set the button up
  r.ui.advance(0.6);
  eng::SceneObject* close = popup->object().findChild("Panel")->findChild("btnClosePhoto");
  ASSERT_NE(close, nullptr);
  // Ties the object found by name to the btnClose field, so the tap below lands on the same button
  // that got the extra listener.
  EXPECT_EQ(close->getComponent<eng::Button>(), popup->btnClose.get());
  r.ui.tap(*close);
  r.ui.advance(0.5);
  EXPECT_FALSE(popup);
  EXPECT_EQ(UIPhotoPopup::Instance(), nullptr);
  EXPECT_TRUE(r.ui.menus->dialogs().empty());
  EXPECT_EQ(stale, 0) << "the album replaced the button's listeners";

  // The same rig is used again, so the picture in slot 0 is still on disk and must show in the
  // second album too.
  UIPhotoPopup::Show();
  r.ui.frame();
  ASSERT_NE(UIPhotoPopup::Instance(), nullptr) << "opens again, built afresh";
  EXPECT_NE(AlbumRig::Images(*UIPhotoPopup::Instance())[0], nullptr);
}

TEST(UIPhotoPopup, DrawsAboveEverythingThroughTheUiCamera) {
  AlbumRig r;
  UIPhotoPopup& popup = r.Open();
  eng::Canvas* canvas = popup.object().getComponent<eng::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->sortingOrder(), 999999);
  EXPECT_EQ(canvas->camera(), r.ui.uiCamera);
}

// Opened from the home screen, the album covers it: a finger anywhere on PLAY or on the coin
// counter (both outside the album's panel) reaches neither while the album is open.
TEST(UIPhotoPopupAtHome, TheHomeScreenBehindTakesNoPress) {
  DataPlayer d;
  d.dayNumber = 4;
  d.canShowDailyReward = true;
  d.isCanClaimDailyReward = false;  // claimed today: the daily reward does not open by itself
  d.lastLogin = DateTime{2026, 3, 5};
  test::HomeSceneWorld h(d, DateTime{2026, 3, 5, 10});
  h.advance(3);  // the character has walked in and the home screen shows its buttons
  // Screen positions are taken while the home screen is uncovered, then pressed once the album
  // lies over them.
  std::vector<eng::Vec2> behind;
  for (const char* name : {"playBtn", "btnCoin"}) {
    const eng::SceneObject* o = h.Find(name);
    ASSERT_NE(o, nullptr) << name;
    const eng::Rect r = o->getComponent<eng::RectTransform>()->rect();
    // Fractions of the object's rect: its centre and three points near its edges, which makes
    // eight presses for the two objects.
    for (eng::Vec2 at : {eng::Vec2(0.5f, 0.5f), eng::Vec2(0.1f, 0.15f), eng::Vec2(0.9f, 0.15f), eng::Vec2(0.5f, 0.1f)})
      behind.push_back(eng::localToScreen(*o, r.pointAt(at)));
  }
  h.Tap("btnPhoto");
  h.advance(1.0);
  ASSERT_NE(UIPhotoPopup::Instance(), nullptr);
  for (eng::Vec2 at : behind) {
    SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
    test::Tap(h.engine.input, at, [&h] { h.frame(); });
    // Gives a screen opened by a stray press time to appear before the checks look for it.
    h.advance(0.5);
    // Checked after every press, since a closed album would leave the remaining points to hit the
    // bare home screen.
    EXPECT_NE(UIPhotoPopup::Instance(), nullptr) << "the album stays open";
    EXPECT_FALSE(h.Shows("btnBack")) << "PLAY was pressed through the album";
    EXPECT_EQ(UIShop::Instance(), nullptr) << "the coin counter was pressed through the album";
  }
}

}  // namespace
}  // namespace cc
