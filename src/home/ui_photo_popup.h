#pragma once
// The home scene's photo album: the pictures of the finished cases, one slot per mode.
//
// The list photoMode_k (k = 1..4) shows the picture kept for slot k - 1 (CapturedImageName in
// the data folder) on its first image; a slot with no picture, or with a file that is no
// readable picture, loses its image. The home scene registers the template with its menu
// manager and opens the album from its photo button:
//
//   menus.AddDialogPrefab<UIPhotoPopup>(UIPhotoPopup::MakeTemplate());
//   UIPhotoPopup::Show();
#include <array>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"
#include "ui/dialog.h"

namespace cc {

class UIPhotoPopup : public Dialog<UIPhotoPopup> {
 public:
  static constexpr int kSlots = 4;

  eng::Ref<eng::Button> btnClose;
  std::vector<eng::Ref<eng::Image>> photoMode_1;
  std::vector<eng::Ref<eng::Image>> photoMode_2;
  std::vector<eng::Ref<eng::Image>> photoMode_3;
  std::vector<eng::Ref<eng::Image>> photoMode_4;

  // The album as the menu manager builds it: a canvas, the panel the animations scale, four
  // photo frames in a 2x2 grid ("photoMode_1".."photoMode_4", the images inside
  // "photoSlot_1".."photoSlot_4") and the close button "btnClosePhoto".
  static eng::Template MakeTemplate();

 protected:
  void onStart() override;

 private:
  // Puts slot `slot`'s picture on the first image of `images`, or removes that image.
  static void LoadPhoto(int slot, const std::vector<eng::Ref<eng::Image>>& images);
};

}  // namespace cc
