#include "content/content.h"

#include "content/templates.h"
#include "content/textures.h"

namespace cc {

namespace {
std::string Join(std::string_view folder, std::string_view name) {
  std::string s(folder);
  s += name;
  return s;
}
}  // namespace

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

ContentReport RegisterContent(eng::World& world, const Catalogue& catalogue) {
  ContentReport report;
  RegisterPictures(world.resources(), catalogue, report);
  RegisterTemplates(world.resources(), catalogue, report);
  return report;
}

ContentReport RegisterContent(eng::World& world) { return RegisterContent(world, *Catalogue::Installed()); }

}  // namespace cc
