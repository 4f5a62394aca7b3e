/*
 * Pins down the order and timing of component call-backs and the effect of destroying,
 * deactivating and looking things up. The order cases run a small script against a world whose
 * Recorder components write to a journal, and compare the whole journal. The other tests use small
 * components that count or act inside their own call-backs. Many checks come straight after a
 * destroy call, with no step between, because the logical effect must be immediate even where the
 * call-backs wait for the end of the frame.
 */
#include <functional>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "recorder.h"

namespace eng {
namespace {
using test::Journal;
using test::record;
using test::Recorder;
using ::testing::ElementsAreArray;

constexpr float kStep = 0.02f;  // exactly one fixed step per frame

// Parent "p" with child "c", both recorded, built by a template.
Template pairTemplate(Journal& j, bool childActive = true) {
  // The journal is captured by reference, so it must outlive the template and everything made from
  // it.
  return Template{"pair", [&j, childActive](SceneObject& root) {
                    record(root, j, "p");
                    SceneObject& child = root.world().createObject("child", &root);
                    record(child, j, "c");
                    // This comes after the Recorder was added, yet an inactive child must not
                    // report its creation. So creation call-backs have to wait until the build
                    // function has returned.
                    child.setActive(childActive);
                  }};
}

// One script and the exact journal it must leave; an extra, missing or swapped entry fails the
// case.
struct OrderCase {
  const char* name;
  std::function<void(World&, Journal&)> act;
  std::vector<std::string> expected;
};

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class CallbackOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(CallbackOrder, MatchesTheDocumentedOrder) {
  Journal j;  // outlives the world, whose teardown still reports
  World w;
  GetParam().act(w, j);
  // Compared while the world is still alive, so the disable and destroy entries of its teardown
  // are not in the list.
  EXPECT_THAT(j, ElementsAreArray(GetParam().expected));
}

const OrderCase kOrderCases[] = {
    {"TemplateCreatesWholeTreeInsideInstantiateThenStartsNextFrame",
     [](World& w, Journal& j) {
       Template t = pairTemplate(j);
       w.instantiate(t);
       // The marker splits what ran inside instantiate() from what waited for the step. After it
       // each phase goes through the whole tree, parent first, before the next phase begins.
       j.push_back("returned");
       w.step(kStep);
     },
     {"p.create", "p.enable", "c.create", "c.enable", "returned", "p.start", "c.start", "p.fixed", "c.fixed", "p.frame",
      "c.frame", "p.late", "c.late"}},
    {"InactiveChildOfATemplateIsCreatedOnlyWhenActivated",
     [](World& w, Journal& j) {
       Template t = pairTemplate(j, false);
       SceneObject& root = w.instantiate(t);
       w.step(kStep);
       j.push_back("activate");
       // Activation runs create and enable at once and start in the next step. The parent adds
       // nothing there, because its Recorder logs one update of each kind and has used them up.
       root.child(0)->setActive(true);
       w.step(kStep);
     },
     {"p.create", "p.enable", "p.start", "p.fixed", "p.frame", "p.late", "activate", "c.create", "c.enable", "c.start",
      "c.fixed", "c.frame", "c.late"}},
    {"DestroyRunsDisableAndDestroyAtTheEndOfTheFrameParentFirst",
     [](World& w, Journal& j) {
       Template t = pairTemplate(j);
       SceneObject& root = w.instantiate(t);
       w.step(kStep);
       // Drops the entries of creation and the first frame. The recorders have no update left to
       // log, so from here on only the life-cycle calls show.
       j.clear();
       w.destroy(root);
       // Stands before the disable and destroy entries in the expected list, which shows that
       // those wait for the step.
       j.push_back("destroy called");
       w.step(kStep);
     },
     {"destroy called", "p.disable", "p.destroy", "c.disable", "c.destroy"}},
    {"DeactivatingAndReactivatingDoesNotStartAgain",
     [](World& w, Journal& j) {
       Template t = pairTemplate(j);
       SceneObject& root = w.instantiate(t);
       w.step(kStep);
       j.clear();
       root.setActive(false);
       w.step(kStep);
       // Enable runs again, but the step after it must add no second start.
       root.setActive(true);
       w.step(kStep);
     },
     {"p.disable", "c.disable", "p.enable", "c.enable"}},
    {"ComponentAddedAtRunTimeIsCreatedAtOnce",
     [](World& w, Journal& j) {
       SceneObject& o = w.createObject("o");
       // Outside a template there is no build function to wait for, so create and enable run
       // inside addComponent, before "added".
       record(o, j, "a");
       j.push_back("added");
       w.step(kStep);
     },
     {"a.create", "a.enable", "added", "a.start", "a.fixed", "a.frame", "a.late"}},
    {"DisabledComponentIsCreatedButStartsOnlyWhenEnabled",
     [](World& w, Journal& j) {
       // Disabled while the template is still being built: create runs all the same, while enable
       // and start wait for setEnabled(true).
       Template t{"t", [&j](SceneObject& root) { record(root, j, "a").setEnabled(false); }};
       SceneObject& o = w.instantiate(t);
       w.step(kStep);
       j.push_back("enable");
       o.getComponent<Recorder>()->setEnabled(true);
       w.step(kStep);
     },
     {"a.create", "enable", "a.enable", "a.start", "a.fixed", "a.frame", "a.late"}},
    {"StartsRunInCreationOrderAcrossObjects",
     [](World& w, Journal& j) {
       // The object made first gets its component last. The expected order therefore shows that
       // starts follow the creation of components, not of objects.
       SceneObject& second = w.createObject("second");
       SceneObject& first = w.createObject("first");
       // With no updates to log, only create, enable and start remain in the journal.
       record(first, j, "1").updatesToLog = 0;
       record(second, j, "2").updatesToLog = 0;
       w.step(kStep);
     },
     {"1.create", "1.enable", "2.create", "2.enable", "1.start", "2.start"}},
};

INSTANTIATE_TEST_SUITE_P(Lifecycle, CallbackOrder, ::testing::ValuesIn(kOrderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Configured fields are visible in the creation call-back of a template instance.
struct ReadsFieldOnCreate : Component {
  int configured = 0;
  // -1 tells a call-back that never ran from one that saw the unset default of 0.
  int seenOnCreate = -1;
  void onCreate() override { seenOnCreate = configured; }
};

TEST(Lifecycle, TemplateFieldsAreSetBeforeCreationCallbacks) {
  World w;
  Template t{"t", [](SceneObject& root) { root.addComponent<ReadsFieldOnCreate>().configured = 7; }};
  SceneObject& o = w.instantiate(t);
  EXPECT_EQ(o.getComponent<ReadsFieldOnCreate>()->seenOnCreate, 7);
}

// The second of a kind destroys itself on creation, as a singleton's duplicate does.
struct SelfDestroyingOnCreate : Component {
  // Static, because the component is gone when the test reads the count; the test resets it first,
  // as it would carry over to a repeated run.
  static inline int starts = 0;
  void onCreate() override { destroy(); }
  void onStart() override { ++starts; }
};

TEST(Lifecycle, ComponentDestroyedInItsCreationNeverStarts) {
  World w;
  SelfDestroyingOnCreate::starts = 0;
  SceneObject& o = w.createObject("o");
  o.addComponent<SelfDestroyingOnCreate>();
  for (int i = 0; i < 3; ++i) w.step(kStep);
  EXPECT_EQ(SelfDestroyingOnCreate::starts, 0);
  EXPECT_EQ(o.componentCount(), 0u);
}

// In its frame update it destroys itself, a sibling object and its parent.
struct Wrecker : Component {
  SceneObject* sibling = nullptr;
  int frames = 0;
  void onFrame() override {
    ++frames;
    // The lines below still use world() and object() after this call, so destroying must leave the
    // component in memory until its call-back has returned.
    world().destroy(*this);
    world().destroy(*sibling);
    // The parent's tree includes the object and the sibling already dealt with, so destroying
    // something twice in one frame has to be harmless.
    world().destroy(*object().parent());
  }
};
struct Counter : Component {
  int frames = 0;
  bool destroyedSeen = false;
  void onFrame() override { ++frames; }
  void onDestroy() override { destroyedSeen = true; }
};

TEST(Lifecycle, ComponentDestroyingItselfASiblingAndItsParentInsideItsUpdate) {
  World w;
  SceneObject& parent = w.createObject("parent");
  SceneObject& self = w.createObject("self", &parent);
  SceneObject& sibling = w.createObject("sibling", &parent);
  auto& counterLater = sibling.addComponent<Counter>();  // updated after the wrecker
  Ref<Counter> later(counterLater);
  auto& wrecker = self.addComponent<Wrecker>();
  wrecker.sibling = &sibling;
  // References that empty themselves are needed here, since plain C++ references would dangle
  // after the step.
  Ref<Wrecker> wreckerRef(wrecker);
  Ref<SceneObject> parentRef(parent);

  // The sibling's counter was made first, so it updates before the wrecker in frame 1.
  w.step(kStep);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(wreckerRef);
  EXPECT_FALSE(later);
  EXPECT_EQ(w.activeScene()->rootCount(), 0u) << "the scene no longer lists the parent";
  for (int i = 0; i < 3; ++i) w.step(kStep);  // nothing left to update, and no crash
  EXPECT_EQ(w.componentCount(), 0u);
}

// Counts through pointers to the test's locals, so the totals can be read after the component is
// gone.
struct SharedCounter : Component {
  int* frames = nullptr;
  int* disables = nullptr;
  void onFrame() override { ++*frames; }
  void onDisable() override { ++*disables; }
};
struct DestroysInFrame : Component {
  Ref<SceneObject> target;
  // Starts as true, so the test also fails if the destroying branch never runs.
  bool parentListedAfter = true;
  void onFrame() override {
    // Empty from the second frame on, so the target is destroyed once.
    if (SceneObject* t = target.get()) {
      // Fetched before the destroy call, which unlinks the target from its parent.
      SceneObject* parent = t->parent();
      world().destroy(*t);
      parentListedAfter = parent->childCount() != 0;
    }
  }
};

TEST(Lifecycle, ADestroyedObjectGetsNoFurtherUpdatesAndItsParentStopsListingIt) {
  World w;
  int frames = 0, disables = 0;
  // Made first, so it updates first and destroys the counter before the counter's turn.
  auto& destroyer = w.createObject("destroyer").addComponent<DestroysInFrame>();
  SceneObject& parent = w.createObject("parent");
  SceneObject& child = w.createObject("child", &parent);
  auto& counter = child.addComponent<SharedCounter>();
  counter.frames = &frames;
  counter.disables = &disables;
  destroyer.target = child;

  w.step(kStep);
  EXPECT_EQ(frames, 0) << "no update after the destroy call";
  EXPECT_FALSE(destroyer.parentListedAfter) << "the parent stops listing it at once";
  // The counter was enabled when it was added, so it is owed one disable call although it never
  // got an update.
  EXPECT_EQ(disables, 1) << "its disable call-back ran by the end of the frame";
  w.step(kStep);
  EXPECT_EQ(frames, 0);
}

TEST(Lifecycle, DestroyEveryChildThenInstantiateFindsTheNewChildFirst) {
  World w;
  SceneObject& mount = w.createObject("mount");
  w.createObject("old", &mount);
  Template fresh{"fresh", [](SceneObject&) {}};
  // Each destroy call unlists its child at once, so the range walked here has to stay valid while
  // the parent's own list shrinks.
  for (SceneObject* c : mount.children()) w.destroy(*c);
  w.instantiate(fresh, &mount);
  // No step has run since the destroy calls; the old child must already be out of the list, or
  // child(0) would still be "old".
  ASSERT_EQ(mount.childCount(), 1u);
  EXPECT_EQ(mount.child(0)->name(), "fresh");
}

TEST(Lifecycle, ActivationPropagatesThroughChildrenAndKeepsOwnState) {
  World w;
  SceneObject& a = w.createObject("a");
  SceneObject& b = w.createObject("b", &a);
  SceneObject& c = w.createObject("c", &b);
  // Two switches are off now, c's own and a's. Turning a back on must clear only what c and b
  // inherit from it.
  c.setActive(false);
  a.setActive(false);
  EXPECT_FALSE(b.activeInHierarchy());
  EXPECT_TRUE(b.activeSelf());
  a.setActive(true);
  EXPECT_TRUE(b.activeInHierarchy());
  EXPECT_FALSE(c.activeInHierarchy()) << "c stays off: it was switched off itself";
}

struct Base : Component {};
struct Derived : Base {};

// Lookups by type are answered from a list kept per type: it must follow every add, every
// destroy and every change of activity, keep the order of adding, and find derived types.
TEST(Lifecycle, LookupsByTypeFollowAddsDestroysAndActivity) {
  World w;
  SceneObject& a = w.createObject("a");
  SceneObject& b = w.createObject("b");
  Base& first = a.addComponent<Base>();
  EXPECT_EQ(w.findAll<Base>(), std::vector<Base*>{&first});
  EXPECT_TRUE(w.findAll<Derived>().empty());
  Derived& second = b.addComponent<Derived>();
  EXPECT_EQ(w.findAll<Base>(), (std::vector<Base*>{&first, &second}));
  EXPECT_EQ(w.findAll<Derived>(), std::vector<Derived*>{&second});
  a.setActive(false);
  // Lookups skip inactive objects by default, so the second component moves up; passing true, as
  // below, counts both.
  EXPECT_EQ(w.findFirst<Base>(), &second);
  EXPECT_EQ(w.findAll<Base>(true).size(), 2u);
  a.setActive(true);
  // The reactivated component returns to its old place at the front, not to the end of the list.
  EXPECT_EQ(w.findFirst<Base>(), &first);
  w.destroy(first);
  EXPECT_EQ(w.findAll<Base>(), std::vector<Base*>{&second}) << "a destroyed component is not found";
  w.step(1.f / 60);
  // Asked with inactive ones included, to show that the destroyed component is not merely hidden.
  EXPECT_EQ(w.findAll<Base>(true), std::vector<Base*>{&second});
  SceneObject& c = w.createObject("c");
  Base& third = c.addComponent<Base>();
  EXPECT_EQ(w.findAll<Base>(), (std::vector<Base*>{&second, &third}));
}

struct Bystander : Component {};
struct LookupListener {
  virtual ~LookupListener() = default;
};
// The listener is a second base and no Component, so its address generally differs from that of
// the Hearing. A remembered answer must be the converted pointer.
struct Hearing : Component, LookupListener {};

// An object keeps its answers by type; a component added or destroyed must change them, including
// "none" answers and a type reached through a second base.
TEST(Lifecycle, AnObjectsLookupByTypeFollowsItsComponents) {
  World w;
  SceneObject& o = w.createObject("o");
  // Asked before anything is added, so that a "none" answer is on record for both types and has to
  // be dropped later.
  EXPECT_EQ(o.getComponent<Base>(), nullptr);
  EXPECT_EQ(o.getComponent<LookupListener>(), nullptr);
  Bystander& other = o.addComponent<Bystander>();
  Derived& d = o.addComponent<Derived>();
  EXPECT_EQ(o.getComponent<Base>(), &d) << "an answer of none is forgotten when one comes";
  EXPECT_EQ(o.getComponent<Bystander>(), &other);
  Hearing& h = o.addComponent<Hearing>();
  EXPECT_EQ(o.getComponent<LookupListener>(), static_cast<LookupListener*>(&h));
  // The repeated question may be answered from memory and must give the same converted pointer.
  EXPECT_EQ(o.getComponent<LookupListener>(), static_cast<LookupListener*>(&h)) << "asked twice";
  // Added after d, so d stays the answer for Base until it is destroyed; then b takes over without
  // a step.
  Base& b = o.addComponent<Base>();
  w.destroy(d);
  EXPECT_EQ(o.getComponent<Base>(), &b) << "the next one once the first is destroyed";
  EXPECT_EQ(o.getComponent<Derived>(), nullptr);
  w.step(1.f / 60);
  EXPECT_EQ(o.getComponent<Base>(), &b);
  w.destroy(h);
  EXPECT_EQ(o.getComponent<LookupListener>(), nullptr);
  EXPECT_EQ(o.getComponent<Bystander>(), &other);
}

TEST(Lifecycle, FindingComponentsOnObjectsAndChildren) {
  Journal j;  // outlives the world, whose teardown still reports
  World w;
  SceneObject& a = w.createObject("a");
  SceneObject& b = w.createObject("b", &a);
  SceneObject& hidden = w.createObject("hidden", &a);
  record(b, j, "b");
  record(hidden, j, "h");
  hidden.setActive(false);
  EXPECT_EQ(a.getComponent<Recorder>(), nullptr);
  EXPECT_EQ(a.getComponentInChildren<Recorder>()->label, "b");
  // Only b counts, as hidden is inactive; passing true brings the number to 2.
  EXPECT_EQ(a.getComponentsInChildren<Recorder>().size(), 1u);
  EXPECT_EQ(a.getComponentsInChildren<Recorder>(true).size(), 2u);
  EXPECT_EQ(w.findAll<Recorder>().size(), 1u);
  EXPECT_EQ(w.findAll<Recorder>(true).size(), 2u);
  b.setTag("MainCamera");
  EXPECT_EQ(w.findWithTag("MainCamera"), &b);
  // The search starts at the object itself, so b finds its own Recorder before looking at its
  // parent.
  EXPECT_EQ(b.getComponentInParent<Recorder>()->label, "b");
  // The type lives in eng::test, so the name comes without its namespaces.
  EXPECT_EQ(typeName<Recorder>(), "Recorder");
}

TEST(Lifecycle, RegisteredInstanceClearsWhenItsComponentIsDestroyed) {
  World w;
  SceneObject& o = w.createObject("o");
  auto& c = o.addComponent<Counter>();
  w.instances().set(&c);
  EXPECT_EQ(w.instances().get<Counter>(), &c);
  // The object is destroyed, not the registered component itself, and the entry must still clear
  // within the call.
  w.destroy(o);
  EXPECT_EQ(w.instances().get<Counter>(), nullptr) << "a destroyed instance reads as none";
}

TEST(Lifecycle, QuitRunsQuitCallbacksOnce) {
  World w;
  struct Quitter : Component {
    int quits = 0;
    void onAppQuit() override { ++quits; }
  };
  auto& q = w.createObject("q").addComponent<Quitter>();
  w.quit();
  w.quit();
  // The second request must not reach the component again. Reading q also needs quit() to leave
  // the world's objects alive.
  EXPECT_EQ(q.quits, 1);
  EXPECT_TRUE(w.quitRequested());
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

struct Late : Component {};
struct SpawnsInFrame : Component {
  Late* made = nullptr;
  void onFrame() override {
    // Made in the first frame only. The pointer stays valid for the watcher because nothing here
    // destroys the object.
    if (!made) made = &world().createObject("late").addComponent<Late>();
  }
};
// Notes, at each frame start, whether the component made last frame has started.
struct StartWatcher : System {
  SpawnsInFrame* spawner = nullptr;
  std::vector<bool> startedAtFrameStart;
  void onFrameStart(World&) override {
    // At the start of frame 1 nothing has been made yet, so three steps leave two entries, the
    // first of them from frame 2.
    if (spawner && spawner->made) startedAtFrameStart.push_back(spawner->made->started());
  }
};

TEST(Lifecycle, AComponentMadeDuringAFrameHasStartedBeforeTheNextFramesSystemsRun) {
  World w;
  auto& watcher = w.addSystem<StartWatcher>();
  watcher.spawner = &w.createObject("spawner").addComponent<SpawnsInFrame>();
  w.step(kStep);
  w.step(kStep);
  w.step(kStep);
  ASSERT_EQ(watcher.startedAtFrameStart.size(), 2u);
  EXPECT_TRUE(watcher.startedAtFrameStart[0]);
}

TEST(Lifecycle, SystemsHearOfAComponentDestroyedOnItsOwn) {
  World w;
  struct Listener : System {
    int heard = 0;
    void onComponentDestroyed(Component&) override { ++heard; }
  };
  auto& l = w.addSystem<Listener>();
  SceneObject& o = w.createObject("o");
  // The object lives on and no step follows, so the system must be told of the single component
  // within this call.
  w.destroy(o.addComponent<Late>());
  EXPECT_EQ(l.heard, 1);
}

}  // namespace
}  // namespace eng
