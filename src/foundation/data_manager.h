#pragma once
// The catalogue holder: the one component through which the game reads the catalogue, and a
// few pieces of state that outlive scene changes within one run (never saved).
#include <memory>
#include <vector>

#include "foundation/catalogue.h"
#include "foundation/singleton.h"
#include "platform/core/handle.h"

namespace cc {

class DataManager : public PersistentSingleton<DataManager> {
 public:
  static DataManager* instance() { return Instance(); }

  // The catalogue to hold; when none is set before creation, the one installed at start.
  std::shared_ptr<const Catalogue> catalogue;

  // The assets, valid from creation on (pointing into `catalogue`).
  const ColorData* colorData = nullptr;       // spray colours
  const ColorData* penVRColorData = nullptr;  // pen ("PenVR") colours
  const SlimeData* slimeData = nullptr;
  const AcrylicData* acrylicData = nullptr;
  const PictureData* pictureData = nullptr;
  const GlitterColorData* gliterColorData = nullptr;  // glitter colours
  const Icon3DData* icon3DData = nullptr;
  const DecalData* stickerData = nullptr;
  const KeyChaimData* keyChamData = nullptr;  // keychains
  const CrossBodyStrapDIYData* strapDIYData = nullptr;
  const PhoneData* phoneData = nullptr;
  const ModeData* modeData = nullptr;
  const DayData* dayData = nullptr;
  const ModeGameFlowDayData* modeGameFlowDayData = nullptr;
  const TableData* tableData = nullptr;
  const DryerData* dryerData = nullptr;
  const DailyRewardData* dailyRewardData = nullptr;

  eng::Color _colorMain{0, 1, 0, 1};
  int dayLoginTest = 0;  // the daily-reward day index whose claim advances dayLogin
  std::vector<int> listDailyDay{0, 1, 2, 3, 4, 5, 6};
  int specalIndex = 0;                       // "special index": results of a two-phone case so far
  int startID = -1;                          // home: the case chosen first today, -1 for none
  eng::Ref<eng::SceneObject> _phoneSavePos;  // finished phones wait here across scenes
  eng::Ref<eng::SceneObject> _nativeSavePos;
  bool isNotNewOpenShow = false;
  int targetModeID = 0;
  int phoneChooseID = 0;
  int phoneLoadID = -1;

 protected:
  void onInstanceCreate() override;
  void onStart() override;

 private:
  void Bind();
};

}  // namespace cc
