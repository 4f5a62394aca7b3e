/*
 * Opens and closes test dialogs and menus and checks their animation, drawing order, back key
 * handling and the manager's lists. A screen is reached through the static Show, Hide and Instance
 * of its type, and its template has to be registered with the manager before Show can build it.
 * Animations advance when a test runs frames, so checks made right after a call see the state
 * before any movement. Visibility hooks write to the shared Calls() log. Some tests build a second
 * world, and the static calls then go to that world's manager.
 */
#include "ui/menu_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/log.h"
#include "support/screens.h"
#include "support/ui_test_world.h"

namespace cc {
namespace {
using test::Calls;
using test::DialogLook;
using test::DialogTemplate;
using test::MenuLook;
using test::MenuTemplate;
using Strings = std::vector<std::string>;

// Passing the type to its own base gives each dialog a separate base class, and with it a separate
// Instance, Show and Hide.
struct ShopDialog : test::RecordingDialog<ShopDialog> {};
struct SpinDialog : test::RecordingDialog<SpinDialog> {};
struct RewardDialog : test::RecordingDialog<RewardDialog> {};
// Derives straight from Dialog and gets no template in any test, so that Show can be seen to fail.
struct UnregisteredDialog : Dialog<UnregisteredDialog> {};
struct HomeMenu : test::RecordingMenu<HomeMenu> {};
struct SettingsMenu : test::RecordingMenu<SettingsMenu> {};
struct UnregisteredMenu : SimpleMenu<UnregisteredMenu> {};

class MenuManagerTest : public ::testing::Test {
 protected:
  // The log is shared between tests. It is cleared after the members are built, so entries from an
  // earlier test or from building the world do not reach the checks.
  MenuManagerTest() { Calls().clear(); }

  // Returns -1 when there is no dialog or it has no animated part, which keeps that apart from 0,
  // the scale at which a show begins.
  template <class T>
  static float PanelScale() {
    T* d = T::Instance();
    return d && d->ObjAnim ? d->ObjAnim->localScale().x : -1.0f;
  }
  // The panel's scale on every frame for `seconds`.
  template <class T>
  std::vector<float> ScalesOver(double seconds) {
    std::vector<float> out;
    // Adding 0.5 rounds to the nearest frame count, so a quotient that comes out as 29.9999 gives
    // 30 frames and not 29.
    for (int i = 0; i < static_cast<int>(seconds / test::kFrame + 0.5); ++i) {
      ui.frame();
      out.push_back(PanelScale<T>());
    }
    return out;
  }
  // Counts the objects directly under the manager's object, which is where screens are built, so a
  // duplicate or a leftover shows up as a different number.
  size_t Screens() const { return ui.menus->object().childCount(); }

