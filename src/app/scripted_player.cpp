#include "app/scripted_player.h"

#include <algorithm>
#include <cmath>

#include "app/test_scene.h"
#include "boot/splash_popups.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/picking.h"
#include "platform/ui/rect_transform.h"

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

// ---- Hands ----

std::optional<eng::Rect> Hands::screenRectOf(const std::string& name) const {
  eng::SceneObject* o = world_.findByName(name);
  if (!o) return std::nullopt;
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
  const eng::Vec2 lo = glm::max(r->min(), eng::Vec2(0)), hi = glm::min(r->max(), eng::Vec2(float(d.screenWidth), float(d.screenHeight)));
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
  for (int i = 1; i <= moves; ++i) steps_.push_back({Step::Kind::Move, point(static_cast<float>(i) / static_cast<float>(moves))});
  steps_.push_back({Step::Kind::Up, point(1)});
  return true;
}

void Hands::wait(float seconds) { steps_.push_back({Step::Kind::Wait, eng::Vec2(0), seconds}); }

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
      case Step::Kind::Down: input_.injectPointerDown(s.at); break;
      case Step::Kind::Move: input_.injectPointerMove(s.at); break;
      case Step::Kind::Up: input_.injectPointerUp(s.at); break;
      case Step::Kind::Wait: break;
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
  if (!hands_.busy()) {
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
  const bool home = activeSceneIs(world_, "HomeScene");
  const bool done = state_.daysWanted == 0 ? (state_.playStarted || home) : (state_.tally.days >= state_.daysWanted && home);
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

}  // namespace

void addKnownScreens(ScriptedPlayer& player) {
  player.addScreen(std::make_unique<TestSceneScript>());
  player.addScreen(std::make_unique<SplashModeScript>());
  player.addScreen(std::make_unique<SplashAgeScript>());
}

}  // namespace app
