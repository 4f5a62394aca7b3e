// The home scene as the player meets it: the real "HomeScene" with the shipped content in a
// headless world, the persistent holders the boot scene makes (the catalogue holder and the
// keeper of finished cases), a record of the test's choosing on a fresh data folder, and a bare
// stand-in "DemoCore" that counts how often the game is started. Everything is pressed through
// core Input on the real buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_boot_link.h"
#include "audio/audio.h"
#include "content/content.h"
#include "content/home_content.h"
#include "foundation/catalogue_files.h"
#include "foundation/data_manager.h"
#include "foundation/game_clock.h"
#include "foundation/game_storage.h"
#include "foundation/helper_manager.h"
#include "foundation/sc_static.h"
#include "foundation/scene_names.h"
#include "gameplay/phone_dont_destroy.h"
#include "home/home_manager.h"
#include "home/load_object.h"
#include "home/player_manager.h"
#include "home/ui_daily_reward.h"
#include "home/ui_home_play.h"
#include "home/ui_lucky_spin.h"
#include "home/ui_photo_popup.h"
#include "home/ui_shop.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/core/runner.h"
#include "platform/engine/engine.h"
#include "platform/render/animator.h"
#include "platform/ui/elements.h"
#include "scenes/scenes.h"
#include "support/ads_rig.h"
#include "support/scene_world.h"
#include "support/taps.h"
#include "support/temp_folder.h"
#include "ui/menu_manager.h"

namespace cc {
namespace {

// Drawn once per program: the pictures and templates hold no state of a world.
const eng::Resources& SharedContent() {
  // The initializer of this local static runs on the first call, and later calls return the same
  // object, so the content is drawn once however many HomeWorlds a run builds.
  static const eng::Resources content = [] {
    Catalogue::Install(test::ShippedCatalogue());
    eng::World drawing;
    // The sounds and their index, so the scene's sounds really play.
    eng::loadAssets(drawing.resources(), CASECRAFT_SOURCE_ASSETS);
    RegisterContent(drawing);
    // The lambda returns by value, so the resources are copied out here and outlive the local
    // `drawing` world, which is destroyed on return.
    return drawing.resources();
  }();
  return content;
}

// A record on which the home screen opens nothing by itself, so a tap meets the bare screen. Tests
// about the daily reward switch its flags back on before they pass the record to HomeWorld.
DataPlayer Record(int dayNumber, int dayComplete, int coins = 0) {
  DataPlayer d;
  d.dayNumber = dayNumber;
  d.dayComplete = dayComplete;
  d.playerCoin = coins;
  d.canShowDailyReward = false;
  // No daily reward waits to open by itself (the calendar is over) unless a test asks for one.
  d.isCanClaimDailyReward = false;
  // Seven is what dayLogin reads once the seven daily cards are paid, which is the state of a
  // finished calendar.
  d.dayLogin = 7;
  return d;
}

// One test's whole run of the game. Member order matters: `w` is declared after `dir` and before
// `engine`, so the engine is installed into a living world, and on the way out the destructor body
// closes the storage first, then the world goes, and the folder goes last.
struct HomeWorld {
  // A fixed step keeps the timings repeatable: advance(0.5) is about 30 frames on any machine.
  static constexpr float kFrame = 1 / 60.f;

  test::TempFolder dir;
  const eng::Resources& content = SharedContent();
  eng::World w;
  eng::Engine engine = eng::installEngine(w);
  std::vector<std::string> moments;
  int gameLoads = 0;
  DataManager* dm = nullptr;
  eng::Ref<eng::SceneObject> keeper;  // DataManager::_phoneSavePos

