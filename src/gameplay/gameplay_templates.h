#pragma once
// The game's components on the content templates. Content builds meshes and named children
// only; this wraps each registered template so that its instances also carry what drives
// them: every phone its PhoneController (wired to its mounts, surfaces and particles) and
// ScriptDragPhone, pop-it phones their PopItManager and a PopItScript per bubble, the marble
// case its FillShaderFake, the acrylic box its PropyleneAniController, the acrylic pen its
// PencilMaterial and every keychain chain its SupportSpringBone; every dragged tool its
// DragObject and PaintToolMarker (with that tool's settings), and 3D icons, keychains and the
// sticker their Drag3DObject, straps too. Templates keep their identity
// (holders of the shared template see the wrapped one). Call after RegisterContent and before
// a phone is instantiated; calling it again changes nothing.
#include "foundation/catalogue.h"
#include "platform/core/resources.h"

namespace cc {

// For the phones, keychains of `catalogue`.
void RegisterGameplayTemplates(eng::Resources& resources, const Catalogue& catalogue);
// The same for the installed catalogue.
void RegisterGameplayTemplates(eng::Resources& resources);

}  // namespace cc
