#pragma once
// Procedural meshes of the game's props: the phone case and its pop-it bubbles, the table, the
// rack, the tools, the keychain and strap pieces and the 3D icons. Every builder returns a fresh
// mesh with normals and texture coordinates; sizes are in world units (the case is
// 0.78 x 1.6 x 0.1, long axis +y, decorated back towards +z, screen side towards -z).
#include <memory>
#include <string>
#include <vector>

#include "platform/render/mesh.h"

namespace cc {

// The case's measures, shared by the templates that place mounts on it.
inline constexpr float kCaseWidth = 0.78f;
inline constexpr float kCaseHeight = 1.6f;
inline constexpr float kCaseDepth = 0.1f;
inline constexpr float kCaseCornerRadius = 0.11f;
inline constexpr float kCaseBackZ = kCaseDepth * 0.5f;
// The camera bump on the back, top corner.
inline const eng::Vec2 kCameraBumpCenter{0.19f, 0.57f};
inline constexpr float kCameraBumpSize = 0.28f;
inline constexpr float kCameraBumpHeight = 0.025f;

// A closed 2D outline, counter-clockwise, star-shaped about the origin (so a fan from the
// origin covers it), roughly within [-1, 1].
using Outline = std::vector<eng::Vec2>;
Outline CircleOutline(int segments = 32);
Outline RoundedRectOutline(eng::Vec2 halfSize, float radius, int cornerSegments = 8);
Outline HeartOutline(int segments = 48);
Outline StarOutline(int points = 5, float innerRatio = 0.45f);
Outline FlowerOutline(int petals = 6, int segments = 72);
Outline CloudOutline(int segments = 64);
Outline BowOutline(int segments = 64);
Outline ButterflyOutline(int segments = 72);
Outline CrownOutline();
Outline DiamondOutline();
Outline LightningOutline();

// The case: one sub-mesh, the whole painted surface. Texture coordinates form separate islands
// for the back, the four side strips, the front and the camera bump's top and wall, with gaps
// between them wide enough for the paint kit's padding at 1024 x 1024.
std::shared_ptr<eng::Mesh> MakePhoneCaseMesh();
// The camera lenses that sit in the bump (drawn with a dark glass material, not painted).
std::shared_ptr<eng::Mesh> MakeCameraLensMesh();
// A flat overlay just above the back, covering it with texture coordinates 0..1 (the marble
// case's ring texture lands on it).
std::shared_ptr<eng::Mesh> MakeBackOverlayMesh();

// One pop-it bubble: a dome of `radius` rising `height` along +z from z = 0, its own paint
// surface with texture coordinates spread over 0..1.
std::shared_ptr<eng::Mesh> MakePopItBubbleMesh(float radius, float height);

enum class PopItShape { Grid, Heart, Rainbow, Star, Round, Bear };
struct PopItLayout {
  std::vector<eng::Vec2> centers;  // on the case's back, case-local x and y
  float radius = 0.05f;
};
// 24 to 40 bubbles in the shape, clear of the camera bump and the case's edges.
PopItLayout MakePopItLayout(PopItShape shape);

// The table slab (top at y = 0) and the thin craft mat that lies on it (x across, z along; its
// texture coordinates span 0..1 over the top, x to u).
inline constexpr float kCraftMatThickness = 0.07f;
inline const eng::Vec2 kCraftMatHalf{0.95f, 1.3f};
std::shared_ptr<eng::Mesh> MakeTableMesh(float width = 6, float depth = 5, float thickness = 0.2f);
std::shared_ptr<eng::Mesh> MakeCraftMatMesh();
// Table decorations, standing on y = 0. Sub-mesh 0 is the main part, sub-mesh 1 the details:
// a paint pot (jar; lid and paint), a cup of brushes (cup; handles and bristles), a painter's
// palette (board; sub-meshes 1 to 4 its four paint dabs) and a potted plant (pot; leaves).
std::shared_ptr<eng::Mesh> MakePaintPotMesh();
std::shared_ptr<eng::Mesh> MakeBrushCupMesh();
std::shared_ptr<eng::Mesh> MakePaintPaletteMesh();
std::shared_ptr<eng::Mesh> MakePlantMesh();
// The acrylic paint box, standing on y = 0: an open tray with two paint wells (the box), the
// paint ball that sits in the front well, and the pen lying in the box is MakeAcrylicPenMesh.
std::shared_ptr<eng::Mesh> MakeAcrylicBoxMesh();
std::shared_ptr<eng::Mesh> MakePaintBallMesh();
// The stand the finished case leans on: a base with a lip and a back rest.
std::shared_ptr<eng::Mesh> MakeRackMesh();

// Tools. Sub-mesh 0 is the body; the ones with more slots say what the others are.
// Spray can, standing along +y: sub-mesh 1 is the cap and the label band (takes the colour).
std::shared_ptr<eng::Mesh> MakeSprayCanMesh();
// Glitter shaker: sub-mesh 0 the clear jar, sub-mesh 1 the lid with its holes.
std::shared_ptr<eng::Mesh> MakeGlitterShakerMesh();
// A squashed cotton pad.
std::shared_ptr<eng::Mesh> MakeWetCottonMesh();
// Water tank tub: sub-mesh 0 the tub, sub-mesh 1 the water surface (a disc, texture 0..1).
std::shared_ptr<eng::Mesh> MakeWaterTankMesh();
// Pens lie along +y with the tip at the top. The acrylic pen: sub-mesh 1 is the tip and the
// band (takes the paint's material); the plain pen is a single sub-mesh.
std::shared_ptr<eng::Mesh> MakeAcrylicPenMesh();
std::shared_ptr<eng::Mesh> MakePenMesh();
// Hair dryer seen from the side, standing on its handle's end at y = 0 and blowing along -x:
// the barrel (its axis at y = kDryerAxisHeight, the nozzle's mouth at x = -kDryerReach) with the
// handle hanging from under its middle. Sub-mesh 0 the barrel and handle (the skin), sub-mesh 1
// the nozzle, the grille at the back, the switch and the cord's ring.
inline constexpr float kDryerReach = 0.288f;
inline constexpr float kDryerAxisHeight = 0.37f;
std::shared_ptr<eng::Mesh> MakeDryerMesh();

// Keychain pieces: the split ring, one chain link, and the charms.
std::shared_ptr<eng::Mesh> MakeKeyRingMesh();
std::shared_ptr<eng::Mesh> MakeChainLinkMesh();
enum class CharmShape { Bear, Heart, Star, PomPom, Cherry, Strawberry, Moon, Dice, LetterBeads, IceCreamCone };
// Sub-mesh 0 the charm's main colour, sub-mesh 1 its details.
std::shared_ptr<eng::Mesh> MakeCharmMesh(CharmShape shape);

// A strap: beads (or a cord) along a loop hanging from the origin down to -y.
enum class StrapStyle { Beads, Chain, Cord };
std::shared_ptr<eng::Mesh> MakeStrapMesh(StrapStyle style);

// The 3D icons stuck on the back: about 0.18 across, facing +z, resting on z = 0.
enum class Icon3DShape { Heart, Star, Bow, Pearl, Daisy, Cherry, IceCream, BearFace, Cloud, Crown, Diamond, Butterfly };
// Sub-mesh 0 the main colour, sub-mesh 1 the details.
std::shared_ptr<eng::Mesh> MakeIcon3DMesh(Icon3DShape shape);

}  // namespace cc
