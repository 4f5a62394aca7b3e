/*
 * Tests which component counts as the registered instance of its type, from creation through scene
 * loads, destruction and quitting. Spawn adds a component to a new object, the singleton base
 * registers or refuses it during creation, and the world's steps then start it, load scenes and
 * free what was destroyed. Small marked components record which hooks ran, and the last tests put
 * DataManager through the same path with a real catalogue. A plain singleton goes with its scene,
 * a persistent one stays, and both refuse a second instance, while a static instance lets the
 * newest take over.
 */
#include "foundation/singleton.h"

#include <gtest/gtest.h>

#include "foundation/catalogue.h"
#include "foundation/data_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace cc {
namespace {
using eng::Ref;
using eng::SceneObject;
using eng::World;

constexpr float kFrame = 0.02f;

// What each test singleton went through.
struct Marks {
  bool created = false;  // became the registered instance
  bool started = false;
  bool destroyedAsInstance = false;
  bool quitAsInstance = false;
};

// Writes its marks to `sink` when given, so they can be read after the component is freed.
template <class Base>
struct Marked : Base {
  // Without a sink the marks lie in the component and can be read only while it lives. A sink
  // given from outside must outlive every hook that may still write to it.
  explicit Marked(Marks* sink = nullptr) : marks(sink ? *sink : own) {}
  Marks own;
  Marks& marks;
  void onInstanceCreate() override { marks.created = true; }
  void onStart() override { marks.started = true; }
  void onInstanceDestroy() override { marks.destroyedAsInstance = true; }
  void onInstanceQuit() override { marks.quitAsInstance = true; }
};

// Each type passes itself to its base, so Flow, Consent and Latest have separate registered
// instances and don't disturb one another.
struct Flow : Marked<PersistentSingleton<Flow>> {
  using Marked::Marked;
};
struct Consent : Marked<Singleton<Consent>> {
  using Marked::Marked;
};
struct Latest : Marked<StaticInstance<Latest>> {
  using Marked::Marked;
};

template <class T>
T& Spawn(World& w, const std::string& name, Marks* sink = nullptr) {
  // DataManager has no constructor that takes marks, so the choice must be made at compile time;
  // an ordinary if would still compile the call with `sink` and fail. For such a type the sink is
  // not used.
  if constexpr (std::is_constructible_v<T, Marks*>)
    return w.createObject(name).addComponent<T>(sink);
  else
    return w.createObject(name).addComponent<T>();
}

TEST(Singleton, ASecondInstanceRemovesItselfBeforeItStartsAndTheFirstStays) {
  World w;
  Flow& first = Spawn<Flow>(w, "first");
  EXPECT_EQ(Flow::Instance(), &first) << "registered inside the creation call-back";
  w.step(kFrame);

  Flow& second = Spawn<Flow>(w, "second");
  // The second component has already removed its object by now, but its own memory is freed only
  // in a later step, so it can still be asked for that object.
  const Ref<SceneObject> secondObject(second.object());
  EXPECT_FALSE(secondObject) << "its scene object is gone at once";
  EXPECT_EQ(Flow::Instance(), &first);
  EXPECT_EQ(w.findByName("second"), nullptr);
  for (int i = 0; i < 3; ++i) w.step(kFrame);
  EXPECT_EQ(Flow::Instance(), &first) << "also after the second one is freed";
  EXPECT_TRUE(first.marks.started);
  EXPECT_FALSE(first.marks.destroyedAsInstance);
}

TEST(Singleton, OnlyTheRegisteredInstanceRunsTheInstanceHooks) {
  // The marks stand outside the world's block so that they can be read after the world and its
  // components are gone, as the last check does.
  Marks first, second;
  {
    World w;
    Spawn<Consent>(w, "first", &first);
    Spawn<Consent>(w, "second", &second);
    for (int i = 0; i < 2; ++i) w.step(kFrame);
    EXPECT_FALSE(second.created);
    EXPECT_FALSE(second.started);
    EXPECT_FALSE(second.destroyedAsInstance) << "its destroy is not the instance's";
    EXPECT_TRUE(first.created);
    EXPECT_TRUE(first.started);
    EXPECT_FALSE(first.destroyedAsInstance);
    // Destroying the registered instance is the counterpart to the refused one above: only now may
    // the destroy hook run.
    w.destroy(*w.findByName("first"));
    w.step(kFrame);
    EXPECT_TRUE(first.destroyedAsInstance);
  }
  EXPECT_FALSE(second.quitAsInstance);
}

TEST(Singleton, PersistentOneSurvivesSceneLoadsAndAPlainOneDoesNot) {
  World w;
  w.registerScene("A", [](World& world, eng::Scene&) {
    Spawn<Flow>(world, "flow");
    Spawn<Consent>(world, "consent");
  });
  w.registerScene("B", [](World&, eng::Scene&) {});
  w.loadScene("A");
  w.step(kFrame);
  Flow* flow = Flow::Instance();
  ASSERT_NE(flow, nullptr);
  ASSERT_NE(Consent::Instance(), nullptr);

  // loadScene only notes the request; the old scene is torn down and the new one built within the
  // next step.
  w.loadScene("B");
  w.step(kFrame);
  EXPECT_EQ(Flow::Instance(), flow);
  EXPECT_EQ(Consent::Instance(), nullptr) << "destroyed with its scene";

  w.loadScene("A");  // builds another Flow, which removes itself
  w.step(kFrame);
  EXPECT_EQ(Flow::Instance(), flow);
  EXPECT_EQ(w.findAll<Flow>().size(), 1u);
  EXPECT_NE(Consent::Instance(), nullptr) << "a fresh one registers in the new scene";
}

TEST(Singleton, DestroyingTheInstanceClearsItAndStopsItsRoutines) {
  World w;
  Consent& c = Spawn<Consent>(w, "consent");
  w.step(kFrame);
  // The routine never ends by itself, so a running count of 0 can only mean that it was stopped.
  const auto forever = [](int) -> eng::Routine {
    for (;;) co_await eng::nextFrame();
  };
  c.startRoutine(forever(0));
  EXPECT_EQ(w.routines().runningCount(&c), 1u);
  w.destroy(c.object());
  // No step lies between the destroy and these checks: the registration and the routines must be
  // gone at once, not when the memory is freed.
  EXPECT_EQ(Consent::Instance(), nullptr);
  EXPECT_EQ(w.routines().runningCount(&c), 0u);
  w.step(kFrame);

  Consent& next = Spawn<Consent>(w, "next");
  EXPECT_EQ(Consent::Instance(), &next) << "a new instance may register once the old one is gone";
  EXPECT_TRUE(next.marks.created);
}

TEST(Singleton, QuittingClearsTheInstanceAndRemovesEveryInstancesObject) {
  World w;
  Marks first, second;
  Flow& flow = Spawn<Flow>(w, "flow", &first);
  const Ref<SceneObject> flowObject(flow.object());
  const Ref<SceneObject> otherObject(Spawn<Latest>(w, "latest-a").object());
  // This one takes over the registration from latest-a, whose object lives on unregistered.
  // Quitting therefore has to reach objects that Instance() no longer leads to.
  Spawn<Latest>(w, "latest-b", &second);
  w.step(kFrame);
  w.quit();
  EXPECT_TRUE(first.quitAsInstance);
  EXPECT_TRUE(second.quitAsInstance);
  EXPECT_EQ(Flow::Instance(), nullptr);
  EXPECT_EQ(Latest::Instance(), nullptr);
  EXPECT_FALSE(flowObject);
  EXPECT_FALSE(otherObject) << "also the object of an instance that was not the registered one";
}

TEST(Singleton, StaticInstanceRegistersTheNewest) {
  World w;
  Latest& a = Spawn<Latest>(w, "a");
  Latest& b = Spawn<Latest>(w, "b");
  EXPECT_EQ(Latest::Instance(), &b);
  EXPECT_TRUE(a.marks.created);
  EXPECT_TRUE(b.marks.created);
  w.step(kFrame);
  EXPECT_TRUE(a.marks.started) << "a plain registered instance does not refuse others";
  // On its way out an instance may clear the registration only if it is the registered one;
  // otherwise destroying `a` would make `b` unreachable.
  w.destroy(a.object());
  EXPECT_EQ(Latest::Instance(), &b) << "destroying the older one leaves the newer registered";
}

TEST(Singleton, SetActiveActsOnTheRegisteredInstanceOnly) {
  World w;
  Consent::SetActive(false);  // none registered: nothing happens
  Consent& c = Spawn<Consent>(w, "consent");
  // Switching the object off must not end its registration, or the call that switches it on again
  // would find nothing.
  Consent::SetActive(false);
  EXPECT_FALSE(c.object().activeSelf());
  Consent::SetActive(true);
  EXPECT_TRUE(c.object().activeSelf());
}

// No world exists in this test, so the lookup has to answer null instead of relying on one, or on
// a pointer left from an earlier world.
TEST(Singleton, InstanceIsEmptyWithoutAWorld) { EXPECT_EQ(Flow::Instance(), nullptr); }

// The catalogue holder keeps its cross-scene state when the home scene is loaded again.
TEST(DataManager, KeepsItselfAndItsStateAcrossHomeSceneLoads) {
  auto catalogue = std::make_shared<Catalogue>();
  catalogue->modeData.listModes.resize(2);
  catalogue->modeData.listModes[1].modeName = "Second";
  // The catalogue has to be installed before the scene is built, because the manager takes its
  // lists when it is created.
  Catalogue::Install(catalogue);

  World w;
  w.registerScene("HomeScene", [](World& world, eng::Scene&) { Spawn<DataManager>(world, "DataManager"); });
  w.loadScene("HomeScene");
  w.step(kFrame);  // built at this frame's scene-load point
  w.step(kFrame);  // started
  DataManager* dm = DataManager::instance();
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(dm->modeData->Get(1).modeName, "Second") << "bound to the installed catalogue";
  EXPECT_EQ(dm->specalIndex, 0);
  EXPECT_EQ(dm->startID, -1);
  EXPECT_EQ(dm->phoneLoadID, -1);
  EXPECT_EQ(dm->listDailyDay, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));

