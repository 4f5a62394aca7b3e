/*
 * Builds the photo album dialog and fills its four slots with pictures kept in the data folder.
 * MakeTemplate creates the object tree and stores references to the close button and the photo
 * images in the popup; onStart then uses those references to wire the button and load each
 * picture. A photo image starts out transparent. Loading either gives it a sprite and turns it
 * white, or destroys its object, so an empty slot shows just the frame behind it.
 */
#include "home/ui_photo_popup.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "audio/audio.h"
#include "content/content.h"
#include "content/textures.h"
#include "foundation/game_storage.h"
#include "platform/core/log.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace cc {
namespace {

constexpr eng::Vec2 kPanelSize{640, 820};
constexpr eng::Vec2 kFrameSize{280, 280};
constexpr float kPhotoInset = 16;
// Distance between the centres of neighbouring frames; with frames 280 wide this leaves a gap of
// 20.
constexpr float kGridStep = 300;
constexpr eng::Vec2 kCloseSize{300, 120};
constexpr eng::Color kDim{0.23f, 0.18f, 0.36f, 0.55f};

}  // namespace

void UIPhotoPopup::onStart() {
  if (eng::Button* close = btnClose.get()) close->setListener(*this, [] { Hide(); });
  const std::array<const std::vector<eng::Ref<eng::Image>>*, kSlots> lists = {&photoMode_1, &photoMode_2, &photoMode_3,
                                                                              &photoMode_4};
  for (int slot = 0; slot < kSlots; ++slot) LoadPhoto(slot, *lists[static_cast<size_t>(slot)]);
}

void UIPhotoPopup::LoadPhoto(int slot, const std::vector<eng::Ref<eng::Image>>& images) {
  // Only the first image of the list is used. With an empty list or an empty reference there is
  // nothing to fill or destroy, so the files are not touched.
  eng::Image* image = images.empty() ? nullptr : images.front().get();
  if (!image) return;
  const std::string name = CapturedImageName(slot);
  const auto files = GameStorage::Files();
  if (!files || !files->exists(name)) {
    image->object().destroy();
    return;
  }
  const std::optional<std::string> bytes = files->read(name);
  // A read that fails after the existence check gives no bytes and so a null picture, which lets
  // the branch below handle failed reads and failed decodes alike.
  std::shared_ptr<eng::Texture> picture = bytes ? eng::Texture::decodePng(*bytes) : nullptr;
  if (!picture) {
    // A half-written or damaged photo would show as noise; the slot stays empty instead.
    eng::logWarning("photo \"" + name + "\" cannot be read as a picture; its slot stays empty");
    image->object().destroy();
    return;
  }
  picture->setName(name);
  picture->apply();
  // The move gives up this function's hold on the texture, so naming and applying it have to come
  // first.
  image->setSprite(eng::Sprite::fromTexture(std::move(picture), {0.5f, 0.5f}));
  // The template left the image clear; without this the loaded photo would stay invisible.
  image->setColor(eng::Color::white());
}

