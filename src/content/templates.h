#pragma once
// Object templates of the game's props, registered as Templates/<name>: the four mode phones
// and the six pop-it phones of the phone list, the tools (one dryer per skin), the rack and the
// decorations (3D icons, keychains, straps, the sticker quad). The game's own behaviour
// components are added by the code that drives each object; these trees carry the meshes,
// materials, colliders, mounts, particles and animator states that code looks up by name.
#include <string_view>

#include "content/content.h"

namespace cc {

// Layers. The case and its bubbles are what dragged items are dropped on; tools sit on the
// layer the default raycast mask skips, so pointer rays pass through the tool in the hand.
inline constexpr int kLayerPhone = 8;
inline constexpr int kLayerTool = 2;  // eng::kIgnoreRaycastLayer
inline constexpr int kLayerDecoration = 9;

// Mode templates.
inline constexpr std::string_view kPhoneDIY = "phoneDIY";
inline constexpr std::string_view kPhonePopItDIY = "phonePopItDIY";
inline constexpr std::string_view kMarblePhoneDIY = "marblePhoneDIY";
inline constexpr std::string_view kSlimePhoneDIY = "slimePhoneDIY";
// Tools and stage pieces (dryers go by their catalogue names).
inline constexpr std::string_view kSprayCan = "sprayCan";
inline constexpr std::string_view kGlitterShaker = "glitterShaker";
inline constexpr std::string_view kWetCotton = "wetCotton";
inline constexpr std::string_view kWaterTank = "waterTank";
inline constexpr std::string_view kAcrylicPen = "acrylicPen";
inline constexpr std::string_view kPenVR = "penVR";  // the drawing pen
inline constexpr std::string_view kPhoneRack = "phoneRack";
inline constexpr std::string_view kSticker2DFake = "sticker2DFake";  // the flat sticker ("2D fake")
// The table the case rests on: the root's renderer draws the slab (top at y = 0, 6 x 5) with
// the table skin in material slot 0; the decorations are the children kTableObjectPrefix + 0, 1,
// ... (craft mat, paint pot, brush cup, palette, plant), all switched on and off together.
inline constexpr std::string_view kTable = "table";
inline constexpr std::string_view kTableObjectPrefix = "tableObject_";
inline constexpr int kTableObjectCount = 5;
// The acrylic paint box (standing on y = 0). Direct children of the root: the renderers
// kAcrylicBoxRenderer and kAcrylicBallRenderer and the pen holder kAcrylicPenObject, whose
// child kAcrylicPenRenderer is the pen inside the box. The root's animator waits in kIdleState;
// kAcrylicBoxInState lifts the pen out and ends with the event kSupportPenInEvent,
// kAcrylicBoxGoState slides the box away and ends with kSupportPenOutEvent.
inline constexpr std::string_view kAcrylicBox = "acrylicBox";
inline constexpr std::string_view kAcrylicBoxRenderer = "_box";
inline constexpr std::string_view kAcrylicBallRenderer = "_ball";
inline constexpr std::string_view kAcrylicPenObject = "penObj";
inline constexpr std::string_view kAcrylicPenRenderer = "_pen";
// "propylene" is the acrylic box's name in its animation states.
inline constexpr std::string_view kAcrylicBoxInState = "propylene_box";
inline constexpr std::string_view kAcrylicBoxGoState = "propylene_boxGo";
inline constexpr std::string_view kSupportPenInEvent = "SupportPenIn";
inline constexpr std::string_view kSupportPenOutEvent = "SupportPenOut";

// Child names the game looks up.
inline constexpr std::string_view kCaseObject = "_phone";
inline constexpr std::string_view kBubblesObject = "_bubbles";
inline constexpr std::string_view kNozzle = "_nozzle";
inline constexpr std::string_view kToolModel = "_model";
inline constexpr std::string_view kSpongeState = "sponge_001";
inline constexpr std::string_view kSprayState = "spray";
inline constexpr std::string_view kIdleState = "idle";
inline constexpr std::string_view kMoveFlag = "isMove";

// Gives a case (or bubble) object its paint surface: the paintable mesh (over the object's own
// mesh collider) and a square paintable texture of `textureSize` (1024 for a case, 128 for a
// bubble), blank in `base`, shown by the object's renderer; the object is tagged kPaintSurfaceTag.
inline constexpr std::string_view kPaintSurfaceTag = "PaintSurface";
// Texels across the case's paint texture.
inline constexpr int kCasePaintTexture = 1024;
void AddPaintSurface(eng::SceneObject& object, int textureSize, eng::Color base = eng::Color::white());

void RegisterTemplates(eng::Resources& resources, const Catalogue& catalogue, ContentReport& report);

}  // namespace cc