  // Both values differ from what a start sets, so they would fall back if the reload replaced this
  // manager or started it again.
  dm->specalIndex = 1;
  dm->isNotNewOpenShow = true;
  w.loadScene("HomeScene");
  w.step(kFrame);
  w.step(kFrame);
  EXPECT_EQ(DataManager::instance(), dm);
  EXPECT_EQ(dm->specalIndex, 1) << "the first half of a two-phone case is remembered";
  EXPECT_TRUE(dm->isNotNewOpenShow);
  EXPECT_EQ(w.findAll<DataManager>().size(), 1u);
  // The installed catalogue is shared by the whole program; taking it out lets the next test find
  // none.
  Catalogue::Install(nullptr);
}

TEST(DataManager, ResetsItsDayStateWhenItStarts) {
  World w;
  DataManager& dm = Spawn<DataManager>(w, "DataManager");
  // Set after creation but before the first step, so the values found later can only come from the
  // start and not from the members' initial values.
  dm.specalIndex = 5;
  dm.isNotNewOpenShow = true;
  ASSERT_NE(dm.tableData, nullptr) << "no catalogue installed: empty lists, never null";
  EXPECT_TRUE(dm.tableData->listTables.empty());
  w.step(kFrame);
  EXPECT_EQ(dm.specalIndex, 0);
  EXPECT_FALSE(dm.isNotNewOpenShow);
}

}  // namespace
}  // namespace cc
