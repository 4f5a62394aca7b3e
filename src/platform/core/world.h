#pragma once
// The world: scenes, objects, the frame loop, clocks, routines and the main-thread queue.
//
// One frame (World::step), in order:
//   1. clocks advance; 2. the dispatcher runs what was queued before this frame;
//   3. pending onStart; 4. systems' frame start (input, pointer events); 5. fixed steps (0.02 s each, as many
//   as the scaled time allows): components' onFixedStep, then systems'; 6. pending onStart;
//   7. onFrame; 8. systems' frame (tweens); 9. routines; 10. onLateFrame, systems' late frame;
//   11. scene loads; 12. rendering (a system); 13. end-of-frame routines; 14. destroyed
//   objects get onDisable and onDestroy and are freed.
// Everything runs on the thread that calls step(). Objects added during a pass take part from
// the next pass; destroyed ones drop out at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/device.h"
#include "platform/core/dispatcher.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/scheduler.h"
#include "platform/core/time.h"

namespace eng {

class World;

class Scene {
 public:
  const std::string& name() const { return name_; }
  size_t rootCount() const { return roots_.size(); }
  SceneObject* root(size_t i) const { return roots_[i].get(); }
  std::vector<SceneObject*> roots() const;
  bool persistent() const { return persistent_; }

 private:
  friend class World;
  friend class SceneObject;
  explicit Scene(std::string name, bool persistent) : name_(std::move(name)), persistent_(persistent) {}
  std::string name_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  bool persistent_;
};

// A template builds an object tree under the root it is given. Components it adds are created
// (onCreate) only once the whole tree is built, so their configured fields are already set.
struct Template {
  std::string name;
  std::function<void(SceneObject& root)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

// A scene builder fills a fresh scene; objects it creates land in that scene.
using SceneBuilder = std::function<void(World& world, Scene& scene)>;

enum class LoadMode { Single, Additive };

// An asynchronous load. Its progress climbs to 0.9 and stays there while activation is held;
// once allowed, the scene is built at the next scene-load point and the load is done.
class AsyncLoad {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowActivation = true;
  const std::string& sceneName() const { return name_; }
  Scene* scene() const { return scene_; }