  // `before` runs once the persistent holders exist and before the home scene is loaded.
  explicit HomeWorld(DataPlayer record, const std::function<void(HomeWorld&)>& before = {}) {
    // The record is moved away here. From this point the live one is reached through record(),
    // which is what the game itself reads and changes.
    test::PrepareSceneWorld(w, dir.path, std::move(record), content, moments);
    // What the boot scene keeps for the whole run.
    dm = &w.createObject("DataManager").addComponent<DataManager>();
    eng::SceneObject& holder = w.createObject("PhoneDontDestroy");
    holder.addComponent<PhoneDontDestroy>();
    eng::SceneObject& save = w.createObject("_phoneSavePos", &holder);
    // An inactive parent keeps whatever is parked under it from being active in the hierarchy, so
    // kept cases stay unseen until they are moved out.
    save.setActive(false);
    dm->_phoneSavePos = &save;
    keeper = &save;

    RegisterHomeScene(w);
    // The builder captures `this`, so the HomeWorld must stay at one address for as long as its
    // world can load scenes. That is one reason copying is deleted below.
    w.registerScene(kGameScene, [this](eng::World& world, eng::Scene&) {
      ++gameLoads;
      world.createObject("DemoCoreStandIn");
    });
    frame();  // the holders start (a new run's state) before the test sets its own
    if (before) before(*this);
    // The scene is loaded after `before`, so the kept cases, IDs, flags and clock set there are
    // already in place when home looks at them. The two frames let it start up before the test's
    // first check.
    w.loadScene(kHomeScene);
    frame();
    frame();
  }
  ~HomeWorld() { GameStorage::Close(); }
  HomeWorld(const HomeWorld&) = delete;
  HomeWorld& operator=(const HomeWorld&) = delete;

  // A finished case waiting in the keeper, as the game scene leaves it.
  eng::SceneObject& KeepCase(const std::string& name) {
    // Cases become children in the order of the calls, and that order has meaning: KeptCases
    // expects the first one kept to go to the girl named by startID.
    eng::SceneObject& c = w.createObject(name, keeper.get());
    // The case is switched off itself as well, so moving it out of the inactive keeper is not
    // enough to show it; home has to activate it too.
    c.setActive(false);
    return c;
  }

  void frame() { w.step(kFrame); }
  void advance(double seconds) { eng::advance(w, seconds, kFrame); }

  // Neither this nor hm() checks for null, so use them only while the home scene is loaded. Once
  // the game has started, use `dm`, `keeper` and `gameLoads` instead.
  UIHomePlay& ui() { return *UIHomePlay::instance(); }
  HomeManager& hm() { return *ui().homeManager; }
  DataPlayer& record() { return HelperManager::DataPlayer(); }

  // The object named `name` of the home scene, shown or not.
  eng::SceneObject* Find(const std::string& name) {
    // A depth-first search from the roots that returns the first match, so of two objects with one
    // name the earlier in the tree wins. With the home scene unloaded it returns null.
    eng::Scene* s = w.findScene(kHomeScene);
    if (!s) return nullptr;
    // A std::function rather than `auto`, because the lambda has to call itself by name.
    std::function<eng::SceneObject*(eng::SceneObject*)> search = [&](eng::SceneObject* o) -> eng::SceneObject* {
      if (o->name() == name) return o;
      for (eng::SceneObject* c : o->children())
        if (eng::SceneObject* f = search(c)) return f;
      return nullptr;
    };
    for (eng::SceneObject* root : s->roots())
      if (eng::SceneObject* f = search(root)) return f;
    return nullptr;
  }
  // False both for a hidden object and for one that does not exist, so a misspelt name would
  // satisfy an EXPECT_FALSE. Tests usually pair such a check with one where the same name does
  // show.
  bool Shows(const std::string& name) {
    eng::SceneObject* o = Find(name);
    return o && o->activeInHierarchy();
  }
  // Taps the button where it is on the screen (it must be showing).
  void Tap(const std::string& name) {
    eng::SceneObject* o = Find(name);
    // A failed ASSERT leaves this function but not the calling test, which runs on without the
    // tap; the first failure reported is the one to read.
    ASSERT_NE(o, nullptr) << name;
    ASSERT_TRUE(o->activeInHierarchy()) << name << " is not showing";
    // The press goes in as input at the object's pixel and not as a call to its handler, so
    // anything lying over the button would take it. The callback steps the world during the tap.
    test::Tap(engine.input, test::PixelOf(w, *o), [this] { frame(); });
  }
  // Steps until `name` shows; false when it did not within `limit` seconds.
  bool WaitShows(const std::string& name, double limit) {
    // Returns on the first frame that shows the object, so a generous limit costs nothing when
    // things go well. A limit of 6 allows about 360 frames, and the check after the loop covers
    // the last one.
    for (double t = 0; t < limit; t += kFrame) {
      if (Shows(name)) return true;
      frame();
    }
    return Shows(name);
  }
  bool InGame() const { return w.activeScene() && w.activeScene()->name() == kGameScene; }

