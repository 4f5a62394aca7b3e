#pragma once
// The game's content in code: pictures, materials and templates registered in the world's
// resources under the names the catalogue uses.
//
// One name may stand for several kinds of thing (an item's icon and its template are both
// "icon3d_heart"), and resources hold one entry per path, so each kind has its own folder:
//   Icons/<name>      Sprite    item icons, mode icons, daily-reward pictures
//   Pictures/<name>   Sprite    stencil masks and frames, glitter flakes
//   Textures/<name>   Texture   stickers, slime and acrylic patterns, table skins
//   Materials/<name>  Material  every material the catalogue names, and the props' own
//   Templates/<name>  Template  phones, tools, decorations, the rack
//   UI/<name>         Sprite    coin, buttons, panels, badges
// The Find* helpers below spell the folders so callers never do.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/catalogue.h"
#include "foundation/enums.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/sprite.h"

namespace cc {

struct ContentReport {
  // Catalogue names drawn with the stand-in picture because no art knows them.
  std::vector<std::string> fallbacks;
};

// Registers everything for `catalogue` (icons and materials follow its colours).
ContentReport RegisterContent(eng::World& world, const Catalogue& catalogue);
// The same for the installed catalogue.
ContentReport RegisterContent(eng::World& world);

std::string IconPath(std::string_view name);
std::string PicturePath(std::string_view name);
std::string TexturePath(std::string_view name);
std::string MaterialPath(std::string_view name);
std::string TemplatePath(std::string_view name);
std::string UiPath(std::string_view name);

std::shared_ptr<eng::Sprite> FindIcon(const eng::Resources& r, std::string_view name);
std::shared_ptr<eng::Sprite> FindPicture(const eng::Resources& r, std::string_view name);
std::shared_ptr<eng::Texture> FindTexture(const eng::Resources& r, std::string_view name);
std::shared_ptr<eng::Material> FindMaterial(const eng::Resources& r, std::string_view name);
std::shared_ptr<eng::Template> FindTemplate(const eng::Resources& r, std::string_view name);
std::shared_ptr<eng::Sprite> FindUi(const eng::Resources& r, std::string_view name);

// The step reaction's faces (Pictures/<name>): heart eyes, star eyes, grin, wink, wow, party.
inline constexpr std::array<std::string_view, 6> kEmojiNames = {"emoji_heart_eyes", "emoji_star_eyes", "emoji_grin",
                                                                "emoji_wink",       "emoji_wow",       "emoji_party"};
// Its word art (Pictures/<name>), each picture showing `text`.
struct WordArtName {
  std::string_view name, text;
};
inline constexpr std::array<WordArtName, 6> kEmojiTexts = {{{"emojiTxt_wow", "WOW!"},
                                                            {"emojiTxt_cool", "COOL!"},
                                                            {"emojiTxt_amazing", "AMAZING!"},
                                                            {"emojiTxt_perfect", "PERFECT!"},
                                                            {"emojiTxt_awesome", "AWESOME!"},
                                                            {"emojiTxt_so_cute", "SO CUTE!"}}};
std::vector<std::shared_ptr<eng::Sprite>> EmojiSprites(const eng::Resources& r);
std::vector<std::shared_ptr<eng::Sprite>> EmojiTextSprites(const eng::Resources& r);

// The loading overlay's pictures, as the resource paths it loads them by ("UI/loading_0", ...),
// and the tea break's cup (UI/tea_break) and the 4:1 ribbon behind its line (UI/tea_break_tag).
inline constexpr int kLoadingPictureCount = 4;
std::vector<std::string> LoadingPicturePaths();
inline constexpr std::string_view kTeaBreakPicture = "tea_break";
inline constexpr std::string_view kTeaBreakTag = "tea_break_tag";

// The HUD step row's icon of each step kind (UI/<name>): spray can, dryer, glitter shaker,
// sticker, cotton, stencil, water tank, phone, slime jar, acrylic brush.
std::string StepIconName(GameAction action);  // "" for None
// All ten in GameAction order: entry k is the icon of the action with value k + 1.
std::vector<std::shared_ptr<eng::Sprite>> StepIcons(const eng::Resources& r);

}  // namespace cc