  // Must stay declared before `menus`: members are initialised in order of declaration, and the
  // reference is bound through ui.menus.
  test::UiTestWorld ui;
  MenuManager& menus = *ui.menus;
};

TEST_F(MenuManagerTest, ShowPopsThePanelInOverAndBackOnRealTime) {
  menus.AddDialogPrefab<ShopDialog>(DialogTemplate<ShopDialog>());
  ui.w.setTimeScale(0);  // as while an ad is open
  ShopDialog::Show();
  ASSERT_NE(ShopDialog::Instance(), nullptr);
  // No frame has run yet, so Show itself has to set the scale to 0; otherwise the panel could
  // flash at full size.
  EXPECT_EQ(PanelScale<ShopDialog>(), 0.0f);
  const std::vector<float> scales = ScalesOver<ShopDialog>(0.5);
  const auto peak = std::max_element(scales.begin(), scales.end());
  EXPECT_GT(*peak, 1.02f) << "overshoots";
  // The search starts at the peak because the panel grows from 0, and the small scales at the
  // beginning would otherwise pass for the dip.
  EXPECT_LT(*std::min_element(peak, scales.end()), 0.97f) << "then dips";
  EXPECT_FLOAT_EQ(scales.back(), 1.0f) << "and settles, though game time stands still";
  EXPECT_FLOAT_EQ(eng::CanvasGroup::alphaAt(ShopDialog::Instance()->object()), 1.0f);
}

TEST_F(MenuManagerTest, ADialogOpenedTwiceKeepsOneEntryAndOneObjectAndPlaysItsShowAgain) {
  menus.AddDialogPrefab<ShopDialog>(DialogTemplate<ShopDialog>());
  ShopDialog::Show();
  ui.advance(0.6);
  ShopDialog* first = ShopDialog::Instance();
  ASSERT_NE(first, nullptr);
  // The panel must be at rest first, so that the 0 read after the second Show can come from
  // nothing but a restart.
  ASSERT_FLOAT_EQ(PanelScale<ShopDialog>(), 1.0f);

  ShopDialog::Show();
  EXPECT_EQ(ShopDialog::Instance(), first);
  EXPECT_EQ(menus.dialogs().size(), 1u);
  EXPECT_EQ(Screens(), 1u);
  EXPECT_EQ(PanelScale<ShopDialog>(), 0.0f) << "the show animation starts over";
  const std::vector<float> scales = ScalesOver<ShopDialog>(0.5);
  EXPECT_GT(*std::max_element(scales.begin(), scales.end()), 1.02f);
  EXPECT_FLOAT_EQ(scales.back(), 1.0f);
  // The visible hook runs on both calls, although the dialog was already open at the second.
  EXPECT_EQ(Calls(), (Strings{"ShopDialog visible", "ShopDialog visible"}));
}

TEST_F(MenuManagerTest, TheCloseButtonScalesTheDialogOutThenDestroysIt) {
  menus.AddDialogPrefab<ShopDialog>(DialogTemplate<ShopDialog>());
  ShopDialog::Show();
  ui.advance(0.6);
  // A Ref reads as empty once its dialog is destroyed, which a raw pointer could not tell.
  const eng::Ref<ShopDialog> shown(ShopDialog::Instance());
  ASSERT_TRUE(shown);
  ui.tap(*shown->object().findChild("Panel")->findChild("Close"));

  // 0.1 s covers just the start of the hide, where the panel grows before it shrinks; the hide is
  // over within 0.4 s.
  const std::vector<float> scales = ScalesOver<ShopDialog>(0.1);
  EXPECT_GT(*std::max_element(scales.begin(), scales.end()), 1.03f) << "swells first";
  EXPECT_TRUE(menus.IsOpen(*shown)) << "listed until the animation ends";
  ui.advance(0.3);
  EXPECT_FALSE(shown);
  EXPECT_EQ(ShopDialog::Instance(), nullptr);
  EXPECT_TRUE(menus.dialogs().empty());
  EXPECT_EQ(Screens(), 0u);

  ShopDialog::Show();
  ASSERT_NE(ShopDialog::Instance(), nullptr) << "built again from its template";
  // The old Ref must stay empty and not take the new dialog for the one it pointed to.
  EXPECT_FALSE(shown);
  EXPECT_EQ(Screens(), 1u);
}

TEST_F(MenuManagerTest, KeptDialogsAreDeactivatedOnCloseAndShownAgainOnOpen) {
  menus.AddDialogPrefab<ShopDialog>(DialogTemplate<ShopDialog>({.destroyWhenClosed = false}));
  ShopDialog::Show();
  ui.advance(0.6);
  // A raw pointer will do here, because with destroyWhenClosed off the object outlives its close
  // and the same one is expected back.
  ShopDialog* kept = ShopDialog::Instance();
  ShopDialog::Hide();
  ui.advance(0.5);
  ASSERT_EQ(ShopDialog::Instance(), kept);
  EXPECT_FALSE(kept->object().activeSelf());
  // A kept dialog still leaves the open list on close, so existing and being open are separate
  // states.
  EXPECT_TRUE(menus.dialogs().empty());
  ShopDialog::Show();
  EXPECT_TRUE(kept->object().activeSelf());
  EXPECT_TRUE(menus.IsOpen(*kept));
  ui.advance(0.6);
  EXPECT_FLOAT_EQ(PanelScale<ShopDialog>(), 1.0f);
  EXPECT_EQ(Screens(), 1u);
}

TEST_F(MenuManagerTest, ADialogWithARootCanvasIsDrawnAboveAllThroughTheUiCamera) {
  struct Case {
    const char* what;
    bool tagged;          // the UI camera keeps its "UICamera" tag
    bool taggedNoCamera;  // a "UICamera"-tagged object without a camera stands in its place
  };
  for (const Case& c :
       {Case{"the UICamera-tagged camera", true, false}, Case{"no UICamera tag: any camera", false, false},
        Case{"a UICamera tag without a camera: any camera", false, true}}) {
    SCOPED_TRACE(c.what);
    test::UiTestWorld ui2;
    eng::Camera& main = ui2.w.createObject("Main").addComponent<eng::Camera>();
    if (!c.tagged) {
      // Switching the object off takes both its tag and its camera out of the search, which leaves
      // `main` as the camera to find.
      ui2.uiCamera->object().setActive(false);
      if (c.taggedNoCamera) ui2.w.createObject("UiRoot").setTag("UICamera");
    }
    ui2.menus->AddDialogPrefab<ShopDialog>(DialogTemplate<ShopDialog>());
    ui2.menus->AddDialogPrefab<SpinDialog>(DialogTemplate<SpinDialog>({.rootCanvas = false}));
    ShopDialog::Show();
    SpinDialog::Show();
    eng::Canvas* shop = ShopDialog::Instance()->object().getComponent<eng::Canvas>();
    EXPECT_EQ(shop->mode(), eng::CanvasMode::Camera);
    EXPECT_EQ(shop->camera(), c.tagged ? ui2.uiCamera : &main);
    EXPECT_EQ(shop->sortingOrder(), 999999);
    // A dialog whose canvas sits below its root is ordered above the others and left as it is.
    eng::Canvas* spin = SpinDialog::Instance()->object().getComponentInChildren<eng::Canvas>();
    // The shop dialog was opened first and holds 999999, so the next one gets 999999 + 1.
    EXPECT_EQ(spin->sortingOrder(), 1000000);
    EXPECT_EQ(spin->mode(), eng::CanvasMode::ScreenOverlay);
  }
}

TEST_F(MenuManagerTest, BackClosesACancelableDialogAboveTheTopMenuButNotANonCancelableOne) {
  // When cancelable, the first back key closes the dialog and the second closes the menu. When
  // not, both presses stop at the dialog and both screens stay open.
  for (bool cancelable : {true, false}) {
    SCOPED_TRACE(cancelable ? "cancelable" : "not cancelable");
    test::UiTestWorld ui2;
    ui2.menus->AddMenuPrefab<HomeMenu>(MenuTemplate<HomeMenu>());
    ui2.menus->AddDialogPrefab<ShopDialog>(DialogTemplate<ShopDialog>({.cancelable = cancelable}));
    HomeMenu::Show();
    ShopDialog::Show();
    ui2.advance(0.6);

    ui2.back();
    ui2.advance(0.5);
    // Comparing with the flag covers both runs in one line: the dialog is gone when cancelable is
    // true and still there when it is false.
    EXPECT_EQ(ShopDialog::Instance() == nullptr, cancelable);
    ASSERT_EQ(ui2.menus->menuStack().size(), 1u) << "the menu under the dialog hears nothing";
    EXPECT_TRUE(HomeMenu::Instance()->object().activeInHierarchy());

    // With no dialog above it the menu takes the back key; a dialog still above it keeps it.
    ui2.back();
    EXPECT_EQ(ui2.menus->menuStack().empty(), cancelable);
    EXPECT_EQ(HomeMenu::Instance() == nullptr, cancelable);
  }
}

// With no menu, every dialog stands at one order (999999): the key goes to the one in front,
// the last opened, and only that one.
TEST_F(MenuManagerTest, WithNoMenuTheBackKeyClosesTheDialogInFrontOnly) {
  menus.AddDialogPrefab<ShopDialog>(DialogTemplate<ShopDialog>());
  menus.AddDialogPrefab<SpinDialog>(DialogTemplate<SpinDialog>());
  ShopDialog::Show();
  ui.advance(0.6);
  ui.back();
  ui.advance(0.5);
  EXPECT_EQ(ShopDialog::Instance(), nullptr) << "a single open dialog closes";
  EXPECT_TRUE(menus.dialogs().empty());

  ShopDialog::Show();
  ui.advance(0.6);
  SpinDialog::Show();
  ui.advance(0.6);
  ui.back();
  ui.advance(0.5);
  EXPECT_EQ(SpinDialog::Instance(), nullptr) << "the one opened last is in front";
  ASSERT_NE(ShopDialog::Instance(), nullptr);
  EXPECT_FLOAT_EQ(PanelScale<ShopDialog>(), 1.0f) << "the one under it starts no hide";
  // With the front dialog gone, the same key now reaches the one that was under it.
  ui.back();
  ui.advance(0.5);
  EXPECT_EQ(ShopDialog::Instance(), nullptr);
}

TEST_F(MenuManagerTest, ADialogInFrontThatCannotBeCancelledKeepsTheBackKeyFromTheOnesUnderIt) {
  menus.AddDialogPrefab<ShopDialog>(DialogTemplate<ShopDialog>());
  // Just the front dialog refuses. The one under it would close on the back key if it were in
  // front, so its survival shows that the key went no further.
  menus.AddDialogPrefab<SpinDialog>(DialogTemplate<SpinDialog>({.cancelable = false}));
  ShopDialog::Show();
  SpinDialog::Show();
  ui.advance(0.6);
  ui.back();
  ui.advance(0.5);
  EXPECT_NE(SpinDialog::Instance(), nullptr);
  EXPECT_NE(ShopDialog::Instance(), nullptr);
  EXPECT_EQ(menus.dialogs().size(), 2u);
}

TEST_F(MenuManagerTest, AMissingTemplateGivesTheMessageAndOpensNothing) {
  eng::LogCapture log;
  // The failure is logged at Exception level and Show returns normally, so the test can carry on
  // and look at the state left behind.
  UnregisteredDialog::Show();
  EXPECT_TRUE(log.contains(eng::LogLevel::Exception, "Prefab not found for type UnregisteredDialog"));
  EXPECT_EQ(UnregisteredDialog::Instance(), nullptr);
  UnregisteredMenu::Show();
  EXPECT_TRUE(log.contains(eng::LogLevel::Exception, "Prefab not found for type UnregisteredMenu"));
  EXPECT_EQ(UnregisteredMenu::Instance(), nullptr);

  // Found by exact type: a template that builds some other dialog opens nothing either.
  menus.dialogPrefabs.push_back(UiPrefab::Of<SpinDialog>(DialogTemplate<ShopDialog>()));
  // The entry just added is filed under SpinDialog but builds a ShopDialog. Show finds the entry,
  // finds no SpinDialog in what it built, logs that and removes the object again.
  SpinDialog::Show();
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "builds no SpinDialog"));
  EXPECT_EQ(SpinDialog::Instance(), nullptr);
  EXPECT_EQ(ShopDialog::Instance(), nullptr) << "what it built is gone again";