  // The character is the first child of its stand. Null means nobody stands there, as while the
  // girls are showing the finished cases.
  eng::SceneObject* Character() {
    eng::SceneObject* pos = Find("playerPos");
    return pos && pos->childCount() > 0 ? pos->child(0) : nullptr;
  }
  // Tests compare this with FindUi's result as pointers, so they ask for the very same shared
  // sprite and not one that merely looks alike.
  const std::shared_ptr<eng::Sprite>& Background() { return ui().bgHome->sprite(); }
};

// ---- starting the game ----

TEST(HomeScene, ASinglePhoneDayPlayHidesItselfAndStartsTheGameOnceAfterTheShortDelay) {
  HomeWorld h(Record(1, 0));
  EXPECT_TRUE(h.Shows("playBtn"));
  EXPECT_NE(h.Character(), nullptr);
  h.Tap("playBtn");
  EXPECT_FALSE(h.Shows("playBtn"));
  // Together with the 0.4 seconds further down this brackets the delay: no load half a second
  // after the tap, exactly one by about 0.9 seconds.
  h.advance(0.5);
  EXPECT_EQ(h.gameLoads, 0);
  // No walk-in: the girls and the caption stay away, the side buttons stay.
  EXPECT_FALSE(h.Shows("_phoneGirle"));
  EXPECT_FALSE(h.Shows("_textTop"));
  EXPECT_TRUE(h.Shows("btnShop"));
  h.advance(0.4);
  EXPECT_EQ(h.gameLoads, 1);
  EXPECT_TRUE(h.InGame());
  h.advance(2);
  EXPECT_EQ(h.gameLoads, 1);
}

struct WalkInCase {
  const char* name;
  int day, dayComplete;
  // False swaps in a body animator that can never reach the walking-off state, to prove that the
  // walk-in does not hang on it.
  bool goStateReachable;
};
// GoogleTest finds this overload by argument lookup and prints the name in failure messages, in
// place of the struct's raw bytes.
void PrintTo(const WalkInCase& c, std::ostream* os) { *os << c.name; }

class WalkIn : public ::testing::TestWithParam<WalkInCase> {};

TEST_P(WalkIn, PlayBringsTheGirlsAndBothChooseButtonsAndAChoiceStartsTheGameOnce) {
  const WalkInCase& c = GetParam();
  HomeWorld h(Record(c.day, c.dayComplete));
  if (!c.goStateReachable) {
    // The character's body animator knows no "irl_go" at all.
    eng::SceneObject& stiff = h.w.createObject("stiffBody", h.Character());
    auto& a = stiff.addComponent<eng::Animator>();
    a.addState({"stand", nullptr, 1});
    // Only the controller's pointer changes. It now watches an animator whose single state is
    // "stand", while the character's own animator stays on its object.
    h.hm()._playerController->playerAnim = &a;
  }
  h.Tap("playBtn");
  EXPECT_TRUE(Audio::IsSoundPlaying(ScStatic::SFX_SHOW_PHOME));
  EXPECT_FALSE(h.Shows("playBtn"));
  EXPECT_TRUE(h.Shows("_textTop"));
  EXPECT_FALSE(h.Shows("btnShop"));
  EXPECT_FALSE(h.Shows("btnPhoto"));
  EXPECT_EQ(h.Background(), FindUi(h.content, kHomeShowBackground));
  if (c.goStateReachable) {
    h.frame();
    EXPECT_TRUE(h.hm()._playerController->playerAnim->isInState(kStateGo));
  } else {
    // The girls must still be away after 2.5 seconds, yet the wait below must find them within 6
    // more, so the fallback has to fire between roughly 2.5 and 8.5 seconds.
    h.advance(2.5);
    EXPECT_FALSE(h.Shows("_phoneGirle")) << "the walk-in waits for the character a while";
  }
  ASSERT_TRUE(h.WaitShows("btnChoose_1", 6));
  EXPECT_TRUE(h.Shows("btnChoose_2"));
  EXPECT_TRUE(h.Shows("listPhone_0"));
  EXPECT_TRUE(h.Shows("listPhone_1"));
  EXPECT_EQ(h.gameLoads, 0);

  // The air-drop girl's case, and straight after it the other one.
  h.Tap("btnChoose_2");
  EXPECT_FALSE(h.Shows("btnChoose_1"));
  EXPECT_FALSE(h.Shows("btnChoose_2"));
  // Buttons count from 1 and IDs from 0: btnChoose_2 gives ID 1, and btnChoose_1 would give 0.
  EXPECT_EQ(h.dm->startID, 1);
  EXPECT_EQ(h.dm->phoneLoadID, 1);
  LoadObject& air = *h.hm()._airGirleObj;
  EXPECT_TRUE(air.animator->parameter(kGirlChooseFlag));
  EXPECT_TRUE(air.animator->isInState(kGirlChooseState));
  // The other choice as its button would make it, during the delay: nothing changes.
  h.ui().ChoosePhone(0);
  // Called directly because the play button is hidden by now and cannot be tapped. A repeated Play
  // must neither restart the walk-in nor add a second load.
  h.ui().OnPlayBtnClick();
  EXPECT_EQ(h.dm->startID, 1);
  EXPECT_EQ(h.dm->phoneLoadID, 1);
  h.advance(1.5);
  EXPECT_EQ(h.gameLoads, 1);
  EXPECT_TRUE(h.InGame());
}

INSTANTIATE_TEST_SUITE_P(HomeScene, WalkIn,
                         ::testing::Values(WalkInCase{"SingleAirDrop", 2, 1, true},
                                           WalkInCase{"SingleAirDropStiffCharacter", 2, 1, false},
                                           WalkInCase{"PhoneAndPhone", 3, 1, true},
                                           WalkInCase{"PhoneAndAirDropStiffCharacter", 4, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HomeScene, ATwoPhoneDayShowsItsExtraCaption) {
  HomeWorld twoPhones(Record(3, 1));
  EXPECT_TRUE(twoPhones.Shows("listPhoneUI"));
  HomeWorld airDrop(Record(2, 1));
  EXPECT_FALSE(airDrop.Shows("listPhoneUI"));
}

// ---- the case chosen first on a two-phone day ----

struct FirstChoice {
  // The ID chosen first that day: 0 puts the kept case in the phone girl's hands and leaves
  // btnChoose_2, 1 puts it in the other girl's and leaves btnChoose_1.
  int startID;
  const char* offered;
  const char* notOffered;
};
void PrintTo(const FirstChoice& c, std::ostream* os) { *os << "offered " << c.offered; }

class SecondCase : public ::testing::TestWithParam<FirstChoice> {};

TEST_P(SecondCase, OnlyTheOtherGirlIsOfferedAndTheKeptCaseIsInTheFirstGirlsHands) {
  const FirstChoice& c = GetParam();
  HomeWorld h(Record(3, 1), [&c](HomeWorld& w) {
    w.KeepCase("firstCase");
    w.dm->startID = c.startID;
    w.dm->phoneLoadID = c.startID;
    // Marks this as a return to home within the run. KeptCasesRightAfterTheAppOpened leaves the
    // flag unset to get the other behaviour.
    w.dm->isNotNewOpenShow = true;
  });
  h.Tap("playBtn");
  ASSERT_TRUE(h.WaitShows(c.offered, 6));
  h.frame();
  EXPECT_FALSE(h.Shows(c.notOffered));
  LoadObject& holder = *(c.startID == 0 ? h.hm()._phoneGirleObj : h.hm()._airGirleObj);
  // An ASSERT, because child(0) is read on the next line and needs a child to be there.
  ASSERT_EQ(holder.phonePos->childCount(), 1u);
  EXPECT_EQ(holder.phonePos->child(0)->name(), "firstCase");
  EXPECT_TRUE(holder.phonePos->child(0)->activeInHierarchy());
  // The girl's own prop gives way to the finished case, so she does not hold two things at once.
  EXPECT_FALSE(holder.objPrefab->activeSelf());

  // Choosing the second case puts the first one back in the keeper before the game starts.
  h.Tap(c.offered);
  EXPECT_EQ(h.dm->startID, c.startID) << "the first choice of the day stays";
  h.advance(1);
  EXPECT_EQ(h.gameLoads, 1);
  // The keeper belongs to the persistent holder and must survive the change of scene. The case has
  // to be back under it by then, since a case still in the girl's hands would be part of the home
  // scene.
  ASSERT_TRUE(h.keeper);
  ASSERT_EQ(h.keeper->childCount(), 1u);
  EXPECT_EQ(h.keeper->child(0)->name(), "firstCase");
  EXPECT_FALSE(h.keeper->child(0)->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(HomeScene, SecondCase,
                         ::testing::Values(FirstChoice{1, "btnChoose_1", "btnChoose_2"},
                                           FirstChoice{0, "btnChoose_2", "btnChoose_1"}),
                         [](const auto& info) { return std::string("Offered_") + info.param.offered; });

// ---- the finished cases of a two-phone day ----

struct ShownCases {
  // With 0 the first kept case goes to the phone girl and the second to the other; with 1 they
  // swap. The two rows differ in nothing else, so a fixed assignment would fail one of them.
  int startID;
  const char* phoneGirlHolds;
  const char* airGirlHolds;
};
void PrintTo(const ShownCases& c, std::ostream* os) { *os << "the phone girl holds " << c.phoneGirlHolds; }

class KeptCases : public ::testing::TestWithParam<ShownCases> {};

TEST_P(KeptCases, AreShownInTheGirlsHandsUntilTakeClearsThemAndBringsTheCharacterBack) {
  const ShownCases& c = GetParam();
  DataPlayer record = Record(3, 1);
  // This flag, two kept cases and isNotNewOpenShow together lead to the take button. The two tests
  // after this one each remove one of these conditions.
  record.isShowTwoPhone = true;
  HomeWorld h(record, [&c](HomeWorld& w) {
    w.KeepCase("caseA");
    w.KeepCase("caseB");
    w.dm->startID = c.startID;
    w.dm->isNotNewOpenShow = true;
  });
  h.advance(1);
  EXPECT_EQ(h.Character(), nullptr);
  EXPECT_TRUE(h.Shows("_phoneGirle"));
  EXPECT_TRUE(h.Shows("listPhone_0"));
  EXPECT_TRUE(h.Shows("listPhone_1"));
  // The ASSERT returns from the lambda alone, so the second girl is still checked when the first
  // one fails.
  const auto expectHolds = [](LoadObject& girl, const std::string& name) {
    ASSERT_EQ(girl.phonePos->childCount(), 1u);
    eng::SceneObject& held = *girl.phonePos->child(0);
    EXPECT_EQ(held.name(), name);
    EXPECT_TRUE(held.activeInHierarchy());
    // Scale and position are checked relative to the hand, so a case must be reset on being handed
    // over, whatever transform it had in the keeper.
    EXPECT_EQ(held.localScale(), eng::Vec3(0.75f));
    EXPECT_EQ(held.localPosition(), eng::Vec3(0));
    EXPECT_FALSE(girl.objPrefab->activeSelf());
  };
  expectHolds(*h.hm()._phoneGirleObj, c.phoneGirlHolds);
  expectHolds(*h.hm()._airGirleObj, c.airGirlHolds);
  // The cases are moved and not copied: one left here would turn up again on the next visit.
  EXPECT_EQ(h.keeper->childCount(), 0u);
  EXPECT_TRUE(h.Shows("takePhoneBtn"));
  EXPECT_FALSE(h.Shows("playBtn"));
  EXPECT_EQ(h.Background(), FindUi(h.content, kHomeShowBackground));

  h.Tap("takePhoneBtn");
  EXPECT_TRUE(Audio::IsSoundPlaying(ScStatic::SFX_TAKE_PHOME));
  h.frame();
  EXPECT_FALSE(h.record().isShowTwoPhone);
  // -1 means that no case is chosen yet. If the old ID stayed, the next walk-in would offer only
  // one girl, as in SecondCase; the end of this test checks that both are offered.
  EXPECT_EQ(h.dm->startID, -1);
  EXPECT_EQ(h.keeper->childCount(), 0u);
  EXPECT_EQ(h.hm()._phoneGirleObj->phonePos->childCount(), 0u);
  EXPECT_EQ(h.hm()._airGirleObj->phonePos->childCount(), 0u);
  EXPECT_FALSE(h.Shows("_phoneGirle"));
  EXPECT_FALSE(h.Shows("takePhoneBtn"));
  EXPECT_TRUE(h.Shows("playBtn"));
  EXPECT_EQ(h.Background(), FindUi(h.content, kHomeBackground));
  eng::SceneObject* character = h.Character();
  ASSERT_NE(character, nullptr);
  EXPECT_TRUE(character->getComponent<eng::Animator>()->isInState(kStateTakePhone));

  // The day goes on: this is a two-phone day, so Play runs the walk-in with both girls offered.
  h.Tap("playBtn");
  ASSERT_TRUE(h.WaitShows("btnChoose_1", 6));
  EXPECT_TRUE(h.Shows("btnChoose_2"));
}

INSTANTIATE_TEST_SUITE_P(HomeScene, KeptCases,
                         ::testing::Values(ShownCases{0, "caseA", "caseB"}, ShownCases{1, "caseB", "caseA"}),
                         [](const auto& info) { return std::string("PhoneGirlHolds_") + info.param.phoneGirlHolds; });

TEST(HomeScene, KeptCasesRightAfterTheAppOpenedLeavePlayInPlaceOfTake) {
  DataPlayer record = Record(3, 1);
  record.isShowTwoPhone = true;
  HomeWorld h(record, [](HomeWorld& w) {
    w.KeepCase("caseA");
    w.KeepCase("caseB");
    // isNotNewOpenShow is deliberately left alone here. It is what separates this test from
    // KeptCases, and the background stays the ordinary one as well.
    w.dm->startID = 0;
  });
  h.advance(1);
  EXPECT_TRUE(h.Shows("_phoneGirle"));
  EXPECT_TRUE(h.Shows("playBtn"));
  EXPECT_FALSE(h.Shows("takePhoneBtn"));
  EXPECT_EQ(h.Background(), FindUi(h.content, kHomeBackground));
}

TEST(HomeScene, TheTwoPhoneFlagWithoutAKeptCaseIsClearedAndTheCharacterComes) {
  DataPlayer record = Record(3, 1);
  record.isShowTwoPhone = true;
  // Nothing is put in the keeper, so the record's flag has no cases to back it. Home must drop the
  // flag, or the player would face girls with nothing to hand over.
  HomeWorld h(record, [](HomeWorld& w) { w.dm->isNotNewOpenShow = true; });
  EXPECT_FALSE(h.record().isShowTwoPhone);
  ASSERT_NE(h.Character(), nullptr);
  EXPECT_TRUE(h.Character()->getComponent<eng::Animator>()->isInState(kStateCome));
  EXPECT_FALSE(h.Shows("_phoneGirle"));
  EXPECT_TRUE(h.Shows("playBtn"));
  EXPECT_FALSE(h.Shows("takePhoneBtn"));
}

// ---- what the screen shows ----

TEST(HomeScene, ShowsTheDayAndTheCoinsAndAnnouncesItself) {
  struct Row {
    int day, coins;
  };
  // Each row builds its own world, because the record is handed over at construction.
  for (const Row& row : {Row{1, 0}, Row{4, 250}, Row{10, 99999}}) {
    SCOPED_TRACE("day " + std::to_string(row.day));
    HomeWorld h(Record(row.day, 0, row.coins));
    EXPECT_EQ(h.Find("dayTxt")->getComponent<eng::Text>()->text(), "Day " + std::to_string(row.day));
    EXPECT_EQ(h.Find("txtPlayerCoin")->getComponent<eng::Text>()->text(), std::to_string(row.coins));
    EXPECT_TRUE(h.Shows("btnCoin"));
    EXPECT_TRUE(Audio::isBackgroundMusicPlaying());
    h.advance(1.6);  // the character walks in first
    // Exactly one: the home moment must be announced, and not again on later frames.
    EXPECT_EQ(std::count(h.moments.begin(), h.moments.end(), "home"), 1);
  }
}

TEST(HomeScene, TheDailyButtonFollowsTheRecordAndDayThreeOpensItsRewardBeforeItsButton) {
  struct Row {
    const char* name;
    // The first two flags go into the record. The last four are expectations: button and badge
    // right after loading, the dialog 0.3 seconds later, and the record's canShow flag at the end.
    int day;
    bool canShow, canClaim;
    bool button, badge, offered, canShowAfter;
  };
  const Row rows[] = {
      {"day 2, not offered yet", 2, false, true, false, false, false, false},
      {"day 3, first visit", 3, false, true, false, false, true, true},
      {"day 3, claimable", 3, true, true, true, true, true, true},
      {"day 5, claimed today", 5, true, false, true, false, false, true},
  };
  const DateTime today = *DateTime::Parse("2026-03-05T10:00:00");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DataPlayer record = Record(row.day, 0);
    record.canShowDailyReward = row.canShow;
    record.isCanClaimDailyReward = row.canClaim;
    // A last claim dated today keeps home from making the reward claimable again as it loads; with
    // an older date a new day would have begun.
    if (!row.canClaim) record.lastLogin = today.Date();  // claimed today
    HomeWorld h(record, [&today](HomeWorld& hw) { GameClock::Set(hw.w, today); });
    // Read before any more time passes. On the first visit of day 3 the button is still hidden
    // here, although the dialog opens shortly after and canShowDailyReward ends up true.
    EXPECT_EQ(h.Shows("btnDaily"), row.button);
    EXPECT_EQ(h.Shows("_warningObj"), row.badge);
    h.advance(0.3);
    // The instance is null when no dialog has been made, so it has to be tested before it is used.
    EXPECT_EQ(UIDailyReward::Instance() != nullptr && UIDailyReward::Instance()->object().activeInHierarchy(),
              row.offered);
    EXPECT_EQ(h.Shows("btnCoin"), !row.offered) << "the dialog brings its own counter";
    EXPECT_EQ(h.record().canShowDailyReward, row.canShowAfter);
  }
}

TEST(HomeScene, TheShopAndCoinButtonsOpenTheShopInPlaceOfTheCounterWhichComesBackWithTheCoins) {
  HomeWorld h(Record(4, 0, 120));
  // Both buttons are tried in one world, so the second round also proves that the shop can be
  // opened again after closing.
  for (const char* button : {"btnShop", "btnCoin"}) {
    SCOPED_TRACE(button);
    // Silences what is already playing, so the button sound heard below can only come from this
    // tap.
    Audio::Stop();
    h.Tap(button);
    EXPECT_TRUE(Audio::IsSoundPlaying(ScStatic::SFX_BUTTONSOUND));
    h.advance(0.5);
    ASSERT_NE(UIShop::Instance(), nullptr);
    EXPECT_TRUE(UIShop::Instance()->object().activeInHierarchy());
    EXPECT_FALSE(h.Shows("btnCoin"));
    h.record().playerCoin = 90;  // what the shop would leave
    h.Tap("btnShopClose");
    h.advance(0.5);
    EXPECT_EQ(UIShop::Instance(), nullptr);
    EXPECT_TRUE(h.Shows("btnCoin"));
    EXPECT_EQ(h.Find("txtPlayerCoin")->getComponent<eng::Text>()->text(), "90");
    EXPECT_EQ(h.gameLoads, 0);
  }
}

TEST(HomeScene, TheSpinAndDailyButtonsHideTheCounterAndOpenTheirDialogsWhichBringItBackWhenClosed) {
  struct Row {
    const char* button;
    const char* close;
    std::function<bool()> open;
  };
  const Row rows[] = {
      {"btnLuckySpin", "btnCloseSpin", [] { return UILuckySpin::Instance() != nullptr; }},
      {"btnDaily", "btnHomeDaily", [] { return UIDailyReward::Instance() != nullptr; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    DataPlayer record = Record(4, 0, 120);
    // Shown but not claimable: the daily button is there to tap, yet the dialog does not open by
    // itself and spoil the check that it starts closed.
    record.canShowDailyReward = true;
    record.isCanClaimDailyReward = false;
    // Midnight of the day the clock is set to at 10:00. The two share a date, so the reward counts
    // as claimed today.
    record.lastLogin = DateTime{2026, 3, 5};
    HomeWorld h(record, [](HomeWorld& hw) { GameClock::Set(hw.w, DateTime{2026, 3, 5, 10}); });
    ASSERT_FALSE(row.open());
    Audio::Stop();
    h.Tap(row.button);
    EXPECT_TRUE(Audio::IsSoundPlaying(ScStatic::SFX_BUTTONSOUND));
    EXPECT_FALSE(h.Shows("btnCoin"));
    h.advance(0.6);
    ASSERT_TRUE(row.open());
    h.record().playerCoin = 175;  // as a pay-out in the dialog leaves it
    h.Tap(row.close);
    h.advance(0.6);
    EXPECT_FALSE(row.open());
    EXPECT_TRUE(h.Shows("btnCoin"));
    EXPECT_EQ(h.Find("txtPlayerCoin")->getComponent<eng::Text>()->text(), "175");
    EXPECT_TRUE(h.Shows("playBtn"));
    EXPECT_EQ(h.gameLoads, 0);
  }
}

// The device's back key (Escape on a desktop) closes each home dialog as its own close button
// does: the home screen under it is whole again.
TEST(HomeScene, TheBackKeyClosesEachHomeDialogAndBringsTheHomeScreenBack) {
  struct Row {
    const char* button;
    std::function<bool()> open;
  };
  const Row rows[] = {
      {"btnShop", [] { return UIShop::Instance() != nullptr; }},
      {"btnLuckySpin", [] { return UILuckySpin::Instance() != nullptr; }},
      {"btnDaily", [] { return UIDailyReward::Instance() != nullptr; }},
      {"btnPhoto", [] { return UIPhotoPopup::Instance() != nullptr; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    DataPlayer record = Record(4, 0, 120);
    record.canShowDailyReward = true;
    record.lastLogin = DateTime{2026, 3, 5};
    HomeWorld h(record, [](HomeWorld& hw) { GameClock::Set(hw.w, DateTime{2026, 3, 5, 10}); });
    h.Tap(row.button);
    h.advance(0.6);
    ASSERT_TRUE(row.open());
    h.engine.input.injectBackKey();
    // The injected key is taken up as the world steps; the 0.6 seconds that follow leave room for
    // the dialog to close.
    h.frame();
    h.advance(0.6);
    EXPECT_FALSE(row.open());
    EXPECT_TRUE(h.Shows("btnCoin"));
    EXPECT_TRUE(h.Shows("playBtn"));
    EXPECT_EQ(h.Find("txtPlayerCoin")->getComponent<eng::Text>()->text(), "120");
    EXPECT_EQ(h.gameLoads, 0);
    // Once nothing is open the key does nothing at home.
    h.engine.input.injectBackKey();
    h.advance(0.6);
    EXPECT_TRUE(h.Shows("playBtn"));
    EXPECT_EQ(h.gameLoads, 0);
  }
}

TEST(HomeScene, ThePhotoButtonOpensTheAlbum) {
  HomeWorld h(Record(2, 0));
  EXPECT_EQ(UIPhotoPopup::Instance(), nullptr);
  h.Tap("btnPhoto");
  h.advance(0.5);
  ASSERT_NE(UIPhotoPopup::Instance(), nullptr);
  EXPECT_TRUE(UIPhotoPopup::Instance()->object().activeInHierarchy());
}

TEST(HomeScene, TheLuckySpinIconKeepsTurning) {
  HomeWorld h(Record(2, 0));
  eng::SceneObject* icon = h.Find("btnLuckySpinIcon");
  ASSERT_NE(icon, nullptr);
  const eng::Vec3 before = icon->localEuler();
  h.advance(0.3);
  const eng::Vec3 later = icon->localEuler();
  EXPECT_NE(before.z, later.z);
  // About 2.8 seconds have gone by in all after this, so a turn that ran a fixed number of times
  // and stopped would be caught by the last comparison.
  h.advance(2.5);  // past two full turns it still moves
  const eng::Vec3 then = icon->localEuler();
  h.advance(0.3);
  EXPECT_NE(then.z, icon->localEuler().z);
}

}  // namespace
}  // namespace cc

namespace cc {
namespace {

TEST(HomeScene, TheSmallBannerRunsAlongTheBottomBelowPlayWhileHomeIsOnAndGoesWithIt) {
  // Declared before `h` because the hook below captures it by reference and must not outlive it.
  bool loaded = true;
  HomeWorld h(Record(1, 0), [&loaded](HomeWorld& hw) {
    test::AddAds(hw.w);
    AdsBootLink::Of(hw.w).gameLoaded = [&loaded] { return loaded; };
  });
  h.advance(1);
  // Holding the shared pointer lets the test question the same network after home has gone.
  std::shared_ptr<eng::SandboxAdNetwork> net = test::Sandbox(h.w);
  // Must be exactly one, and an ASSERT, since element 0 is read next.
  ASSERT_EQ(net->showingBanners().size(), 1u);
  const eng::SandboxBannerInfo banner = net->showingBanners()[0];
  EXPECT_EQ(banner.format, eng::AdFormat::Banner);
  EXPECT_NEAR(banner.pixels.y, 0, 1) << "on the bottom edge";
  const eng::Vec2 play = test::PixelOf(h.w, *h.Find("playBtn"));
  // Pixel y grows upwards from the bottom edge, so y plus height is the banner's top. With a
  // banner 100 high at 0, Play's point would have to lie above 140.
  EXPECT_GT(play.y, banner.pixels.y + banner.pixels.height + 40) << "Play stays clear of it";
  h.Tap("playBtn");
  h.advance(1.5);
  ASSERT_TRUE(h.InGame());
  EXPECT_TRUE(net->showingBanners().empty()) << "the game's play has no banner";
}

}  // namespace
}  // namespace cc
