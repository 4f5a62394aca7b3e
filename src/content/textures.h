#pragma once
// Procedural pictures: stickers, slime and acrylic patterns, glitter flakes, table and dryer
// skins, every item icon, mode icons, the coin and the UI's buttons and panels, all in one
// palette. Drawn with signed distances, so edges are smooth at any size.
#include <memory>
#include <string>
#include <string_view>

#include "content/content.h"
#include "platform/render/texture.h"

namespace cc {

// The palette every picture draws from.
namespace palette {
inline constexpr eng::Color kPink{1.f, 0.49f, 0.73f};
inline constexpr eng::Color kMint{0.37f, 0.88f, 0.72f};
inline constexpr eng::Color kSky{0.36f, 0.78f, 0.96f};
inline constexpr eng::Color kLemon{1.f, 0.85f, 0.23f};
inline constexpr eng::Color kLilac{0.72f, 0.61f, 1.f};
inline constexpr eng::Color kCoral{1.f, 0.44f, 0.38f};
inline constexpr eng::Color kCream{1.f, 0.97f, 0.91f};
inline constexpr eng::Color kInk{0.23f, 0.18f, 0.36f};
inline constexpr eng::Color kGold{0.96f, 0.76f, 0.2f};
inline constexpr eng::Color kWhite{1.f, 1.f, 1.f};
}  // namespace palette

// The backdrop of a finished case's photo: a soft gradient, light enough to keep the case's
// colours true and dark enough that its unpainted white shows, with a thin rim round the case.
// The capture lays the photo on it, and the screens that show photos frame them with the same
// colours (the UI picture kPhotoBackdrop), so an older photo with a clear backdrop reads too.
namespace photo {
inline constexpr eng::Color kBackdropTop{0.83f, 0.8f, 0.95f};
inline constexpr eng::Color kBackdropBottom{0.97f, 0.82f, 0.9f};
inline constexpr eng::Color kRim{0.23f, 0.18f, 0.36f, 0.5f};
inline constexpr int kRimTexels = 3;
inline constexpr std::string_view kPhotoBackdrop = "photo_backdrop";
}  // namespace photo

// Lays `photo` (clear where nothing was drawn) over the photo backdrop, outlining what was drawn
// with the rim; the result is opaque.
void LayOnPhotoBackdrop(eng::Texture& photo);

// Named 2D shapes shared by stickers, icons, charms and stencils ("heart", "cat_face", ...).
bool HasMotif(std::string_view motif);
// A sticker picture: the motif in its colours with a white outline, on transparent.
std::shared_ptr<eng::Texture> DrawSticker(std::string_view motif, int size = 256);

// The glitter flakes laid on the case (Textures/glitter_flakes): white flakes of varied
// brightness on clear, repeating; drawn at this size, so twice across a 1024 paint texture
// puts one pattern texel on one paint texel.
inline constexpr std::string_view kGlitterFlakes = "glitter_flakes";
inline constexpr int kGlitterFlakesSize = 512;

// Draws every picture and makes every material for `catalogue` into `resources`.
void RegisterPictures(eng::Resources& resources, const Catalogue& catalogue, ContentReport& report);

}  // namespace cc
