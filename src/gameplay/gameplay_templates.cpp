/*
 * Wraps the build functions of registered content templates, so that an instance first gets its
 * meshes and named children and then the gameplay components that look those children up.
 * RegisterGameplayTemplates fetches the record of dressed templates and passes it with the
 * catalogue through three steps, which pair template names with dress functions by way of Wrap.
 * The dress functions run later, at instantiation, and know only the root they are given and what
 * they captured. Content has to be registered first, since a name that is not found is logged and
 * skipped.
 */
#include "gameplay/gameplay_templates.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/templates.h"
#include "gameplay/drag_3d_object.h"
#include "gameplay/drag_object.h"
#include "gameplay/fill_shader_fake.h"
#include "gameplay/paint_tool_marker.h"
#include "gameplay/pencil_material.h"
#include "gameplay/phone_controller.h"
#include "gameplay/pop_it_manager.h"
#include "gameplay/pop_it_script.h"
#include "gameplay/propylene_ani_controller.h"
#include "gameplay/script_drag_phone.h"
#include "gameplay/support_spring_bone.h"
#include "platform/core/log.h"
#include "platform/render/animator.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/render/spring_bone.h"

namespace cc {

namespace {

using eng::SceneObject;
using Dress = std::function<void(SceneObject& root)>;

// The templates already dressed, so that a second call leaves them alone (held, so that a
// replaced template's address is never taken for a new one's).
struct DressedTemplates {
  // Compared by pointer, so two names that lead to the same template count as one, and the first
  // dress given to it stays.
  std::set<std::shared_ptr<eng::Template>> done;
};
constexpr const char* kDressedPath = "gameplay/dressedTemplates";

// "a/b" below `root`, by child names.
SceneObject* Find(SceneObject& root, std::string_view path) {
  // An empty path gives the root itself; a missing name ends the walk with null.
  // "_strapPos/posStrap" finds "_strapPos", keeps "posStrap", finds that and stops on the empty
  // rest.
  SceneObject* o = &root;
  while (o && !path.empty()) {
    const size_t slash = path.find('/');
    o = o->findChild(path.substr(0, slash));
    // Without the npos case, npos + 1 would wrap to 0 and the last name would be searched for
    // again below itself.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return o;
}

// Null both when the path leads nowhere and when the object there has no T.
template <class T>
T* Get(SceneObject& root, std::string_view path) {
  SceneObject* o = Find(root, path);
  return o ? o->getComponent<T>() : nullptr;
}

// Emitters directly on the children of `holder`, in order.
std::vector<eng::Ref<eng::ParticleEmitter>> ChildEmitters(SceneObject* holder) {
  std::vector<eng::Ref<eng::ParticleEmitter>> out;
  // A null holder gives an empty list, so callers can pass the result of findChild straight in.
  if (!holder) return out;
  for (SceneObject* c : holder->children())
    if (auto* e = c->getComponent<eng::ParticleEmitter>()) out.emplace_back(e);
  return out;
}

// The anchors the phone's steps place things at.
void LinkPhoneAnchors(PhoneController& pc, SceneObject& root) {
  pc._3DPos = root.findChild("_3DPos");
  pc._2DPos = root.findChild("_2DPos");
  pc._keyChaimPos = root.findChild("_keyChaimPos");
  pc._strapPos = root.findChild("_strapPos");
  pc._rackPos = root.findChild("_rackPos");
  // Without this child posStrap keeps its zero default, which moves a strap nowhere.
  if (SceneObject* strap = Find(root, "_strapPos/posStrap")) pc.posStrap = strap->localPosition();
}

void LinkPhoneParticles(PhoneController& pc, SceneObject& root) {
  pc._particle = root.findChild("_particle");
  pc.animParticle = Get<eng::ParticleEmitter>(root, "_particle/animParticle");
  pc._congratulationsParticle = ChildEmitters(root.findChild("_congratulationsParticle"));
  if (SceneObject* slime = root.findChild("slimeParticle")) {
    // The order matters, as ChangeParticleGradient gives out its gradients by index. The lead
    // emitter below sits on the holder, not on a child, so it is never in this list.
    pc.slimeParticles = ChildEmitters(slime);
    // A silent emitter on the holder, so playing it plays the three below.
    auto* lead = slime->getComponent<eng::ParticleEmitter>();
    // An emitter the template already has on the holder is used with its settings untouched.
    if (!lead) {
      lead = &slime->addComponent<eng::ParticleEmitter>();
      lead->settings.rate = 0;
      lead->settings.looping = false;
      lead->settings.playOnStart = false;
      lead->settings.maxParticles = 0;
    }
    pc.slimeParticle = lead;
  }
}

// A pop-it case: the manager, and each bubble's paint and pop script.
void DressPopIt(PhoneController& pc, SceneObject& root, SceneObject& bubbles) {
  // Lets EnableCwPaint switch the surfaces gathered below together with the case's own.
  pc.isPhonePopIt = true;
  auto& manager = root.addComponent<PopItManager>();
  manager.popItParticle = Get<eng::ParticleEmitter>(bubbles, "popItParticle");
  for (SceneObject* b : bubbles.children()) {
    auto* paint = b->getComponent<eng::PaintableTexture>();
    auto* mesh = b->getComponent<eng::PaintableMesh>();
    if (!paint && !mesh) continue;  // the burst particle, not a bubble
    if (paint) pc.popItPaints.emplace_back(paint);
    if (mesh) pc.popItPaintMeshs.emplace_back(mesh);
    // All bubbles of one phone share the manager on its root.
    b->addComponent<PopItScript>().popItManager = &manager;
  }
}

void DressPhone(SceneObject& root) {
  // The two components point at each other, so both are added before either link is set.
  auto& pc = root.addComponent<PhoneController>();
  auto& turner = root.addComponent<ScriptDragPhone>();
  pc._scriptDragPhone = &turner;
  turner.phoneController = &pc;

  SceneObject* phone = root.findChild(kCaseObject);
  pc._phone = phone;
  LinkPhoneAnchors(pc, root);
  LinkPhoneParticles(pc, root);
  // Without a case child the phone still gets its controller, mounts and particles; the paint
  // surfaces stay unset, which EnableCwPaint checks for.
  if (phone) {
    pc._phonePaintMesh = phone->getComponent<eng::PaintableMesh>();
    pc._phonePaintMeshTexture = phone->getComponent<eng::PaintableTexture>();
    phone->addComponent<CaseTakesTool>();
  }
  // The bubbles child decides what is a pop-it phone, not the template's name, so one function can
  // dress every phone.
  if (SceneObject* bubbles = root.findChild(kBubblesObject)) DressPopIt(pc, root, *bubbles);
}

void DressMarble(SceneObject& root) {
  SceneObject* phone = root.findChild(kCaseObject);
  if (!phone) return;
  auto& fill = phone->addComponent<FillShaderFake>();
  // The fill sits on the case, and the overlay is searched below the case too. Without an overlay
  // the fill is still added, with both links unset.
  if (SceneObject* overlay = phone->findChild("_backOverlay")) {
    fill._obj = overlay;
    fill.meshFilter = overlay->getComponent<eng::MeshRenderer>();
  }
}

void DressAcrylicBox(SceneObject& root) {
  auto& box = root.addComponent<PropyleneAniController>();
  box.animator = root.getComponent<eng::Animator>();
  box._boxMaterial = Get<eng::MeshRenderer>(root, kAcrylicBoxRenderer);
  box._ballMaterial = Get<eng::MeshRenderer>(root, kAcrylicBallRenderer);
  box.penObj = root.findChild(kAcrylicPenObject);
  // This path starts at the pen object, not at the box's root.
  if (box.penObj) box._penMaterial = Get<eng::MeshRenderer>(*box.penObj, kAcrylicPenRenderer);
}

void DressAcrylicPen(SceneObject& root) {
  root.addComponent<PencilMaterial>().m_Renderer = Get<eng::MeshRenderer>(root, kToolModel);
}

void DressKeychain(SceneObject& root) {
  // Each support goes on its spring's own object, so a chain with three springs gets three
  // supports, each tied to one spring.
  for (auto* spring : root.getComponentsInChildren<eng::SpringBone>(true))
    spring->object().addComponent<SupportSpringBone>().springBone = spring;
}

// What each tool does while dragged.
struct ToolKind {
  // A kind left as {} means no special tool and every flag off; the glitter shaker and the acrylic
  // pen use it.
  Tool3D tool = Tool3D::None;
  bool fillsBar = false;     // dryer, wet cotton
  bool stepsColour = false;  // its colour follows the chosen gradient
  bool pen = false;
  bool sprayCan = false;
  bool secondParticles = false;
};

// The drag component and the paint marker of a tool, on the template's nozzle and particles.
// Every tool's strokes can be undone.
void DressTool(SceneObject& root, const ToolKind& kind) {
  // Both emitters are searched below the nozzle, so without a nozzle they stay null.
  SceneObject* nozzle = root.findChild(kNozzle);
  auto* first = nozzle ? Get<eng::ParticleEmitter>(*nozzle, "_particel") : nullptr;
  // Looked up only when the kind asks for it; a "particle2" child on another tool is left alone.
  auto* second = kind.secondParticles && nozzle ? Get<eng::ParticleEmitter>(*nozzle, "particle2") : nullptr;

  auto& marker = root.addComponent<PaintToolMarker>();
  marker.opjMouse = nozzle;
  marker._particle = first;
  marker._particle2 = second;
  // Follows what was found, not what was asked for: a spray can whose nozzle has no "particle2"
  // gets false here and in the drag component.
  marker.isParticle_2 = second != nullptr;

  auto& drag = root.addComponent<DragObject>();
  drag.tool = kind.tool;
  drag.animator = root.getComponent<eng::Animator>();
  drag._particel = first;
  drag.particle2 = second;
  drag.isParticle_2 = second != nullptr;
  drag.isSpecalItem = kind.fillsBar;
  drag.isPaint = kind.stepsColour;
  drag.isPenVR = kind.pen;
  drag.isSprayCanTool = kind.sprayCan;
  drag.isReload = true;
}

Dress ToolDress(ToolKind kind) {
  // The kind is captured by value because the returned function outlives this call and runs again
  // for each instance.
  return [kind](SceneObject& root) { DressTool(root, kind); };
}

// Decorations placed on the case can be moved on it, and leave when let go off it.
void DressDecoration(SceneObject& root, bool keychain) {
  auto& drag = root.addComponent<Drag3DObject>();
  drag.targetLayer = eng::LayerMask::of({kLayerPhone});
  drag.isKeyChaim = keychain;
  drag._posCheck = root.findChild("_posCheck");
}

void Wrap(eng::Resources& resources, DressedTemplates& dressed, std::string_view name, const Dress& dress) {
  std::shared_ptr<eng::Template> tmpl = FindTemplate(resources, name);
  // A skipped name is not put in the record, so a later call can still dress it once its template
  // is registered.
  if (!tmpl || !*tmpl) {
    eng::logWarning("no template " + std::string(name) + " to add the game's components to");
    return;
  }
  // insert reports false for a template already recorded. Without this test a second registration
  // would wrap the wrapped build, and each phone would get two PhoneControllers.
  if (!dressed.done.insert(tmpl).second) return;
  // The old build is copied into the new function before the assignment; calling tmpl->build from
  // inside would call the wrapper itself without end. Only the member changes, so the shared
  // template object stays the same.
  tmpl->build = [build = tmpl->build, dress](SceneObject& root) {
    // The build comes first because the dress step searches for the children it makes.
    build(root);
    dress(root);
  };
}

// The record of templates dressed so far, kept in the resources.
DressedTemplates& DressedRecord(eng::Resources& resources) {
  // Kept per Resources object, so a fresh set of resources starts with an empty record.
  auto dressed = resources.get<DressedTemplates>(kDressedPath);
  if (!dressed) {
    dressed = std::make_shared<DressedTemplates>();
    resources.add(kDressedPath, dressed);
  }
  return *dressed;
}

// The phones, the acrylic box and pen, and the key chains.
void WrapPhonesAndProps(eng::Resources& resources, DressedTemplates& dressed, const Catalogue& catalogue) {
  for (std::string_view name : {kPhoneDIY, kSlimePhoneDIY, kPhonePopItDIY}) Wrap(resources, dressed, name, DressPhone);
  // Both steps go in one function, since a second Wrap of the same template would be turned away
  // by the record.
  Wrap(resources, dressed, kMarblePhoneDIY, [](SceneObject& root) {
    DressPhone(root);
    DressMarble(root);
  });
  // Comes after the named phones: a model whose prefab is the marble template has then already
  // been dressed with its fill and is skipped here.
  for (const PhoneModel& p : catalogue.phoneData.listPhones) Wrap(resources, dressed, p.phonePrefab, DressPhone);
  Wrap(resources, dressed, kAcrylicBox, DressAcrylicBox);
  Wrap(resources, dressed, kAcrylicPen, [](SceneObject& root) {
    DressAcrylicPen(root);
    // The pen is dragged and marked like a tool, with the default kind.
    DressTool(root, {});
  });
  for (const KeyChaimModel& k : catalogue.keyChamData.listKeyChaims)
    Wrap(resources, dressed, k.itemPrefab, [](SceneObject& root) {
      DressKeychain(root);
      DressDecoration(root, true);
    });
}

void WrapTools(eng::Resources& resources, DressedTemplates& dressed, const Catalogue& catalogue) {
  // Flags not named here keep their false default.
  Wrap(resources, dressed, kSprayCan,
       ToolDress({.tool = Tool3D::Spray, .stepsColour = true, .sprayCan = true, .secondParticles = true}));
  for (const DryerModel& d : catalogue.dryerData.listDryers)
    Wrap(resources, dressed, d._dryerObj, ToolDress({.tool = Tool3D::Dryer, .fillsBar = true}));
  Wrap(resources, dressed, kGlitterShaker, ToolDress({}));
  Wrap(resources, dressed, kWetCotton, ToolDress({.tool = Tool3D::WetCotton, .fillsBar = true}));
  Wrap(resources, dressed, kPenVR, ToolDress({.tool = Tool3D::PenVR, .stepsColour = true, .pen = true}));
}

void WrapDecorations(eng::Resources& resources, DressedTemplates& dressed, const Catalogue& catalogue) {
  for (const Icon3DModel& i : catalogue.icon3DData.listIcon3DDatas)
    Wrap(resources, dressed, i.iconPrefab, [](SceneObject& root) { DressDecoration(root, false); });
  Wrap(resources, dressed, kSticker2DFake, [](SceneObject& root) { DressDecoration(root, false); });
  // A strap hangs from its mount as a keychain does, and slides in the mount's plane.
  for (const StrapDIYObjModel& s : catalogue.strapDIYData.listCrosses)
    Wrap(resources, dressed, s.crossObj, [](SceneObject& root) { DressDecoration(root, true); });
}

}  // namespace

void RegisterGameplayTemplates(eng::Resources& resources, const Catalogue& catalogue) {
  // One record serves all three steps, so a template named in two of them keeps the components of
  // the earlier one.
  DressedTemplates& dressed = DressedRecord(resources);
  WrapPhonesAndProps(resources, dressed, catalogue);
  WrapTools(resources, dressed, catalogue);
  WrapDecorations(resources, dressed, catalogue);
}

void RegisterGameplayTemplates(eng::Resources& resources) {
  RegisterGameplayTemplates(resources, *Catalogue::Installed());
}

}  // namespace cc
