#include "app/scripted_player.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "app/test_scene.h"
#include "boot/splash_popups.h"
#include "boot/ui_wait_screen.h"
#include "content/templates.h"
#include "daychoice/player_coin_controller.h"
#include "daychoice/shops.h"
#include "daychoice/ui_reciver_item.h"
#include "daychoice/ui_result.h"
#include "daychoice/ui_select.h"
#include "foundation/game_clock.h"
#include "foundation/helper_manager.h"
#include "foundation/scene_names.h"
#include "gameplay/drag_3d_object.h"
#include "gameplay/drag_object.h"
#include "gameplay/game_manager.h"
#include "gameplay/game_manager_paint3d.h"
#include "gameplay/paint_tool_marker.h"
#include "gameplay/phone_controller.h"
#include "gameplay/pop_it_manager.h"
#include "gameplay/pop_it_script.h"
#include "gameplay/ui_in_game_play.h"
#include "home/home_scene.h"
#include "home/ui_daily_reward.h"
#include "home/ui_lucky_spin.h"
#include "home/ui_selec_mode_home.h"
#include "home/ui_shop.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/sandbox/sandbox_ad_network.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/picking.h"
#include "platform/ui/rect_transform.h"
#include "ui/menu_manager.h"

namespace app {
namespace {

bool activeSceneIs(eng::World& w, const std::string& name) {
  return w.activeScene() && w.activeScene()->name() == name;
}

// The box of a local-space bounds on screen, through the main camera.
std::optional<eng::Rect> projected(eng::World& w, const eng::SceneObject& o, eng::Vec3 lo, eng::Vec3 hi) {
  eng::Camera* cam = eng::Camera::findMain(w);
  if (!cam) return std::nullopt;
  const eng::Mat4 m = o.localToWorld();
  eng::Vec2 a(1e30f), b(-1e30f);
  for (int i = 0; i < 8; ++i) {
    const eng::Vec3 local((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    const eng::Vec3 s = cam->worldToScreen(eng::Vec3(m * eng::Vec4(local, 1)));
    if (s.z <= 0) return std::nullopt;  // behind the camera
    a = glm::min(a, eng::Vec2(s));
    b = glm::max(b, eng::Vec2(s));
  }
  return eng::Rect::fromMinMax(a, b);
}

}  // namespace

const char* claimName(Claim claim) {
  switch (claim) {
    case Claim::Paid:
      return "paid";
    case Claim::Unpaid:
      return "unpaid";
    case Claim::NotAsked:
      break;
  }
  return "none";
}

// ---- Hands ----

std::optional<eng::Rect> Hands::screenRectOf(const std::string& name) const {
  const eng::SceneObject* o = world_.findByName(name);
  if (!o) return std::nullopt;
  return screenRectOf(*o);
}

std::optional<eng::Rect> Hands::screenRectOf(const eng::SceneObject& object) const {
  const eng::SceneObject* o = &object;
  std::optional<eng::Rect> r;
  if (auto* rt = o->getComponent<eng::RectTransform>()) {
    eng::refreshCanvases(world_);  // where the layout puts it now, as a pick would see it
    const eng::Rect local = rt->rect();
    eng::Vec2 a(1e30f), b(-1e30f);
    for (eng::Vec2 c : {local.min(), local.max(), eng::Vec2(local.x, local.yMax()), eng::Vec2(local.xMax(), local.y)}) {
      const eng::Vec2 s = eng::localToScreen(*o, c);
      a = glm::min(a, s);
      b = glm::max(b, s);
    }
    r = eng::Rect::fromMinMax(a, b);
  } else if (auto* mr = o->getComponent<eng::MeshRenderer>(); mr && mr->mesh()) {
    const eng::Bounds bounds = mr->mesh()->bounds();
    r = projected(world_, *o, bounds.min, bounds.max);
  } else if (auto* box = o->getComponent<eng::BoxCollider>()) {
    r = projected(world_, *o, box->center - box->size * 0.5f, box->center + box->size * 0.5f);
  } else if (auto* sr = o->getComponent<eng::SpriteRenderer>()) {
    const eng::Rect l = sr->localRect();
    r = projected(world_, *o, eng::Vec3(l.min(), 0), eng::Vec3(l.max(), 0));
  }
  if (!r) return std::nullopt;
  const eng::Device& d = world_.device();
  const eng::Vec2 lo = glm::max(r->min(), eng::Vec2(0)),
                  hi = glm::min(r->max(), eng::Vec2(float(d.screenWidth), float(d.screenHeight)));
  if (hi.x <= lo.x || hi.y <= lo.y) return std::nullopt;
  return eng::Rect::fromMinMax(lo, hi);
}

bool Hands::pressButton(const std::string& name) {
  const auto r = screenRectOf(name);
  eng::SceneObject* o = world_.findByName(name);
  if (!r || !o) return false;
  const eng::Vec2 at = r->center();
  // A player can only press what is on top there.
  const auto hit = eng::pickUi(world_, at);
  if (!hit || !hit->object || !(hit->object->isChildOf(*o) || o->isChildOf(*hit->object))) return false;
  tap(at);
  return true;
}

void Hands::tap(eng::Vec2 at) {
  steps_.push_back({Step::Kind::Down, at});
  steps_.push_back({Step::Kind::Wait, at, 2 / 60.0});
  steps_.push_back({Step::Kind::Up, at});
}

bool Hands::dragOver(const std::string& name, int strokes, float seconds) {
  const auto r = screenRectOf(name);
  if (!r) return false;
  strokes = std::max(1, strokes);
  const int moves = std::max(strokes * 2, static_cast<int>(std::lround(seconds * 60)));
  // Back and forth across the middle 80 % of the box, from the top down.
  const eng::Rect in{r->x + r->width * 0.1f, r->y + r->height * 0.1f, r->width * 0.8f, r->height * 0.8f};
  auto point = [&](float t) {  // t in [0, 1] over the whole drag
    const float s = t * static_cast<float>(strokes);
    const int stroke = std::min(strokes - 1, static_cast<int>(s));
    float along = s - static_cast<float>(stroke);
    if (stroke % 2 == 1) along = 1 - along;
    const float down = strokes == 1 ? 0.5f : static_cast<float>(stroke) / static_cast<float>(strokes - 1);
    return eng::Vec2(in.x + in.width * along, in.yMax() - in.height * down);
  };
  steps_.push_back({Step::Kind::Down, point(0)});
  for (int i = 1; i <= moves; ++i)
    steps_.push_back({Step::Kind::Move, point(static_cast<float>(i) / static_cast<float>(moves))});
  steps_.push_back({Step::Kind::Up, point(1)});
  return true;
}

void Hands::dragAlong(const std::vector<eng::Vec2>& path) {
  if (path.empty()) return;
  steps_.push_back({Step::Kind::Down, path.front()});
  for (size_t i = 1; i < path.size(); ++i) steps_.push_back({Step::Kind::Move, path[i]});
  steps_.push_back({Step::Kind::Up, path.back()});
}

void Hands::wait(float seconds) { steps_.push_back({Step::Kind::Wait, eng::Vec2(0), seconds}); }

void Hands::cancel() {
  steps_.clear();
  waitUntil_.reset();
  if (down_) {
    input_.injectPointerUp(*down_);
    down_.reset();
  }
}

void Hands::feed() {
  while (!steps_.empty()) {
    Step& s = steps_.front();
    if (s.kind == Step::Kind::Wait) {
      const double now = world_.time().unscaledSinceStart();
      if (!waitUntil_) waitUntil_ = now + s.seconds;
      if (now + 1e-9 < *waitUntil_) return;
      waitUntil_.reset();
      steps_.pop_front();
      continue;
    }
    switch (s.kind) {
      case Step::Kind::Down:
        input_.injectPointerDown(s.at);
        down_ = s.at;
        break;
      case Step::Kind::Move:
        input_.injectPointerMove(s.at);
        if (down_) down_ = s.at;
        break;
      case Step::Kind::Up:
        input_.injectPointerUp(s.at);
        down_.reset();
        break;
      case Step::Kind::Wait:
        break;
    }
    steps_.pop_front();
    return;  // one pointer step per frame, as a finger moves
  }
}

// ---- ScriptedPlayer ----

ScriptedPlayer::ScriptedPlayer(eng::World& world, eng::Input& input, int days, double simulatedLimit)
    : world_(world), hands_(world, input), limit_(simulatedLimit) {
  state_.daysWanted = std::max(0, days);
}

void ScriptedPlayer::addScreen(std::unique_ptr<ScreenScript> screen) { screens_.push_back(std::move(screen)); }

void ScriptedPlayer::beforeFrame() {
  if (status_ != PlayerStatus::Playing) return;
  if (!startedAt_) startedAt_ = world_.time().unscaledSinceStart();
  // The days asked for are played: at home the player only waits for the screen to be up.
  const bool goalHome =
      state_.daysWanted > 0 && state_.tally.days >= state_.daysWanted && activeSceneIs(world_, "HomeScene");
  if (hands_.busy()) {
    // A screen that takes over (a full-screen ad) ends what the hands were doing elsewhere.
    for (auto& s : screens_) {
      if (!s->interrupts() || screen_ == s->name() || !s->isShowing(world_)) continue;
      if (hands_.fingerDown()) eng::logInfo("scripted player: " + s->name() + " came up under the finger; it lets go");
      hands_.cancel();
      break;
    }
  }
  if (!hands_.busy() && !goalHome) {
    for (auto& s : screens_) {
      if (!s->isShowing(world_)) continue;
      screen_ = s->name();
      s->play(world_, hands_, state_);
      break;
    }
  }
  hands_.feed();
}

PlayerStatus ScriptedPlayer::afterFrame() {
  if (status_ != PlayerStatus::Playing) return status_;
  if (moments_ && moments_->happened("step:0")) state_.playStarted = true;
  // Home counts once its screen is up: started, and the character has walked in.
  const cc::HomeScene* homeScreen = world_.findFirst<cc::HomeScene>();
  const bool home = activeSceneIs(world_, "HomeScene") && homeScreen && homeScreen->Announced();
  const bool done =
      state_.daysWanted == 0 ? (state_.playStarted || home) : (state_.tally.days >= state_.daysWanted && home);
  if (done) {
    status_ = PlayerStatus::Done;
  } else if (startedAt_ && world_.time().unscaledSinceStart() - *startedAt_ > limit_) {
    status_ = PlayerStatus::Stuck;
  }
  return status_;
}

// ---- the screens ----

namespace {

// The test scene stands in for a day's play until the game's scenes exist: the player sees
// play has begun, then keeps pressing its button and dragging over its cube.
class TestSceneScript : public ScreenScript {
 public:
  std::string name() const override { return kTestScene; }
  bool isShowing(eng::World& w) const override { return activeSceneIs(w, kTestScene); }
  void play(eng::World&, Hands& hands, PlayerState& state) override {
    state.playStarted = true;
    const bool acted = (turn_++ % 2 == 0) ? hands.pressButton(kTestButton) : hands.dragOver(kTestCube, 3, 0.5f);
    if (acted) ++state.actions;
    hands.wait(0.25f);
  }

 private:
  int turn_ = 0;
};

// The first-run mode question: the first choice. The popup then closes by itself.
class SplashModeScript : public ScreenScript {
 public:
  std::string name() const override { return "SplashMode"; }
  bool isShowing(eng::World& w) const override {
    const cc::SplashMode* popup = w.findFirst<cc::SplashMode>();
    return popup && popup->IsShow && !popup->isSelected;
  }
  void play(eng::World&, Hands& hands, PlayerState& state) override {
    if (hands.pressButton("ModeChoice0")) ++state.actions;
    hands.wait(0.25f);
  }
};

// The first-run age question: one step up, then submit.
class SplashAgeScript : public ScreenScript {
 public:
  std::string name() const override { return "SplashAge"; }
  bool isShowing(eng::World& w) const override {
    const cc::SplashAge* popup = w.findFirst<cc::SplashAge>();
    return popup && popup->IsShow;
  }
  void play(eng::World& w, Hands& hands, PlayerState& state) override {
    const cc::SplashAge* popup = w.findFirst<cc::SplashAge>();
    if (hands.pressButton(popup && popup->canSubmit ? "AgeSubmit" : "AgeNext")) ++state.actions;
    hands.wait(0.25f);
  }
};

// A day's play. For each step: the first item of its panel that needs no ad is chosen (after
// an acrylic, the player waits for its pen to rise out of the box); the
// step's tool is taken from the table where it shows and carried so that its nozzle sweeps the
// whole case, row after row (again while a progress bar is not full); items placed on the case
// are picked up, moved a little and let go on it; on a picture step the inactive pass button
// brings each next picture, painted the same way; then the pass button.
class GameSceneScript : public ScreenScript {
 public:
  std::string name() const override { return cc::kGameScene; }
  bool isShowing(eng::World& w) const override {
    const cc::GameManager* gm = manager(w);
    // The tools wait for the opening to end.
    // After the listed steps come the keychain and strap steps when the day offers them; once
    // the day is ending there is nothing left to do here.
    return gm && activeSceneIs(w, cc::kGameScene) && gm->wiring._posTool3DObj &&
           gm->wiring._posTool3DObj->activeInHierarchy() && gm->CurrentAction() <= gm->ActionCount() &&
           !gm->IsDayEnding();
  }
  void play(eng::World& w, Hands& hands, PlayerState& state) override {
    cc::GameManager& gm = *manager(w);
    const cc::ShopBase* shop = gm.wiring.uiGamePlay ? gm.wiring.uiGamePlay->CurrentShop().get() : nullptr;
    if (gm.CurrentAction() != step_ || shop != shop_) {
      // A new step (the strap step follows the keychain step on the same index): its panel
      // slides in and its first item is applied first.
      if (gm.CurrentAction() != step_) stuck_ = iconsAsked_ = false;
      step_ = gm.CurrentAction();
      shop_ = shop;
      strokes_ = 0;
      dropped_.clear();
      reported_ = false;
      picked_ = false;
      popped_ = 0;
      penWaits_ = 0;
      hands.wait(1.0f);
      return;
    }
    if (!picked_) {
      picked_ = true;
      if (pickFirstItem(w, hands, gm)) {
        ++state.actions;
        hands.wait(0.5f);
        return;
      }
    }
    // An acrylic's pen rises out of its box a moment after the choice: the hand waits for it.
    const cc::UIInGamePlay* hud = gm.wiring.uiGamePlay.get();
    if (hud && shop && shop == hud->_acrylyShop.get() && !gm.ToolDrag() && strokes_ == 0 && penWaits_ < 15) {
      ++penWaits_;
      hands.wait(0.2f);
      return;
    }
    if (decorate(w, hands, gm)) {
      ++state.actions;
      hands.wait(0.5f);
      return;
    }
    if (cc::DragObject* tool = gm.ToolDrag().get(); tool && wantsStroke(*tool)) {
      ++strokes_;
      if (strokeCase(w, hands, gm, *tool)) ++state.actions;
      hands.wait(0.2f);
      return;
    }
    if (dropItem(w, hands, gm)) {
      ++state.actions;
      hands.wait(0.2f);
      return;
    }
    if (const PopIt pop = popBubble(w, hands, gm); pop != PopIt::Nothing) {
      if (pop == PopIt::Pressed) ++state.actions;
      hands.wait(pop == PopIt::Pressed ? 0.15f : 0.2f);  // each pop heard: the sound is shorter
      return;
    }
    if (!reported_) {
      reported_ = true;
      const std::string action = step_ < gm.ActionCount() ? cc::NameOf(gm.ActionAt(step_)) : "SpecalStep";
      eng::logInfo("scripted player: step " + std::to_string(step_) + " (" + action + ") done, " +
                   std::to_string(strokes_) + " strokes, " +
                   std::to_string(static_cast<int>(std::lround(paintedShare(gm) * 100))) + "% of the case painted");
    }
    // While the step has pictures left, only the inactive pass button is there: it brings the
    // next picture, which is painted in turn.
    if (hud && hud->btnPassFake && hud->btnPassFake->object().activeInHierarchy()) {
      if (hands.pressButton("btnPassFake")) {
        ++state.actions;
        strokes_ = 0;
        reported_ = false;
      }
      hands.wait(0.5f);
      return;
    }
    // A pass is under way: the button takes no press until it is done.
    if (hud && hud->PassInFlight()) {
      hands.wait(0.2f);
      return;
    }
    if (hands.pressButton("btnPass")) ++state.actions;
    hands.wait(1.0f);
  }

 private:
  static constexpr float kFingerStep = 14;  // pixels per frame, an unhurried finger
  static constexpr int kMaxStrokes = 6;

  static cc::GameManager* manager(eng::World& w) { return w.instances().get<cc::GameManager>(); }

  bool wantsStroke(const cc::DragObject& tool) const {
    if (strokes_ == 0) return true;
    return tool.isSpecalItem && tool.processValue < 1 && strokes_ < kMaxStrokes;
  }

  // Taps the first button of the current panel whose item asks for no ad.
  static bool pickFirstItem(eng::World& w, Hands& hands, cc::GameManager& gm) {
    const cc::UIInGamePlay* hud = gm.wiring.uiGamePlay.get();
    const cc::ShopBase* panel = hud ? hud->CurrentShop().get() : nullptr;
    if (!panel || !panel->shopContent || !panel->object().activeInHierarchy()) return false;
    for (eng::SceneObject* button : panel->shopContent->children()) {
      const auto* item = button->getComponent<cc::UISelectBase>();
      const auto* rect = button->getComponent<eng::RectTransform>();
      if (!item || !rect || item->typeUnlock == cc::TypeUnlock::Ads) continue;
      eng::refreshCanvases(w);
      const eng::Vec2 at = eng::localToScreen(*button, rect->rect().center());
      const auto hit = eng::pickUi(w, at);
      if (!hit || !hit->object || !hit->object->isChildOf(*button)) return false;
      hands.tap(at);
      return true;
    }
    return false;
  }

  // Whether a press at `at` lands on `o` (nothing in front of it, no UI over it).
  static bool pressLandsOn(eng::World& w, const eng::SceneObject& o, eng::Vec2 at) {
    const eng::Camera* cam = eng::Camera::findMain(w);
    const eng::Physics* physics = w.system<eng::Physics>();
    if (!cam || !physics || eng::pointerOverUi(w, at)) return false;
    const auto hit = physics->raycast(cam->rayThrough(at), eng::Physics::kNoLimit, eng::LayerMask::all());
    return hit && hit->object() && hit->object()->isChildOf(o);
  }

  // Where to hold the tool: low on its body, where the finger can reach it.
  static std::optional<eng::Vec2> grabPoint(eng::World& w, const eng::SceneObject& tool) {
    const eng::Camera* cam = eng::Camera::findMain(w);
    const auto* box = tool.getComponent<eng::BoxCollider>();
    if (!cam || !box) return std::nullopt;
    for (float k = -0.4f; k <= 0.41f; k += 0.05f) {
      const eng::Vec3 s = cam->worldToScreen(tool.transformPoint(box->center + eng::Vec3(0, k * box->size.y, 0)));
      if (s.z > 0 && pressLandsOn(w, tool, eng::Vec2(s))) return eng::Vec2(s);
    }
    return std::nullopt;
  }

  // Straight finger moves from the path's last point to `to`, one frame each.
  static void moveTo(std::vector<eng::Vec2>& path, eng::Vec2 to) {
    const eng::Vec2 from = path.back();
    const int n = std::max(1, static_cast<int>(std::ceil(glm::distance(from, to) / kFingerStep)));
    for (int i = 1; i <= n; ++i) path.push_back(from + (to - from) * (static_cast<float>(i) / static_cast<float>(n)));
  }

  bool strokeCase(eng::World& w, Hands& hands, cc::GameManager& gm, cc::DragObject& tool) {
    eng::SceneObject* phone = gm.Phone();
    eng::SceneObject* shell = phone ? phone->findChild(cc::kCaseObject) : nullptr;
    const auto* mesh = shell ? shell->getComponent<eng::MeshRenderer>() : nullptr;
    const auto grab = grabPoint(w, tool.object());
    const eng::Camera* cam = eng::Camera::findMain(w);
    if (!mesh || !mesh->mesh() || !grab || !cam) return false;
    const auto box = projected(w, *shell, mesh->mesh()->bounds().min, mesh->mesh()->bounds().max);
    if (!box) return false;
    // The paint lands under the nozzle, which keeps its place in the hand.
    eng::Vec2 nozzle = *grab;
    if (const auto* marker = tool.object().getComponent<cc::PaintToolMarker>(); marker && marker->opjMouse)
      nozzle = eng::Vec2(cam->worldToScreen(marker->opjMouse->position()));
    const eng::Vec2 reach = nozzle - *grab;
    const eng::Device& d = w.device();
    const auto finger = [&](eng::Vec2 target) {
      return glm::clamp(target - reach, eng::Vec2(1), eng::Vec2(float(d.screenWidth - 1), float(d.screenHeight - 1)));
    };

    // Rows a little closer than a spray's width, from the top of the case down.
    const eng::Rect in{box->x + box->width * 0.06f, box->y + box->height * 0.04f, box->width * 0.88f,
                       box->height * 0.92f};
    const int rows = std::max(2, static_cast<int>(std::ceil(in.height / 45)));
    std::vector<eng::Vec2> path{*grab};
    for (int r = 0; r < rows; ++r) {
      const float y = in.yMax() - in.height * static_cast<float>(r) / static_cast<float>(rows - 1);
      const bool leftToRight = r % 2 == 0;
      moveTo(path, finger({leftToRight ? in.x : in.xMax(), y}));
      moveTo(path, finger({leftToRight ? in.xMax() : in.x, y}));
    }
    hands.dragAlong(path);
    return true;
  }

  // The sticker step: the chosen sticker is pressed onto the case above its middle, and then
  // the 3D icons' selector brings their panel (whose first icon is placed and moved as items are).
  bool decorate(eng::World& w, Hands& hands, cc::GameManager& gm) {
    const cc::UIInGamePlay* hud = gm.wiring.uiGamePlay.get();
    if (!hud || !hud->_stickerShop || !(hud->CurrentShop() == hud->_stickerShop)) return false;
    const cc::GameManagerPaint3D* holder = gm.wiring.gameManagerPaint3D.get();
    if (!stuck_ && holder && holder->stickerInHand) {
      stuck_ = true;
      eng::SceneObject* phone = gm.Phone();
      eng::SceneObject* shell = phone ? phone->findChild(cc::kCaseObject) : nullptr;
      const auto* mesh = shell ? shell->getComponent<eng::MeshRenderer>() : nullptr;
      if (!mesh || !mesh->mesh()) return false;
      const auto box = projected(w, *shell, mesh->mesh()->bounds().min, mesh->mesh()->bounds().max);
      if (!box) return false;
      const eng::Vec2 at(box->x + box->width * 0.5f, box->y + box->height * 0.62f);
      if (!pressLandsOn(w, *shell, at)) return false;
      std::vector<eng::Vec2> path{at};
      moveTo(path, at + eng::Vec2(0, 28));
      hands.dragAlong(path);
      return true;
    }
    if (!iconsAsked_ && hands.pressButton("_btnDeco3DShop")) {
      iconsAsked_ = true;
      return true;
    }
    return false;
  }

  // Picks up one placed item that has not been moved yet and lets it go a little further in
  // on the case.
  bool dropItem(eng::World& w, Hands& hands, cc::GameManager& gm) {
    cc::PhoneController* pc = gm.GetPhoneController().get();
    eng::SceneObject* phone = gm.Phone();
    const eng::Camera* cam = eng::Camera::findMain(w);
    if (!pc || !phone || !cam) return false;
    const eng::Vec2 middle(cam->worldToScreen(phone->position()));
    for (const eng::Ref<eng::SceneObject>* mount : {&pc->_3DPos, &pc->_2DPos, &pc->_keyChaimPos}) {
      if (!*mount) continue;
      for (eng::SceneObject* item : (*mount)->children()) {
        const auto* drag = item->getComponent<cc::Drag3DObject>();
        if (!drag || !drag->_isAction || std::find(dropped_.begin(), dropped_.end(), item) != dropped_.end()) continue;
        dropped_.emplace_back(item);
        const eng::Vec3 s = cam->worldToScreen(item->position());
        if (s.z <= 0 || !pressLandsOn(w, *item, eng::Vec2(s))) continue;
        const eng::Vec2 at(s);
        const eng::Vec2 toMiddle = middle - at;
        const float len = glm::length(toMiddle);
        std::vector<eng::Vec2> path{at};
        moveTo(path, len > 1 ? at + toMiddle * (std::min(40.f, len * 0.5f) / len) : at + eng::Vec2(0, 20));
        hands.dragAlong(path);
        return true;
      }
    }
    return false;
  }

  // On the pop-it special step the player waits for the camera to come close (the hand hint
  // shows), then presses the bubbles still standing one by one, where nothing covers them. When
  // none is left to press, the count goes to the log once and the step can be passed.
  enum class PopIt { Nothing, Waiting, Pressed };
  PopIt popBubble(eng::World& w, Hands& hands, cc::GameManager& gm) {
    cc::PopItManager* gate = gm.GetPopItManager().get();
    const cc::UIInGamePlay* hud = gm.wiring.uiGamePlay.get();
    // The gate sits on the case itself, which is in the spinner's hands for a moment.
    eng::SceneObject* bubbles = gate ? gate->object().findChild(cc::kBubblesObject) : nullptr;
    const eng::Camera* cam = eng::Camera::findMain(w);
    const bool hinted = hud && hud->handObj && hud->handObj->activeInHierarchy();
    if (!gm.IsPopIt() || gm.CurrentAction() != gm.ActionCount() || !gate || !gate->isCanPopIt || !bubbles || !cam ||
        popped_ < 0)
      return PopIt::Nothing;
    if (!hinted && gate->popItCount == 0) return PopIt::Waiting;
    int all = 0;
    for (eng::SceneObject* bubble : bubbles->children()) {
      const auto* script = bubble->getComponent<cc::PopItScript>();
      if (script) ++all;
      if (!script || script->isPopped || !bubble->activeInHierarchy()) continue;
      const eng::Vec3 s = cam->worldToScreen(bubble->position());
      if (s.z <= 0 || !pressLandsOn(w, *bubble, eng::Vec2(s))) continue;
      hands.tap(eng::Vec2(s));
      ++popped_;
      return PopIt::Pressed;
    }
    eng::logInfo("scripted player: popped " + std::to_string(popped_) + " of " + std::to_string(all) + " bubbles");
    popped_ = -1;  // reported; nothing more to press on this step
    return PopIt::Nothing;
  }

  // The share of the case's texels unlike its base.
  static float paintedShare(cc::GameManager& gm) {
    const cc::PhoneController* pc = gm.GetPhoneController().get();
    return pc && pc->_phonePaintMeshTexture ? pc->_phonePaintMeshTexture->coverage(8) : 0.f;
  }

  int step_ = -1;
  const cc::ShopBase* shop_ = nullptr;  // compared only, never read through
  int strokes_ = 0;
  bool reported_ = false;
  bool picked_ = false;
  bool stuck_ = false;       // this sticker step's sticker is down
  bool iconsAsked_ = false;  // and the 3D icons' panel was asked for
  int popped_ = 0;           // bubbles pressed on this step; -1 once reported
  int penWaits_ = 0;         // frames waited for the acrylic pen to rise
  std::vector<eng::Ref<eng::SceneObject>> dropped_;
};

// The result screen: waits until the reward has counted up and its coins have landed, then asks
// once for the claim. When the claim pays, the screen goes home by itself; when it does not (no
// ad, or the ad closed without its reward), the buttons come back and the player closes it.
class ResultScript : public ScreenScript {
 public:
  std::string name() const override { return "UIResult"; }
  bool isShowing(eng::World&) const override {
    const cc::UIResult* screen = cc::UIResult::Instance();
    if (!screen || !screen->started() || !screen->object().activeInHierarchy()) return false;
    // While the claim is out the player watches for its answer.
    return screen->canClick || (claimOut_ && seen_.sameAs(&screen->object()));
  }
  void play(eng::World& w, Hands& hands, PlayerState& state) override {
    const cc::UIResult& screen = *cc::UIResult::Instance();
    if (!seen_.sameAs(&screen.object())) {
      seen_ = &cc::UIResult::Instance()->object();
      claimAsked_ = claimOut_ = false;
      PlayResult result;
      cc::GameManager* gm = w.instances().get<cc::GameManager>();
      if (gm && gm->wiring.uiGamePlay) result.passes = gm->wiring.uiGamePlay->PassesDone();
      state.tally.passes += result.passes;
      if (gm && gm->GetPhoneController() && gm->GetPhoneController()->_phonePaintMeshTexture)
        state.tally.painted = gm->GetPhoneController()->_phonePaintMeshTexture->coverage(8);
      if (screen.caseCounted) ++state.tally.cases;
      if (screen.dayAdvanced) {
        ++state.tally.days;
        // A played day is a day on the calendar too: the next home visit is on the next date.
        cc::GameClock::NextDay(w);
      }
      result.day = cc::HelperManager::DataPlayer().dayNumber;
      result.mode = cc::HelperManager::DataPlayer().currentMode;
      const auto catalogue = cc::Catalogue::Installed();
      const std::string modeName = catalogue && !catalogue->modeData.listModes.empty()
                                       ? catalogue->modeData.Get(result.mode).modeName
                                       : std::string("?");
      eng::logInfo("scripted player: played mode " + std::to_string(result.mode) + " (" + modeName + "), " +
                   std::to_string(result.passes) + " passes");
      state.tally.results.push_back(result);
      hands.wait(0.5f);
      return;
    }
    if (claimOut_) {
      if (screen.ClaimPending()) {
        hands.wait(0.2f);
        return;
      }
      claimOut_ = false;
      const bool paid = !screen.canClick;
      state.tally.results.back().claim = paid ? Claim::Paid : Claim::Unpaid;
      eng::logInfo(std::string("scripted player: the claim ") + (paid ? "paid" : "did not pay"));
      if (paid) ++state.tally.plays;  // the screen leaves by itself
      hands.wait(0.5f);
      return;
    }
    const bool coinsFlying = screen.uIReciverItem && screen.uIReciverItem->object().activeInHierarchy();
    const cc::PlayerCoinController* counter = screen.playerCoinController.get();
    const bool counted = !counter || !counter->_playerCoin ||
                         counter->_playerCoin->text() == std::to_string(cc::HelperManager::DataPlayer().playerCoin);
    if (coinsFlying || !counted) {
      hands.wait(0.2f);
      return;
    }
    if (!claimAsked_) {
      claimAsked_ = true;
      if (hands.pressButton("btnClaim")) {
        ++state.actions;
        claimOut_ = true;
        hands.wait(0.5f);
        return;
      }
    }
    if (hands.pressButton("btnClose")) {
      ++state.actions;
      ++state.tally.plays;
    }
    hands.wait(0.5f);
  }

 private:
  eng::Ref<eng::SceneObject> seen_;  // the screen already counted
  bool claimAsked_ = false;          // on that screen
  bool claimOut_ = false;            // pressed, and its answer not seen yet
};

// The mode dialog of days 2 and later: the mode asked for when the dialog allows it (a locked
// mode tried by its ad, the special mode bought with coins when they reach its price, else by
// its ad), else the suggested mode when it is open, else the first open mode that is not the
// special one. A card out of view is brought in by swiping the grid towards it.
class ModeDialogScript : public ScreenScript {
 public:
  std::string name() const override { return "UISelecModeHome"; }
  bool isShowing(eng::World&) const override {
    const cc::UISelecModeHome* dialog = cc::UISelecModeHome::Instance();
    return dialog && dialog->started() && dialog->object().activeInHierarchy() && !Cards(*dialog).empty();
  }
  void play(eng::World&, Hands& hands, PlayerState& state) override {
    const cc::UISelecModeHome& dialog = *cc::UISelecModeHome::Instance();
    if (!seen_.sameAs(&dialog.object())) {
      seen_ = &dialog.object();
      wish_.reset();
      asked_ = false;
      tries_ = swipes_ = looks_ = 0;
      if (!state.modes.empty()) wish_ = state.modes[static_cast<size_t>(state.modeDialogs) % state.modes.size()];
      ++state.modeDialogs;
    }
    const std::vector<const cc::UISelectMode*> cards = Cards(dialog);
    // A card's ad is out, or a choice was taken and the game is on its way.
    const cc::GameManager* gm = cc::GameManager::Instance();
    if (std::any_of(cards.begin(), cards.end(), [](const cc::UISelectMode* c) { return c->AdPending(); }) ||
        (asked_ && gm && !gm->IsChooseMode())) {
      hands.wait(0.2f);
      return;
    }
    if (wish_ && playWish(dialog, hands, state)) return;
    const int target = cc::HelperManager::DataPlayer().targetModeID;
    const cc::UISelectMode* pick = nullptr;
    for (const cc::UISelectMode* card : cards) {
      if (card->isLock || card->isSpecal) continue;
      if (!pick) pick = card;
      if (card->targetDay == target) {
        pick = card;
        break;
      }
    }
    // The suggested cards are in view once the dialog has popped in: the player presses and
    // looks again a second later, without swiping.
    if (pick && hands.pressButton("ModeSelect" + std::to_string(pick->modeID))) ++state.actions;
    hands.wait(1.0f);
  }

 private:
  static std::vector<const cc::UISelectMode*> Cards(const cc::UISelecModeHome& dialog) {
    std::vector<const cc::UISelectMode*> out;
    for (const cc::UISelectMode* card : dialog.object().getComponentsInChildren<cc::UISelectMode>())
      if (card->started()) out.push_back(card);
    return out;
  }

  // Goes for the mode asked for; false once the dialog does not allow it (the wish is dropped).
  bool playWish(const cc::UISelecModeHome& dialog, Hands& hands, PlayerState& state) {
    const int mode = *wish_;
    const cc::UISelectMode* card = dialog.Card(mode);
    const cc::DataPlayer& record = cc::HelperManager::DataPlayer();
    std::string why;
    if (!card || !card->started()) {
      why = "the dialog has no such mode";
    } else if (asked_ && tries_ >= kMaxTries) {
      why = "it was refused";  // the gate came back each time: no ad paid
    } else if (asked_) {
      // Refused ("Ads not ready"): a moment later the next ad may be in.
      asked_ = false;
      hands.wait(3.0f);
      return true;
    } else {
      std::string button = "ModeSelect", how = "chooses";
      if (card->isSpecal && !record.isUnlockSlimeMode) {
        const bool coins = record.playerCoin >= cc::UISelectMode::kSpecalPrice;
        button = coins ? "ModeCoin" : "ModeAds";
        how = coins ? "buys with coins" : "unlocks by an ad";
      } else if (card->isLock) {
        button = "ModeAds";
        how = "tries by an ad";
      }
      if (press(dialog, hands, state, button + std::to_string(mode))) {
        asked_ = true;
        ++tries_;
        eng::logInfo("scripted player: " + how + " mode " + std::to_string(mode));
        hands.wait(1.0f);
        return true;
      }
      if (swipes_ < kMaxSwipes && ++looks_ <= kMaxLooks) {
        hands.wait(0.5f);  // the swipe settles, or the dialog finishes popping in
        return true;
      }
      why = "its card cannot be reached";
    }
    eng::logInfo("scripted player: mode " + std::to_string(mode) + " cannot be had (" + why +
                 "); the usual choice instead");
    wish_.reset();
    return false;
  }

  // Presses the button when it is in view; otherwise swipes the grid once towards it and says
  // false.
  bool press(const cc::UISelecModeHome& dialog, Hands& hands, PlayerState& state, const std::string& button) {
    const eng::SceneObject* target = dialog.world().findByName(button);
    const auto* rt = target ? target->getComponent<eng::RectTransform>() : nullptr;
    const auto view = dialog.scrollView ? hands.screenRectOf(dialog.scrollView->object()) : std::nullopt;
    if (!rt || !view) {
      if (!hands.pressButton(button)) return false;
      ++state.actions;
      return true;
    }
    const eng::Rect shown = *view;
    const eng::Vec2 at = eng::localToScreen(*target, rt->rect().center());
    // Only a card whose middle is in the view is pressed there: outside it, the press would land on
    // the panel behind the clipped grid.
    if (shown.contains(at)) {
      if (hands.pressButton(button)) {
        ++state.actions;
        return true;
      }
      return false;  // in view but taking no press yet (the dialog still pops in): waited for
    }
    if (swipes_ >= kMaxSwipes) return false;
    ++swipes_;
    // A card below the view comes up with the finger, one above comes down.
    const bool up = at.y < shown.center().y;
    const eng::Vec2 from(shown.center().x, shown.y + shown.height * (up ? 0.25f : 0.75f));
    const float reach = shown.height * (up ? 0.5f : -0.5f);
    std::vector<eng::Vec2> path{from};
    for (int i = 1; i <= 20; ++i) path.push_back(from + eng::Vec2(0, reach * static_cast<float>(i) / 20));
    hands.dragAlong(path);
    return false;
  }

  static constexpr int kMaxSwipes = 4;
  static constexpr int kMaxLooks = 12;  // half-second looks for a card to press
  static constexpr int kMaxTries = 3;   // presses for one wish
  eng::Ref<eng::SceneObject> seen_;     // the dialog whose choice this is
  std::optional<int> wish_;             // the mode asked for there, until it cannot be had
  bool asked_ = false;                  // its button was pressed
  int tries_ = 0;                       // presses of its button
  int swipes_ = 0, looks_ = 0;
};

// Whether the dialog `d` is up and has started (not on its way out: its start came and it is
// still listed with the menu manager).
template <class D>
bool dialogUp(const D* d) {
  const cc::MenuManager* menus = cc::MenuManager::Instance();
  if (!d || !d->started() || !d->object().activeInHierarchy() || !menus) return false;
  return std::any_of(menus->dialogs().begin(), menus->dialogs().end(),
                     [d](const auto& listed) { return listed.get() == d; });
}

// The daily reward, whether the player opened it or it opened by itself at home start. With the
// extras the player claims what is claimable and waits for the coins to land; then it closes
// the dialog either way, so the day goes on.
class DailyRewardScript : public ScreenScript {
 public:
  std::string name() const override { return "UIDailyReward"; }
  bool isShowing(eng::World&) const override {
    const cc::UIDailyReward* d = cc::UIDailyReward::Instance();
    return dialogUp(d) && !(closed_ && closed_.sameAs(&d->object()));
  }
  void play(eng::World&, Hands& hands, PlayerState& state) override {
    cc::UIDailyReward& d = *cc::UIDailyReward::Instance();
    if (!seen_.sameAs(&d.object())) {
      seen_ = &d.object();
      claimed_ = false;
      hands.wait(0.6f);  // it pops in
      return;
    }
    const cc::DataPlayer& record = cc::HelperManager::DataPlayer();
    if (state.extras && !claimed_ && record.isCanClaimDailyReward && d.btnClaim &&
        d.btnClaim->object().activeInHierarchy()) {
      claimed_ = true;
      owedBefore_ = d.CardsPaid();
      if (hands.pressButton("btnClaimDaily")) ++state.actions;
      hands.wait(0.5f);
      return;
    }
    if (claimed_ && !counted_.sameAs(&d.object())) {
      counted_ = &d.object();
      state.tally.dailyCards += d.CardsPaid() - owedBefore_;
    }
    const bool coinsFlying = d._uIReciverItem && d._uIReciverItem->object().activeInHierarchy();
    const cc::PlayerCoinController* counter = d.playerCoinController.get();
    const bool counted =
        !counter || !counter->_playerCoin || counter->_playerCoin->text() == std::to_string(record.playerCoin);
    if (coinsFlying || !counted) {
      hands.wait(0.2f);
      return;
    }
    if (hands.pressButton("btnHomeDaily")) {
      ++state.actions;
      closed_ = &d.object();
    }
    hands.wait(0.6f);
  }

 private:
  eng::Ref<eng::SceneObject> seen_, counted_, closed_;
  bool claimed_ = false;
  int owedBefore_ = 0;
};

// The lucky spin, which the player opens only with the extras and while the spin is free: it
// spins once, waits for the wheel and the coins, and closes the dialog.
class LuckySpinScript : public ScreenScript {
 public:
  std::string name() const override { return "UILuckySpin"; }
  bool isShowing(eng::World&) const override {
    const cc::UILuckySpin* d = cc::UILuckySpin::Instance();
    return dialogUp(d) && !(closed_ && closed_.sameAs(&d->object()));
  }
  void play(eng::World&, Hands& hands, PlayerState& state) override {
    cc::UILuckySpin& d = *cc::UILuckySpin::Instance();
    if (!seen_.sameAs(&d.object())) {
      seen_ = &d.object();
      spun_ = false;
      hands.wait(0.6f);
      return;
    }
    if (d.Spinning() || d.AdPending()) {
      hands.wait(0.2f);
      return;
    }
    if (!spun_ && d.isSpinning) {
      spun_ = true;
      if (hands.pressButton("btnSpin")) ++state.actions;
      hands.wait(0.5f);
      return;
    }
    const bool coinsFlying = d.uIReciverItem && d.uIReciverItem->object().activeInHierarchy();
    if (coinsFlying) {
      hands.wait(0.2f);
      return;
    }
    if (spun_ && !counted_.sameAs(&d.object())) {
      counted_ = &d.object();
      state.tally.spins += d.SpinsPaid();
    }
    if (hands.pressButton("btnCloseSpin")) {
      ++state.actions;
      closed_ = &d.object();
    }
    hands.wait(0.6f);
  }

 private:
  eng::Ref<eng::SceneObject> seen_, counted_, closed_;
  bool spun_ = false;
};

// The skin shop, which the player opens only with the extras and when it has the coins for a
// table skin: once the tab has settled it unlocks one with coins, waits for the counter to
// count down, and closes the shop.
class ShopScript : public ScreenScript {
 public:
  std::string name() const override { return "UIShop"; }
  bool isShowing(eng::World&) const override {
    const cc::UIShop* d = cc::UIShop::Instance();
    return dialogUp(d) && !(closed_ && closed_.sameAs(&d->object()));
  }
  void play(eng::World&, Hands& hands, PlayerState& state) override {
    cc::UIShop& d = *cc::UIShop::Instance();
    if (!seen_.sameAs(&d.object())) {
      seen_ = &d.object();
      bought_ = false;
      hands.wait(0.6f);
      return;
    }
    if (!d.TabSettled() || d.AdPending()) {
      hands.wait(0.2f);
      return;
    }
    const cc::DataPlayer& record = cc::HelperManager::DataPlayer();
    if (!bought_ && d.btnBuySkinWithCoin && d.btnBuySkinWithCoin->object().activeInHierarchy() &&
        record.playerCoin >= cc::UIShop::PriceOf(d.typeShop)) {
      bought_ = true;
      lockedBefore_ = d.ListItems().size();
      if (hands.pressButton("btnBuySkinWithCoin")) ++state.actions;
      hands.wait(0.5f);
      return;
    }
    if (bought_ && !counted_.sameAs(&d.object())) {
      counted_ = &d.object();
      state.tally.skins += static_cast<int>(lockedBefore_ - d.ListItems().size());
    }
    const cc::PlayerCoinController* counter = d._playerCoinController.get();
    if (counter && counter->_playerCoin && counter->_playerCoin->text() != std::to_string(record.playerCoin)) {
      hands.wait(0.2f);
      return;
    }
    if (hands.pressButton("btnShopClose")) {
      ++state.actions;
      closed_ = &d.object();
    }
    hands.wait(0.6f);
  }

 private:
  eng::Ref<eng::SceneObject> seen_, counted_, closed_;
  bool bought_ = false;
  size_t lockedBefore_ = 0;
};

// Home, once it is up: with the extras, first the free spin, a claimable daily reward and a table skin when
// the coins reach its price (each through its button); then takes the finished cases when they are on show, else the
// first choose button of the walk-in, else Play.
class HomeScript : public ScreenScript {
 public:
  std::string name() const override { return cc::kHomeScene; }
  bool isShowing(eng::World& w) const override {
    // The home screen is up once the character has walked in and the overlay has gone.
    const cc::HomeScene* home = w.findFirst<cc::HomeScene>();
    if (!activeSceneIs(w, cc::kHomeScene) || !home || !home->Announced()) return false;
    const cc::MenuManager* menus = cc::MenuManager::Instance();
    return !menus || std::none_of(menus->dialogs().begin(), menus->dialogs().end(),
                                  [](const auto& d) { return d && d->object().activeInHierarchy(); });
  }
  void play(eng::World& w, Hands& hands, PlayerState& state) override {
    if (state.extras && playExtras(w, hands, state)) return;
    for (const char* button : {"takePhoneBtn", "btnChoose_1", "btnChoose_2", "playBtn"}) {
      const eng::SceneObject* o = w.findByName(button);
      if (!o || !o->activeInHierarchy()) continue;
      if (hands.pressButton(button)) {
        ++state.actions;
        break;
      }
    }
    hands.wait(0.5f);
  }

 private:
  // The home screen's extras, each visited at most once per home visit, in this order. A new
  // extra (a screen opened from home, with its own ScreenScript above) adds its button here.
  bool playExtras(eng::World& w, Hands& hands, PlayerState& state) {
    if (!visit_.sameAs(w.findByName("HomeCanvas"))) {
      visit_ = w.findByName("HomeCanvas");
      opened_.clear();
    }
    const cc::DataPlayer& record = cc::HelperManager::DataPlayer();
    struct Extra {
      const char* button;
      bool wanted;
    };
    const Extra extras[] = {
        {"btnLuckySpin", record.isSpinning},
        {"btnDaily", record.canShowDailyReward && record.isCanClaimDailyReward},
        {"btnShop", !cc::LockedSkins(cc::TypeButtonShop::TableShop).empty() &&
                        record.playerCoin >= cc::UIShop::PriceOf(cc::TypeButtonShop::TableShop)},
    };
    for (const Extra& e : extras) {
      const eng::SceneObject* o = w.findByName(e.button);
      if (!e.wanted || !o || !o->activeInHierarchy() || opened_.count(e.button)) continue;
      opened_.insert(e.button);
      if (hands.pressButton(e.button)) {
        ++state.actions;
        hands.wait(0.5f);
        return true;
      }
    }
    return false;
  }

  eng::Ref<eng::SceneObject> visit_;  // the home screen of this visit
  std::set<std::string> opened_;
};

// A full-screen test ad of the ad sandbox: the player waits for its countdown and presses its
// close button. A rewarded ad's button works at once, but closing early forfeits the reward, so
// the player waits for the reward as well.
class TestAdScript : public ScreenScript {
 public:
  std::string name() const override { return kTestAdRoot; }
  bool isShowing(eng::World& w) const override {
    const eng::SceneObject* root = w.findByName(kTestAdRoot);
    return root && root->activeInHierarchy();
  }
  bool interrupts() const override { return true; }
  void play(eng::World& w, Hands& hands, PlayerState& state) override {
    eng::SceneObject* root = w.findByName(kTestAdRoot);
    if (!seen_.sameAs(root)) {
      seen_ = root;
      const eng::Scene* scene = w.activeScene();
      eng::logInfo("scripted player: a test ad is up over " + (scene ? scene->name() : std::string("no scene")));
    }
    const eng::SceneObject* close = w.findByName(kTestAdClose);
    const eng::Button* button = close ? close->getComponent<eng::Button>() : nullptr;
    const auto sandbox = eng::SandboxAdNetwork::Of(w);
    const auto ad = sandbox ? sandbox->presented() : std::nullopt;
    const bool rewardDue = ad && ad->format == eng::AdFormat::Rewarded && !ad->rewardEarned;
    if (!button || !button->interactable() || rewardDue || !hands.pressButton(kTestAdClose)) {
      hands.wait(0.1f);
      return;
    }
    ++state.actions;
    ++state.tally.adsClosed;
    eng::logInfo(std::string("scripted player: closed the test ") + (ad ? eng::adFormatName(ad->format) : "ad"));
    hands.wait(0.3f);
  }

 private:
  static constexpr const char* kTestAdRoot = "TestAd";
  static constexpr const char* kTestAdClose = "TestAdClose";
  eng::Ref<eng::SceneObject> seen_;
};

// The tea break before a full-screen ad ("Time to break!", "Wait a minute!"): the loading
// overlay covers the screen for a few seconds and hides by itself; the player waits.
class TeaBreakScript : public ScreenScript {
 public:
  std::string name() const override { return "TeaBreak"; }
  bool isShowing(eng::World& w) const override {
    const cc::UIWaitScreen* wait = cc::UIWaitScreen::Instance();
    const eng::SceneObject* decoration = w.findByName("TeaBreak");
    return (wait && wait->isActive) || (decoration && decoration->activeInHierarchy());
  }
  void play(eng::World&, Hands& hands, PlayerState&) override { hands.wait(0.2f); }
};

// The consent form, where the player must be asked: the player accepts.
class ConsentFormScript : public ScreenScript {
 public:
  std::string name() const override { return "ConsentForm"; }
  bool isShowing(eng::World& w) const override {
    const eng::SceneObject* o = w.findByName("ConsentContent");
    return o && o->activeInHierarchy();
  }
  bool interrupts() const override { return true; }
  void play(eng::World&, Hands& hands, PlayerState& state) override {
    if (hands.pressButton("ConsentAccept")) ++state.actions;
    hands.wait(0.3f);
  }
};

}  // namespace

void addKnownScreens(ScriptedPlayer& player) {
  player.addScreen(std::make_unique<ConsentFormScript>());
  player.addScreen(std::make_unique<TestAdScript>());
  player.addScreen(std::make_unique<TeaBreakScript>());
  player.addScreen(std::make_unique<ResultScript>());
  player.addScreen(std::make_unique<ModeDialogScript>());
  player.addScreen(std::make_unique<DailyRewardScript>());
  player.addScreen(std::make_unique<LuckySpinScript>());
  player.addScreen(std::make_unique<ShopScript>());
  player.addScreen(std::make_unique<HomeScript>());
  player.addScreen(std::make_unique<GameSceneScript>());
  player.addScreen(std::make_unique<TestSceneScript>());
  player.addScreen(std::make_unique<SplashModeScript>());
  player.addScreen(std::make_unique<SplashAgeScript>());
}

}  // namespace app