  EXPECT_TRUE(menus.dialogs().empty());
  EXPECT_TRUE(menus.menuStack().empty());
  EXPECT_EQ(Screens(), 0u);
}

TEST_F(MenuManagerTest, ClosingAMenuThatIsNotOnTopLogsAndChangesNothing) {
  // One menu is kept on close and the other destroyed, so the test covers both ways of leaving the
  // stack.
  menus.AddMenuPrefab<HomeMenu>(MenuTemplate<HomeMenu>({.destroyWhenClosed = false}));
  menus.AddMenuPrefab<SettingsMenu>(MenuTemplate<SettingsMenu>());
  HomeMenu::Show();
  SettingsMenu::Show();
  HomeMenu* home = HomeMenu::Instance();
  SettingsMenu* settings = SettingsMenu::Instance();
  EXPECT_FALSE(home->object().activeSelf()) << "hidden under the settings";
  // The upper menu is drawn exactly one order above the menu it covers.
  EXPECT_EQ(settings->object().getComponent<eng::Canvas>()->sortingOrder(),
            home->object().getComponent<eng::Canvas>()->sortingOrder() + 1);
  EXPECT_EQ(Calls(), (Strings{"HomeMenu visible", "HomeMenu invisible", "SettingsMenu visible"}));
  Calls().clear();

  {
    // The capture lives in its own block, so each message is looked for among the lines logged by
    // that one call.
    eng::LogCapture log;
    HomeMenu::Hide();
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "HomeMenu cannot be closed because it is not on top of stack"));
  }
  ASSERT_EQ(menus.menuStack().size(), 2u);
  EXPECT_TRUE(menus.menuStack().back().sameAs(settings));
  EXPECT_FALSE(home->object().activeSelf());
  EXPECT_TRUE(settings->object().activeSelf());
  // A refused close must not run any visibility hook either, since neither menu changed.
  EXPECT_TRUE(Calls().empty());

  // Menus have no closing animation: the checks follow with no frame in between, unlike those for
  // the animated dialogs.
  SettingsMenu::Hide();
  EXPECT_EQ(SettingsMenu::Instance(), nullptr);
  EXPECT_TRUE(home->object().activeSelf()) << "shown again";
  EXPECT_EQ(Calls(), (Strings{"HomeMenu visible"}));

  HomeMenu::Hide();
  ASSERT_EQ(HomeMenu::Instance(), home) << "kept, only hidden";
  EXPECT_FALSE(home->object().activeSelf());
  {
    eng::LogCapture log;
    // The menu object still exists but the stack is empty, so this close is refused with a
    // different message than the one above.
    HomeMenu::Hide();
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "HomeMenu cannot be closed because menu stack is empty"));
  }
  EXPECT_EQ(HomeMenu::Instance(), home);
  EXPECT_TRUE(menus.menuStack().empty());
}

