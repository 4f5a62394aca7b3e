/*
 * Points one raw pointer per asset into the shared catalogue when the instance is created, and
 * resets two run-time fields on start.
 */
#include "foundation/data_manager.h"

namespace cc {

void DataManager::onInstanceCreate() { Bind(); }

void DataManager::onStart() {
  isNotNewOpenShow = false;
  specalIndex = 0;
}

void DataManager::Bind() {
  // A catalogue set beforehand is kept. Replacing it later needs another Bind, or the pointers
  // below still refer to the old one.
  if (!catalogue) catalogue = Catalogue::Installed();
  const Catalogue& c = *catalogue;
  colorData = &c.colorData;
  penVRColorData = &c.penVRColorData;
  slimeData = &c.slimeData;
  acrylicData = &c.acrylicData;
  pictureData = &c.pictureData;
  gliterColorData = &c.gliterColorData;
  icon3DData = &c.icon3DData;
  stickerData = &c.stickerData;
  keyChamData = &c.keyChamData;
  strapDIYData = &c.strapDIYData;
  phoneData = &c.phoneData;
  modeData = &c.modeData;
  dayData = &c.dayData;
  modeGameFlowDayData = &c.modeGameFlowDayData;
  tableData = &c.tableData;
  dryerData = &c.dryerData;
  dailyRewardData = &c.dailyRewardData;
}

}  // namespace cc
