/*
 * Turns bare content names into resource paths and fetches what is stored there. The path
 * functions prefix a folder, the Find functions look the result up in the given Resources, and the
 * list builders repeat that over fixed tables or the GameAction values. RegisterContent fills the
 * resources these lookups read, so it comes first.
 */
#include "content/content.h"

#include "content/home_content.h"
#include "content/templates.h"
#include "content/textures.h"

namespace cc {

namespace {
// Nothing is put between the parts, so the folder brings its own slash: "Icons/" and
// "icon3d_heart" give "Icons/icon3d_heart".
std::string Join(std::string_view folder, std::string_view name) {
  std::string s(folder);
  s += name;
  return s;
}
}  // namespace

// Registration builds its keys with these functions too, as the home content does with UiPath and
// TemplatePath, so a folder changed here moves both sides together.
std::string IconPath(std::string_view name) { return Join("Icons/", name); }
std::string PicturePath(std::string_view name) { return Join("Pictures/", name); }
std::string TexturePath(std::string_view name) { return Join("Textures/", name); }
std::string MaterialPath(std::string_view name) { return Join("Materials/", name); }
std::string TemplatePath(std::string_view name) { return Join("Templates/", name); }
std::string UiPath(std::string_view name) { return Join("UI/", name); }

std::shared_ptr<eng::Sprite> FindIcon(const eng::Resources& r, std::string_view name) {
  return r.get<eng::Sprite>(IconPath(name));
}
std::shared_ptr<eng::Sprite> FindPicture(const eng::Resources& r, std::string_view name) {
  return r.get<eng::Sprite>(PicturePath(name));
}
std::shared_ptr<eng::Texture> FindTexture(const eng::Resources& r, std::string_view name) {
  return r.get<eng::Texture>(TexturePath(name));
}
std::shared_ptr<eng::Material> FindMaterial(const eng::Resources& r, std::string_view name) {
  return r.get<eng::Material>(MaterialPath(name));
}
std::shared_ptr<eng::Template> FindTemplate(const eng::Resources& r, std::string_view name) {
  return r.get<eng::Template>(TemplatePath(name));
}
std::shared_ptr<eng::Sprite> FindUi(const eng::Resources& r, std::string_view name) {
  return r.get<eng::Sprite>(UiPath(name));
}

namespace {
// `name` maps a table entry to its picture name, which lets plain names and WordArtName entries
// share the loop. Each lookup result is stored untested, so out[i] still belongs to entry i.
std::vector<std::shared_ptr<eng::Sprite>> Pictures(const eng::Resources& r, auto&& names, auto&& name) {
  std::vector<std::shared_ptr<eng::Sprite>> out;
  for (const auto& n : names) out.push_back(FindPicture(r, name(n)));
  return out;
}
}  // namespace

std::vector<std::shared_ptr<eng::Sprite>> EmojiSprites(const eng::Resources& r) {
  return Pictures(r, kEmojiNames, [](std::string_view n) { return n; });
}
std::vector<std::shared_ptr<eng::Sprite>> EmojiTextSprites(const eng::Resources& r) {
  return Pictures(r, kEmojiTexts, [](const WordArtName& n) { return n.name; });
}

std::vector<std::string> LoadingPicturePaths() {
  std::vector<std::string> paths;
  // Numbering starts at 0: a count of 4 gives UI/loading_0 to UI/loading_3.
  for (int i = 0; i < kLoadingPictureCount; ++i) paths.push_back(UiPath("loading_" + std::to_string(i)));
  return paths;
}

// An action without a case of its own ends at the empty return, just as None does.
std::string StepIconName(GameAction action) {
  switch (action) {
    case GameAction::SprayPaint:
      return "step_spray";
    case GameAction::Drying:
      return "step_dryer";
    case GameAction::AddGlitter:
      return "step_glitter";
    case GameAction::SecondaryAction:
      return "step_sticker";
    case GameAction::WaterCotton:
      return "step_cotton";
    case GameAction::DrawAccording:
      return "step_stencil";
    case GameAction::ColorMix:
      return "step_water_tank";
    case GameAction::ChoosePhone:
      return "step_phone";
    case GameAction::Slime:
      return "step_slime";
    case GameAction::Acrylic:
      return "step_acrylic";
    case GameAction::None:
      break;
  }
  return "";
}

std::vector<std::shared_ptr<eng::Sprite>> StepIcons(const eng::Resources& r) {
  std::vector<std::shared_ptr<eng::Sprite>> out;
  // Skips None and relies on the values running from 1 to Acrylic without gaps. An action added
  // after Acrylic stays out of the row until this bound moves.
  for (int a = 1; a <= static_cast<int>(GameAction::Acrylic); ++a)
    out.push_back(FindUi(r, StepIconName(static_cast<GameAction>(a))));
  return out;
}

ContentReport RegisterContent(eng::World& world, const Catalogue& catalogue) {
  ContentReport report;
  RegisterPictures(world.resources(), catalogue, report);
  RegisterTemplates(world.resources(), catalogue, report);
  // Takes neither the catalogue nor the report: the home pictures and figures are the same for
  // every catalogue and add no fallbacks.
  RegisterHomeContent(world.resources());
  return report;
}

// Needs a catalogue installed beforehand, because the result of Installed() is dereferenced at
// once.
ContentReport RegisterContent(eng::World& world) { return RegisterContent(world, *Catalogue::Installed()); }

}  // namespace cc
