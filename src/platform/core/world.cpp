/*
 * Builds object trees, steps them frame by frame and tears them down. While a build is open,
 * createObject only notes new objects, and the outermost endBuild then walks their trees to bring
 * the components to life. Destruction has two stages: destroy marks and unlinks, and
 * processDestroyed later runs the call-backs, sweeps the raw pointer lists and frees the memory.
 * Scene loads use both paths, and step fixes the order in which all this happens within a frame.
 * Component call-backs made here go through guarded, so an exception is logged and the pass
 * continues.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <exception>

#include "platform/core/log.h"

namespace eng {
namespace {
thread_local World* t_current = nullptr;

// A failing call-back is reported and the frame goes on, as players expect of a game.
template <class F>
void guarded(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    logException(std::string(what) + ": " + e.what());
  } catch (...) {
    logException(std::string(what) + ": unknown exception");
  }
}
}  // namespace

const char* reachabilityName(Reachability r) {
  switch (r) {
    case Reachability::NotReachable:
      return "NotReachable";
    case Reachability::ReachableViaCarrierDataNetwork:
      return "ReachableViaCarrierDataNetwork";
    case Reachability::ReachableViaLocalAreaNetwork:
      return "ReachableViaLocalAreaNetwork";
  }
  // Reached only by a value outside the enum, such as a cast integer.
  return "NotReachable";
}

std::vector<SceneObject*> Scene::roots() const {
  std::vector<SceneObject*> out;
  for (auto& r : roots_) out.push_back(r.get());
  return out;
}

World::World() {
  // Worlds on one thread stack up: making B while A lives makes B current, and destroying B gives
  // A back.
  previous_ = t_current;
  t_current = this;
  active_ = &newScene("Untitled", false);
}

World::~World() {
  tearingDown_ = true;
  for (auto& s : scenes_) destroyAllIn(*s);
  // Destroy call-backs run while routines and systems still exist. Routines go next, so their
  // scope guards still find the systems, which are cleared last.
  processDestroyed();
  scheduler_.stopEverything();
  systems_.clear();
  if (t_current == this) t_current = previous_;
}

World* World::current() { return t_current; }

Scene& World::newScene(const std::string& name, bool persistent) {
  scenes_.push_back(std::unique_ptr<Scene>(new Scene(name, persistent)));
  return *scenes_.back();
}

Scene& World::persistentScene() {
  if (!persistent_) persistent_ = &newScene("persistent", true);
  return *persistent_;
}

Scene* World::targetScene() {
  // An additive load builds a scene that is not the active one, so the scene being built has to
  // win over active_.
  if (building_) return building_;
  if (active_) return active_;
  return &persistentScene();
}

SceneObject& World::createObject(std::string name, SceneObject* parent) {
  std::unique_ptr<SceneObject> obj(new SceneObject(*this, std::move(name)));
  SceneObject* raw = obj.get();
  // A destroyed parent counts as none: the new object becomes a root instead of joining a tree
  // that is about to be freed.
  if (parent && !parent->destroyed()) {
    raw->parent_ = parent;
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(obj));
  } else {
    Scene* s = targetScene();
    raw->scene_ = s;
    s->roots_.push_back(std::move(obj));
  }
  // Children are noted too, not just roots. endBuild can therefore reach a child through its
  // parent and again by its own entry, so refreshState must bear repeated calls.
  if (buildDepth_ > 0) builtRoots_.emplace_back(raw);
  return *raw;
}

void World::beginBuild() { ++buildDepth_; }

void World::endBuild() {
  // Only the outermost build goes on. A template instantiated inside a scene build ends at depth 1
  // and leaves its objects for the scene's endBuild.
  if (--buildDepth_ > 0) return;
  // Moved out first, since creation call-backs may open a new build that fills these lists again.
  auto roots = std::move(builtRoots_);
  auto comps = std::move(builtComponents_);
  builtRoots_.clear();
  builtComponents_.clear();
  for (auto& r : roots)
    if (SceneObject* o = r.get()) createTree(*o);
  // Components added during the build to objects outside the built trees.
  for (auto& c : comps)
    if (Component* p = c.get()) p->refreshState();
}

void World::createTree(SceneObject& root) {
  const Ref<SceneObject> self(root);
  // By index, because a component's creation may add more components to this object. The walk ends
  // if one of them destroys the object.
  for (size_t i = 0; i < root.components_.size(); ++i) {
    root.components_[i]->refreshState();
    if (!self) return;
  }
  // Children are held by Ref because creating one may add, move or destroy its siblings; a
  // destroyed one then reads as null and is skipped.
  std::vector<Ref<SceneObject>> kids;
  for (auto& ch : root.children_) kids.emplace_back(ch.get());
  for (auto& k : kids)
    if (SceneObject* ch = k.get()) createTree(*ch);
}

SceneObject& World::instantiate(const Template& tmpl, SceneObject* parent) {
  beginBuild();
  SceneObject& root = createObject(tmpl.name, parent);
  // If the template throws, the part built so far is kept, created by endBuild and returned.
  if (tmpl.build) guarded("template build", [&] { tmpl.build(root); });
  endBuild();
  return root;
}

SceneObject& World::instantiate(const Template& tmpl, Vec3 position, Quat rotation, SceneObject* parent) {
  beginBuild();
  SceneObject& root = createObject(tmpl.name, parent);
  if (tmpl.build) guarded("template build", [&] { tmpl.build(root); });
  // Set after the build so it overrides the template's own pose, and before endBuild so creation
  // call-backs already see the final place.
  root.setPosition(position);
  root.setRotation(rotation);
  endBuild();
  return root;
}

std::unique_ptr<SceneObject> World::detach(SceneObject& object) {
  std::unique_ptr<SceneObject> out;
  auto take = [&](std::vector<std::unique_ptr<SceneObject>>& list) {
    // From the back: the newest objects are the ones most often destroyed.
    auto it = std::find_if(list.rbegin(), list.rend(), [&](auto& p) { return p.get() == &object; });
    if (it != list.rend()) {
      // Converts the reverse iterator to a forward one. In [A, B, C] with B found, next points at
      // A, and its base is B again.
      auto at = std::next(it).base();
      out = std::move(*at);
      list.erase(at);
    }
  };
  if (object.parent_) {
    take(object.parent_->children_);
  } else if (object.scene_) {
    take(object.scene_->roots_);
  }
  object.parent_ = nullptr;
  object.scene_ = nullptr;
  return out;
}

void World::notifyDestroyed(SceneObject& object) {
  forEachSystem([&](System& s) { s.onObjectDestroyed(object); });
}

void World::destroy(SceneObject& object) {
  if (object.destroyed_) return;
  object.markDestroyedTree();
  componentsDirty_ = true;
  // Unlinked now but still in memory: searches through the scenes no longer meet it, while loops
  // holding its pointer stay valid until processDestroyed.
  auto owned = detach(object);
  if (owned) destroyedObjects_.push_back(std::move(owned));
}

void World::destroy(Component& component) {
  if (component.destroyed_) return;
  component.markDestroyed();
  forEachSystem([&](System& s) { s.onComponentDestroyed(component); });
  auto& list = component.object_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &component; });
  if (it != list.end()) {
    // Ownership moves to the queue before the slot is erased; otherwise the erase would free the
    // component before its call-backs ran.
    destroyedComponents_.push_back(std::move(*it));
    list.erase(it);
  }
}

void World::destroyAllIn(Scene& scene) {
  // Every root at once: taking them one by one would search the root list each time.
  auto roots = std::move(scene.roots_);
  scene.roots_.clear();
  for (auto& r : roots) {
    if (r->destroyed_) continue;
    r->markDestroyedTree();
    // Does what detach would have done. A single load frees the scene soon after, so the object
    // must not keep pointing at it.
    r->scene_ = nullptr;
    destroyedObjects_.push_back(std::move(r));
  }
  componentsDirty_ = true;
}

void World::destroyImmediate(SceneObject& object) {
  destroy(object);
  // Works through the whole queue, so whatever else was destroyed earlier in the frame is freed
  // here as well.
  processDestroyed();
}

void World::keepAcrossLoads(SceneObject& object) {
  if (object.destroyed_) return;
  if (object.parent_) {
    logWarning("keepAcrossLoads: \"" + object.name_ + "\" is not a root object; only root objects survive scene loads");
    return;
  }
  Scene& p = persistentScene();
  if (object.scene_ == &p) return;
  // detach clears scene_, so the new scene is set after it. performLoad passes over the persistent
  // scene, which is what keeps the object alive.
  auto owned = detach(object);
  object.scene_ = &p;
  p.roots_.push_back(std::move(owned));
}

void World::destroyCallbacks(SceneObject& object) {
  for (auto& c : object.components_) {
    Component& comp = *c;
    // The flag drops before the call, so onDisable cannot run twice for one enabling, even if it
    // throws.
    if (comp.running_) {
      comp.running_ = false;
      guarded("onDisable", [&] { comp.onDisable(); });
    }
    // A component that was created but is disabled still gets onDestroy; one that was never
    // created does not.
    if (comp.created_ && !comp.destroyCallbacksDone_) {
      comp.destroyCallbacksDone_ = true;
      guarded("onDestroy", [&] { comp.onDestroy(); });
    }
  }
  for (auto& ch : object.children_) destroyCallbacks(*ch);
}

void World::processDestroyed() {
  // Call-backs may destroy more; keep going until nothing is left.
  while (!destroyedObjects_.empty() || !destroyedComponents_.empty()) {
    // Taken out first because call-backs may push to these queues; what they add is handled in the
    // next round.
    auto objects = std::move(destroyedObjects_);
    auto comps = std::move(destroyedComponents_);
    destroyedObjects_.clear();
    destroyedComponents_.clear();
    for (auto& c : comps) {
      if (c->running_) {
        c->running_ = false;
        guarded("onDisable", [&] { c->onDisable(); });
      }
      if (c->created_ && !c->destroyCallbacksDone_) {
        c->destroyCallbacksDone_ = true;
        guarded("onDestroy", [&] { c->onDestroy(); });
      }
    }
    for (auto& o : objects) destroyCallbacks(*o);
    // Nothing may point at them after this.
    if (std::erase_if(components_, [](Component* c) { return c->destroyed_; }) > 0) ++componentsGeneration_;
    // These are raw pointers, and the next runPendingStarts would read freed memory if they
    // stayed.
    std::erase_if(pendingStarts_, [](Component* c) { return c->destroyed_; });
    componentsDirty_ = false;
    // Components destroyed on their own go first, while an object destroyed in the same round
    // still exists.
    comps.clear();
    objects.clear();
  }
}

void World::enqueueStart(Component& c) {
  if (c.startQueued_) return;
  c.startQueued_ = true;
  pendingStarts_.push_back(&c);
}

void World::runPendingStarts() {
  if (pendingStarts_.empty()) return;
  // Starts queued by an onStart land in the fresh list and wait for the next call.
  auto list = std::move(pendingStarts_);
  pendingStarts_.clear();
  for (Component* c : list) {
    // Destroyed components stay in memory until the end of the frame, so the pointer is good.
    c->startQueued_ = false;
    // A component disabled before its start is dropped here, but with startQueued_ cleared it can
    // be queued again later.
    if (c->destroyed_ || !c->running_ || c->started_) continue;
    // Set before the call, so an onStart that throws is not retried and the component still gets
    // its frame call-backs.
    c->started_ = true;
    guarded("onStart", [&] { c->onStart(); });
  }
}

// Registering a name again replaces its builder.
void World::registerScene(const std::string& name, SceneBuilder builder) { builders_[name] = std::move(builder); }

bool World::hasScene(const std::string& name) const { return builders_.count(name) != 0; }

bool World::loadScene(const std::string& name, LoadMode mode) {
  if (!hasScene(name)) {
    logError("scene \"" + name + "\" cannot be loaded: no scene of that name is registered");
    return false;
  }
  // Only queued. A request made after this frame's load point, for instance while rendering, is
  // served in the next frame.
  pendingLoads_.push_back({name, mode});
  return true;
}

std::shared_ptr<AsyncLoad> World::loadSceneAsync(const std::string& name, LoadMode mode) {
  if (!hasScene(name)) {
    logError("scene \"" + name + "\" cannot be loaded: no scene of that name is registered");
    return nullptr;
  }
  // Shared with the caller, who can watch the progress and hold back activation through
  // allowActivation.
  auto op = std::make_shared<AsyncLoad>();
  op->name_ = name;
  op->mode_ = mode;
  asyncLoads_.push_back(op);
  return op;
}

bool World::setActiveScene(Scene* scene) {
  if (!scene || scene->persistent_) return false;
  for (auto& s : scenes_)
    if (s.get() == scene) {
      active_ = scene;
      return true;
    }
  return false;
}

Scene* World::findScene(const std::string& name) const {
  for (auto& s : scenes_)
    if (s->name_ == name && !s->persistent_) return s.get();
  return nullptr;
}

void World::performLoad(const std::string& name, LoadMode mode, AsyncLoad* async) {
  if (mode == LoadMode::Single) {
    // The scenes being left get their disable and destroy call-backs before the new one is built.
    for (auto& s : scenes_)
      if (!s->persistent_) destroyAllIn(*s);
    processDestroyed();
    // Only after processDestroyed, so the old scenes outlive the call-backs of their objects.
    std::erase_if(scenes_, [](auto& s) { return !s->persistent_; });
    active_ = nullptr;
  }
  Scene& scene = newScene(name, false);
  // An additive load leaves the active scene alone unless there is none.
  if (mode == LoadMode::Single || !active_) active_ = &scene;
  if (async) async->scene_ = &scene;
  Scene* outer = building_;
  building_ = &scene;
  beginBuild();
  guarded("scene build", [&] { builders_[name](*this, scene); });
  // Restored before endBuild, so objects made by creation call-backs go to the active scene, which
  // after an additive load may not be the new one.
  building_ = outer;
  endBuild();
}

void World::runSceneLoads() {
  // A load requested by a scene builder goes into the emptied list and waits for the next frame.
  auto loads = std::move(pendingLoads_);
  pendingLoads_.clear();
  for (auto& l : loads) performLoad(l.name, l.mode, nullptr);

  for (auto& op : asyncLoads_) {
    if (op->done_) continue;
    // Progress goes 0.3, 0.6, 0.9 over three load points, so with activation allowed the scene is
    // built at the fourth.
    if (op->progress_ < 0.9f) {
      op->progress_ = std::min(0.9f, op->progress_ + 0.3f);
    } else if (op->allowActivation) {
      performLoad(op->name_, op->mode_, op.get());
      op->progress_ = 1.0f;
      op->done_ = true;
    }
  }
  std::erase_if(asyncLoads_, [](auto& op) { return op->done_; });
}

SceneObject* World::findActive(const std::function<bool(const SceneObject&)>& match) const {
  std::function<SceneObject*(SceneObject&)> walk = [&](SceneObject& o) -> SceneObject* {
    // An inactive object hides its whole subtree from the search.
    if (!o.activeInHierarchy()) return nullptr;
    if (match(o)) return &o;
    for (auto& ch : o.children_)
      if (SceneObject* f = walk(*ch)) return f;
    return nullptr;
  };
  for (auto& s : scenes_)
    for (auto& r : s->roots_)
      if (SceneObject* f = walk(*r)) return f;
  return nullptr;
}

SceneObject* World::findWithTag(const std::string& tag) const {
  return findActive([&](const SceneObject& o) { return o.tag() == tag; });
}

SceneObject* World::findByName(const std::string& name) const {
  return findActive([&](const SceneObject& o) { return o.name() == name; });
}

// Negative scales become 0, which stops the scaled clock and the fixed steps while the unscaled
// clock runs on.
void World::setTimeScale(float scale) { time_.scale_ = std::max(0.0f, scale); }

template <class F>
void World::forEachComponent(F&& f) {
  // Components added during the pass join the next one; destroyed ones drop out at once.
  const size_t n = components_.size();
  // The size is checked again each turn because a call-back can shrink the list through
  // destroyImmediate.
  for (size_t i = 0; i < n && i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->destroyed_ || !c->running_) continue;
    f(*c);
  }
}

void World::step(float realSeconds) {
  Time& t = time_;
  ++t.frame_;
  // A 2 s stall counts as 1/3 s and a negative time as 0, on the unscaled clock too.
  const float dt = std::clamp(realSeconds, 0.0f, Time::kMaximumDelta);
  t.unscaledDelta_ = dt;
  t.unscaledTime_ += dt;
  t.delta_ = dt * t.scale_;
  t.time_ += t.delta_;

  for (auto& item : dispatcher_.take()) {
    if (auto* action = std::get_if<std::function<void()>>(&item)) {
      if (*action) guarded("queued action", [&] { (*action)(); });
    } else {
      (void)scheduler_.start(std::move(std::get<Routine>(item)), nullptr);
    }
  }

  // Before the systems' frame start, so a component made last frame has started before it
  // hears this frame's pointer press.
  runPendingStarts();
  forEachSystem([&](System& s) { s.onFrameStart(*this); });

  t.accumulator_ += t.delta_;
  // With frames of 1/60 s and steps of 0.02 s, the first frame runs no step, the second runs one
  // and keeps about 0.0133 s. Six frames give five steps. The small tolerance lets a sum that
  // rounding left just short still count as a full step.
  while (t.accumulator_ + 1e-9 >= t.fixedDelta_) {
    t.accumulator_ -= t.fixedDelta_;
    t.fixedTime_ += t.fixedDelta_;
    // Makes Time report the fixed delta and fixed clock to the call-backs below; it is cleared
    // before pending starts run.
    t.inFixedStep_ = true;
    forEachComponent([](Component& c) {
      if (c.started_) guarded("onFixedStep", [&] { c.onFixedStep(); });
    });
    forEachSystem([&](System& s) { s.onFixedStep(*this); });
    t.inFixedStep_ = false;
    // Lets a component queued during this step start in time for the next one.
    runPendingStarts();
  }
  // The tolerance can leave the remainder a hair below zero.
  if (t.accumulator_ < 0) t.accumulator_ = 0;

  runPendingStarts();
  forEachComponent([](Component& c) {
    if (c.started_) guarded("onFrame", [&] { c.onFrame(); });
  });
  forEachSystem([&](System& s) { s.onFrame(*this); });
  scheduler_.runFramePhase();
  forEachComponent([](Component& c) {
    if (c.started_) guarded("onLateFrame", [&] { c.onLateFrame(); });
  });
  forEachSystem([&](System& s) { s.onLateFrame(*this); });

  // No component pass is under way here, so a single load can free the old objects. The new scene
  // is rendered this frame, before its components get onStart.
  runSceneLoads();
  forEachSystem([&](System& s) { s.onRender(*this); });
  scheduler_.runEndOfFramePhase();
  processDestroyed();
}

void World::appPause(bool paused) {
  // Unlike the frame passes, this does not ask for started_, so a running component may hear of a
  // pause before its onStart.
  forEachComponent([paused](Component& c) { guarded("onAppPause", [&] { c.onAppPause(paused); }); });
  forEachSystem([&](System& s) { s.onAppPause(*this, paused); });
}

void World::appFocus(bool focused) {
  forEachComponent([focused](Component& c) { guarded("onAppFocus", [&] { c.onAppFocus(focused); }); });
}

void World::quit() {
  quitRequested_ = true;
  if (quitCalled_) return;
  // Set before the pass, so a quit from inside onAppQuit does not start it again. The current
  // frame still runs to its end, since runHeadless checks the request only after step returns.
  quitCalled_ = true;
  forEachComponent([](Component& c) { guarded("onAppQuit", [&] { c.onAppQuit(); }); });
}

}  // namespace eng