 private:
  friend class World;
  std::string name_;
  LoadMode mode_ = LoadMode::Single;
  float progress_ = 0;
  bool done_ = false;
  Scene* scene_ = nullptr;
};

// Engine-wide services that step with the world (input, tweens, rendering, audio). A system
// never owns game objects; it hears about destroyed objects to drop what it keeps for them.
class System {
 public:
  virtual ~System() = default;
  virtual void onFrameStart(World&) {}
  virtual void onFixedStep(World&) {}
  virtual void onFrame(World&) {}
  virtual void onLateFrame(World&) {}
  virtual void onRender(World&) {}
  virtual void onObjectDestroyed(SceneObject&) {}
  // A component destroyed on its own (its object lives on).
  virtual void onComponentDestroyed(Component&) {}
  virtual void onAppPause(World&, bool /*paused*/) {}
};

// One registered instance per type, for classes that ask for it.
class InstanceRegistry {
 public:
  template <class T>
  T* get() const {
    auto it = map_.find(std::type_index(typeid(T)));
    return it == map_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T>
  void set(T* instance) {
    map_[std::type_index(typeid(T))] = Ref<Component>(instance);
  }
  // Clears the entry only if it is `instance`.
  template <class T>
  void clear(T* instance) {
    auto it = map_.find(std::type_index(typeid(T)));
    if (it != map_.end() && (!it->second || it->second.get() == instance)) map_.erase(it);
  }

 private:
  std::unordered_map<std::type_index, Ref<Component>> map_;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world most recently made on this thread and still alive (for static access points).
  static World* current();

  // Objects. New roots go to the active scene (or to the scene being built).
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  // Builds a template instance under `parent`, keeping the template root's pose as local.
  SceneObject& instantiate(const Template& tmpl, SceneObject* parent = nullptr);
  // The same, placed at a world pose.
  SceneObject& instantiate(const Template& tmpl, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
  void destroy(SceneObject& object);
  void destroy(Component& component);
  // Runs the destroy call-backs and frees memory now. Never from inside the object's own call-backs.
  void destroyImmediate(SceneObject& object);
  // Roots only; for a child this logs a warning and does nothing.
  void keepAcrossLoads(SceneObject& object);

  // Scenes.
  void registerScene(const std::string& name, SceneBuilder builder);
  bool hasScene(const std::string& name) const;
  // Loads at this frame's scene-load point. An unknown name logs an error and changes nothing.
  bool loadScene(const std::string& name, LoadMode mode = LoadMode::Single);
  // Null for an unknown name (after logging the error).
  std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name, LoadMode mode = LoadMode::Single);
  Scene* activeScene() const { return active_; }
  bool setActiveScene(Scene* scene);
  Scene* findScene(const std::string& name) const;
  Scene& persistentScene();

  // Finding.
  template <class T>
  std::vector<T*> findAll(bool includeInactive = false) const;
  template <class T>
  T* findFirst(bool includeInactive = false) const;
  SceneObject* findWithTag(const std::string& tag) const;
  SceneObject* findByName(const std::string& name) const;
  // The first object active in the hierarchy that matches, scenes in load order, depth first.
  SceneObject* findActive(const std::function<bool(const SceneObject&)>& match) const;

  // Time and the loop.
  const Time& time() const { return time_; }
  void setTimeScale(float scale);
  // One frame lasting `realSeconds` of real time.
  void step(float realSeconds);
  void appPause(bool paused);
  void appFocus(bool focused);
  // Runs every component's onAppQuit once and asks the loop to stop.
  void quit();
  bool quitRequested() const { return quitRequested_; }

  // Services.
  RoutineScheduler& routines() { return scheduler_; }
  Dispatcher& dispatcher() { return dispatcher_; }
  Random& random() { return random_; }
  InstanceRegistry& instances() { return instances_; }
  Resources& resources() { return resources_; }
  Device& device() { return device_; }

  template <class S, class... Args>
  S& addSystem(Args&&... args);
  template <class S>
  S* system() const;

  size_t componentCount() const { return components_.size(); }

 private:
  friend class SceneObject;
  friend class Component;

  Scene& newScene(const std::string& name, bool persistent);
  Scene* targetScene();
  void enqueueStart(Component& c);
  void runPendingStarts();
  void beginBuild();
  void endBuild();
  void createTree(SceneObject& root);
  void performLoad(const std::string& name, LoadMode mode, AsyncLoad* async);
  void runSceneLoads();
  void processDestroyed();
  void destroyCallbacks(SceneObject& object);
  void destroyAllIn(Scene& scene);
  void notifyDestroyed(SceneObject& object);
  std::unique_ptr<SceneObject> detach(SceneObject& object);
  template <class F>
  void forEachComponent(F&& f);
  // By index: a system may add another while the systems run (the new one joins next pass).
  template <class F>
  void forEachSystem(F&& f) {
    const size_t n = systems_.size();
    for (size_t i = 0; i < n; ++i) f(*systems_[i]);
  }

  Time time_;
  RoutineScheduler scheduler_{time_};
  Dispatcher dispatcher_;
  Random random_;
  InstanceRegistry instances_;
  Resources resources_;
  Device device_;
  std::vector<std::unique_ptr<System>> systems_;

  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* active_ = nullptr;
  Scene* persistent_ = nullptr;
  Scene* building_ = nullptr;
  std::unordered_map<std::string, SceneBuilder> builders_;
  struct PendingLoad {
    std::string name;
    LoadMode mode;
  };
  std::vector<PendingLoad> pendingLoads_;
  std::vector<std::shared_ptr<AsyncLoad>> asyncLoads_;

  // Every live component in creation order; destroyed ones are nulled and swept.
  std::vector<Component*> components_;
  // Moves on whenever components_ gains or loses an entry.
  uint64_t componentsGeneration_ = 0;
  // The components of one type, in list order, as of a generation: lookups by type, which the
  // systems make every frame, cast each component once per change of the list, not per call.
  struct TypeList {
    uint64_t generation = ~uint64_t{0};
    std::vector<std::pair<Component*, void*>> items;  // the component and its cast to the type
  };
  mutable std::unordered_map<std::type_index, TypeList> byType_;
  template <class T>
  const std::vector<std::pair<Component*, void*>>& componentsOf() const;
  std::vector<Component*> pendingStarts_;
  std::vector<std::unique_ptr<SceneObject>> destroyedObjects_;
  std::vector<std::unique_ptr<Component>> destroyedComponents_;
  bool componentsDirty_ = false;
  int buildDepth_ = 0;
  std::vector<Ref<SceneObject>> builtRoots_;
  std::vector<Ref<Component>> builtComponents_;
  bool quitRequested_ = false;
  bool quitCalled_ = false;
  bool tearingDown_ = false;
  World* previous_ = nullptr;
};

template <class T>
const std::vector<std::pair<Component*, void*>>& World::componentsOf() const {
  TypeList& list = byType_[std::type_index(typeid(T))];
  if (list.generation != componentsGeneration_) {
    list.items.clear();
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c)) list.items.emplace_back(c, t);
    list.generation = componentsGeneration_;
  }
  return list.items;
}

template <class T>
std::vector<T*> World::findAll(bool includeInactive) const {
  std::vector<T*> out;
  for (const auto& [c, t] : componentsOf<T>()) {
    if (c->destroyed()) continue;
    if (!includeInactive && !c->object().activeInHierarchy()) continue;
    out.push_back(static_cast<T*>(t));
  }
  return out;
}

template <class T>
T* World::findFirst(bool includeInactive) const {
  for (const auto& [c, t] : componentsOf<T>()) {
    if (c->destroyed()) continue;
    if (!includeInactive && !c->object().activeInHierarchy()) continue;
    return static_cast<T*>(t);
  }
  return nullptr;
}

template <class S, class... Args>
S& World::addSystem(Args&&... args) {
  auto s = std::make_unique<S>(std::forward<Args>(args)...);
  S& ref = *s;
  systems_.push_back(std::move(s));
  return ref;
}

template <class S>
S* World::system() const {
  for (auto& s : systems_)
    if (auto* t = dynamic_cast<S*>(s.get())) return t;
  return nullptr;
}

}  // namespace eng