TEST_F(MenuManagerTest, OpeningTheTopMenuAgainKeepsItShown) {
  menus.AddMenuPrefab<HomeMenu>(MenuTemplate<HomeMenu>());
  menus.AddMenuPrefab<SettingsMenu>(MenuTemplate<SettingsMenu>());
  HomeMenu::Show();
  SettingsMenu::Show();
  Calls().clear();
  // Opening a menu hides the one on top of the stack, which here is the same menu. It must not end
  // up hidden by its own opening, nor be pushed a second time.
  SettingsMenu::Show();
  EXPECT_TRUE(SettingsMenu::Instance()->object().activeSelf());
  EXPECT_FALSE(HomeMenu::Instance()->object().activeSelf());
  EXPECT_EQ(menus.menuStack().size(), 2u);
  EXPECT_EQ(Calls(), (Strings{"SettingsMenu visible"}));
}

TEST_F(MenuManagerTest, ADialogWithoutAnAnimatedPartOpensAndClosesAtOnce) {
  menus.AddDialogPrefab<ShopDialog>(DialogTemplate<ShopDialog>({.animated = false}));
  ShopDialog::Show();
  ASSERT_NE(ShopDialog::Instance(), nullptr);
  EXPECT_EQ(menus.dialogs().size(), 1u);
  // No frame runs between Show, Hide and the checks, so without an animated part nothing may be
  // left waiting for an animation to end.
  ShopDialog::Hide();
  EXPECT_EQ(ShopDialog::Instance(), nullptr);
  EXPECT_TRUE(menus.dialogs().empty());
}