eng::Template UIPhotoPopup::MakeTemplate() {
  return {"UIPhotoPopup", [](eng::SceneObject& root) {
            eng::World& w = root.world();
            const eng::Resources& r = w.resources();
            // The UI's own pictures when the world has them, else plain colours.
            const auto picture = [&r](eng::Image& image, std::string_view name, eng::Color plain) {
              std::shared_ptr<eng::Sprite> sprite = FindUi(r, name);
              // The sprite is tested before the move on the next line; afterwards the pointer is
              // null and the plain colour would always win.
              image.setColor(sprite ? eng::Color::white() : plain);
              image.setSprite(std::move(sprite));
            };
            root.addComponent<eng::Canvas>();
            // The home screen dims behind the album and takes no press while it is open.
            eng::SceneObject& backdrop = w.createObject("photoBackdrop", &root);
            eng::RectTransform& backdropRect = eng::RectTransform::ensure(backdrop);
            // Anchors at opposite corners with a zero size delta stretch the backdrop over its
            // whole parent, whatever the screen size.
            backdropRect.setAnchors({0, 0}, {1, 1});
            backdropRect.setSizeDelta({0, 0});
            eng::Image& dim = backdrop.addComponent<eng::Image>();
            dim.setColor(kDim);
            dim.setTakesPresses(true);

            eng::SceneObject& panel = w.createObject("Panel", &root);
            eng::RectTransform::ensure(panel).setSize(kPanelSize);
            eng::Image& panelImage = panel.addComponent<eng::Image>();
            picture(panelImage, "panel", {1.0f, 0.93f, 0.96f, 1.0f});
            panelImage.setTakesPresses(true);

            UIPhotoPopup& popup = root.addComponent<UIPhotoPopup>();
            // The popup sits on the root but animates the panel, so the full-screen dim does not
            // scale with it.
            popup.ObjAnim = &panel;
            const std::array<std::vector<eng::Ref<eng::Image>>*, kSlots> lists = {
                &popup.photoMode_1, &popup.photoMode_2, &popup.photoMode_3, &popup.photoMode_4};
            for (int k = 0; k < kSlots; ++k) {
              const std::string number = std::to_string(k + 1);
              const float column = k % 2 == 0 ? -0.5f : 0.5f;
              const float row = k < 2 ? 0.5f : -0.5f;
              eng::SceneObject& frame = w.createObject("photoSlot_" + number, &panel);
              eng::RectTransform& frameRect = eng::RectTransform::ensure(frame);
              frameRect.setSize(kFrameSize);
              // Slots 0 and 1 form the upper row, 2 and 3 the lower. Slot 2 has column -0.5 and
              // row -0.5, which gives (-150, -90); slot 1 gives (150, 210). The added 60 shifts
              // the grid up to make room for the close button.
              frameRect.setAnchoredPosition({column * kGridStep, row * kGridStep + 60});
              // The photos' own backdrop, so an older photo with a clear backdrop shows its white case.
              picture(frame.addComponent<eng::Image>(), photo::kPhotoBackdrop, {0.85f, 0.8f, 0.9f, 1.0f});

              eng::SceneObject& photo = w.createObject("photoMode_" + number, &frame);
              eng::RectTransform& photoRect = eng::RectTransform::ensure(photo);
              photoRect.setAnchors({0, 0}, {1, 1});
              // With stretched anchors the size delta is relative to the frame: 280 - 2 * 16
              // leaves a photo area of 248 by 248.
              photoRect.setSizeDelta({-2 * kPhotoInset, -2 * kPhotoInset});
              eng::Image& image = photo.addComponent<eng::Image>();
              // Invisible until a picture is put on it.
              image.setColor(eng::Color::clear());
              image.setPreserveAspect(true);
              image.setTakesPresses(false);
              // The array holds pointers to the popup's own lists, so this fills photoMode_1 to
              // photoMode_4 directly, and LoadPhoto later finds the image at the front.
              lists[static_cast<size_t>(k)]->emplace_back(&image);
            }

            // A pill like every other button of the game.
            eng::SceneObject& close = w.createObject("btnClosePhoto", &panel);
            eng::RectTransform& closeRect = eng::RectTransform::ensure(close);
            closeRect.setSize(kCloseSize);
            closeRect.setAnchoredPosition({0, -kPanelSize.y * 0.5f + 90});
            picture(close.addComponent<eng::Image>(), "button_pink", {1.0f, 0.45f, 0.6f, 1.0f});
            popup.btnClose = &AddButton(close);
            eng::SceneObject& label = w.createObject("txtClose", &close);
            eng::RectTransform& labelRect = eng::RectTransform::ensure(label);
            labelRect.setAnchors({0, 0}, {1, 1});
            labelRect.setSizeDelta({0, 0});
            eng::Text& text = label.addComponent<eng::Text>();
            text.setText("Close");
            text.setFontSize(40);
            text.setColor(eng::Color::white());
            // The label covers the whole button, so it must let presses through to it.
            text.setTakesPresses(false);
          }};
}

}  // namespace cc