// The hide's finish would otherwise close the dialog the player had just opened again.
TEST_F(MenuManagerTest, ADialogOpenedDuringItsHideAnimationStaysOpen) {
  menus.AddDialogPrefab<ShopDialog>(DialogTemplate<ShopDialog>());
  ShopDialog::Show();
  ui.advance(0.6);
  ShopDialog* dialog = ShopDialog::Instance();
  ShopDialog::Hide();
  // 0.15 s falls inside the hide, which takes longer than 0.1 s and is over by 0.4 s.
  ui.advance(0.15);
  ShopDialog::Show();
  // Long enough to pass the moment when the interrupted hide would have ended, so a finish left
  // behind would have closed the dialog by now.
  ui.advance(1.0);
  EXPECT_EQ(ShopDialog::Instance(), dialog);
  EXPECT_TRUE(menus.IsOpen(*dialog));
  EXPECT_FLOAT_EQ(PanelScale<ShopDialog>(), 1.0f);
}

TEST_F(MenuManagerTest, ClosingADialogTellsWhatIsNowOnTop) {
  // Over a menu: the menu is shown again.
  menus.AddMenuPrefab<HomeMenu>(MenuTemplate<HomeMenu>());
  menus.AddDialogPrefab<ShopDialog>(DialogTemplate<ShopDialog>());
  HomeMenu::Show();
  ShopDialog::Show();
  // Opening a dialog hides the menu under it, which is why closing the dialog has to show that
  // menu again.
  EXPECT_EQ(Calls(), (Strings{"HomeMenu visible", "HomeMenu invisible", "ShopDialog visible"}));
  Calls().clear();
  ShopDialog::Hide();
  ui.advance(0.5);
  EXPECT_EQ(Calls(), (Strings{"HomeMenu visible"}));
  HomeMenu::Hide();
  Calls().clear();

  // The last dialog with no menu: nobody is told.
  ShopDialog::Show();
  // Drops the dialog's own visible entry, so whatever is in the log afterwards comes from the
  // close.
  Calls().clear();
  ShopDialog::Hide();
  ui.advance(0.5);
  EXPECT_TRUE(Calls().empty());

  // Among dialogs ordered 1, 2, 3: closing the top one shows the one drawn above the first.
  test::UiTestWorld ui2;
  // Without a canvas on the root the dialogs are numbered from 1 upwards; with one they would all
  // stand at 999999 and have no order among themselves.
  ui2.menus->AddDialogPrefab<ShopDialog>(DialogTemplate<ShopDialog>({.rootCanvas = false}));
  ui2.menus->AddDialogPrefab<SpinDialog>(DialogTemplate<SpinDialog>({.rootCanvas = false}));
  ui2.menus->AddDialogPrefab<RewardDialog>(DialogTemplate<RewardDialog>({.rootCanvas = false}));
  ShopDialog::Show();
  SpinDialog::Show();
  RewardDialog::Show();
  // The `template` keyword is needed because the type of `d` depends on the lambda's argument;
  // without it the `<` would be read as less-than.
  auto order = [](auto* d) { return d->object().template getComponentInChildren<eng::Canvas>()->sortingOrder(); };
  EXPECT_EQ(order(ShopDialog::Instance()), 1);
  EXPECT_EQ(order(SpinDialog::Instance()), 2);
  EXPECT_EQ(order(RewardDialog::Instance()), 3);
  Calls().clear();
  RewardDialog::Hide();
  ui2.advance(0.5);
  // One dialog is told, the new top one; the dialog at order 1 hears nothing.
  EXPECT_EQ(Calls(), (Strings{"SpinDialog visible"}));
}

TEST_F(MenuManagerTest, TheMainMenuOpensWithTheManager) {
  test::UiTestWorld ui2(false);
  eng::LogCapture log(true);
  // mainMenu is set while the object is being built, and the menu is already open when instantiate
  // returns, without a frame being run.
  ui2.w.instantiate(
      {"Menus", [](eng::SceneObject& root) { root.addComponent<MenuManager>().mainMenu = MenuTemplate<HomeMenu>(); }});
  ASSERT_NE(MenuManager::Instance(), nullptr);
  ASSERT_NE(HomeMenu::Instance(), nullptr);
  EXPECT_TRUE(HomeMenu::Instance()->object().isChildOf(MenuManager::Instance()->object()));
  EXPECT_EQ(MenuManager::Instance()->menuStack().size(), 1u);
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "OpenMenu: HomeMenu"));
}

// Instances and the hide's finish read as none once their owners are gone.
TEST_F(MenuManagerTest, NothingIsReachedThroughAManagerOrDialogThatIsGone) {
  menus.AddDialogPrefab<ShopDialog>(DialogTemplate<ShopDialog>());
  ShopDialog::Show();
  ui.advance(0.6);
  ShopDialog::Hide();
  ui.advance(0.1);
  // Destroyed 0.1 s into the hide, while the end of that animation is still to come.
  menus.object().destroy();
  EXPECT_EQ(MenuManager::Instance(), nullptr);
  EXPECT_EQ(ShopDialog::Instance(), nullptr);
  // Runs past the time at which the hide would have finished. With manager and dialog both gone,
  // its finish has to find nothing to act on.
  ui.advance(0.5);

  eng::LogCapture log;
  ShopDialog::Show();
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "ShopDialog cannot open: no MenuManager"));
  // Without an instance or a manager, Hide and the back key have no effect.
  ShopDialog::Hide();
  ui.back();
  EXPECT_EQ(ShopDialog::Instance(), nullptr);

  // A new manager in the same slots starts with empty lists.
  MenuManager& next = ui.w.createObject("Menus2").addComponent<MenuManager>();
  EXPECT_EQ(MenuManager::Instance(), &next);
  EXPECT_TRUE(next.dialogs().empty());
}

}  // namespace
}  // namespace cc
