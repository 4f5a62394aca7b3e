/*
 * Runs a loaded catalogue through a series of independent checks and gathers the faults as text
 * lines, so one run reports many faults instead of stopping at the first. CheckContentRules owns
 * the single Faults collector and passes it by reference to the helpers, which add a line per
 * fault and change nothing in the catalogue. List sizes are tested first, then ad locks and
 * gradients, then the rules of single assets. A size fault does not end the run, so later checks
 * must cope with lists that are short or empty. An empty result means no rule was broken.
 */
#include "foundation/catalogue_rules.h"

#include <algorithm>
#include <set>

#include "foundation/catalogue_files.h"
#include "foundation/data_player.h"

namespace cc {
namespace {
namespace fs = std::filesystem;

// Lines stay in the order they were added. Mode and Entry both end in File, so the folder prefix
// is put on in one place.
class Faults {
 public:
  explicit Faults(const fs::path& folder) : folder_(folder) {}

  void File(const char* file, const std::string& problem) {
    out_.push_back((folder_ / file).string() + ": " + problem);
  }
  void Entry(const char* file, const char* list, size_t index, const std::string& problem) {
    File(file, std::string(list) + "[" + std::to_string(index) + "]: " + problem);
  }
  // Adds the mode's name to the usual index, since a bare position is hard to match to a mode when
  // editing the file.
  void Mode(const ModeModel& m, size_t index, const std::string& problem) {
    Entry("modeData.json", "listModes", index, "\"" + m.modeName + "\": " + problem);
  }
  // Moves the lines out, so call it once, after the last check.
  std::vector<std::string> Take() { return std::move(out_); }

 private:
  fs::path folder_;
  std::vector<std::string> out_;
};

std::string Entries(size_t n) { return std::to_string(n) + (n == 1 ? " entry" : " entries"); }

// Looks only at the size, so it fits a vector of any record type. The fault goes to the file as a
// whole because there is no single entry to blame; a list of exactly the minimum passes.
template <class T>
void AtLeast(Faults& f, const char* file, const char* list, const std::vector<T>& items, size_t minimum,
             const char* why) {
  if (items.size() < minimum)
    f.File(file, std::string(list) + " has " + Entries(items.size()) + "; at least " + std::to_string(minimum) +
                     " are needed (" + why + ")");
}

// Unlike AtLeast, extra entries are a fault too: with a count of 12, both 11 and 13 are reported.
template <class T>
void Exactly(Faults& f, const char* file, const char* list, const std::vector<T>& items, size_t count,
             const char* why) {
  if (items.size() != count)
    f.File(file, std::string(list) + " has " + Entries(items.size()) + "; exactly " + std::to_string(count) +
                     " are needed (" + why + ")");
}

// Needs a record type with a typeUnlock field. Only the Ads lock is refused, and an empty list
// passes here because its size is a matter for AtLeast or Exactly.
template <class T>
void FirstIsFree(Faults& f, const char* file, const char* list, const std::vector<T>& items) {
  if (!items.empty() && items.front().typeUnlock == TypeUnlock::Ads)
    f.Entry(file, list, 0, "the first entry must not be ad-locked (a step picks it by itself)");
}

// Only the colour keys are looked at; a gradient without alpha keys passes, as does an empty
// gradient while randomColor is off.
template <class T>
void GradientWhenRandom(Faults& f, const char* file, const char* list, const std::vector<T>& items) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].randomColor && items[i].gradientColor.colorKeys.empty())
      f.Entry(file, list, i, "randomColor is set but gradientColor has no colour keys");
}

void CheckModes(Faults& f, const std::vector<ModeModel>& modes) {
  AtLeast(f, "modeData.json", "listModes", modes, CatalogueRules::kMinimumModes,
          "modes 0 to 4 are played by id and the last one is the special mode");
  // Collects the valid steps over all modes, for the coverage check at the end.
  std::set<GameAction> played;
  for (size_t i = 0; i < modes.size(); ++i) {
    const ModeModel& m = modes[i];
    const auto& steps = m.actionList;
    if (steps.empty()) f.Mode(m, i, "actionList is empty");
    for (size_t s = 0; s < steps.size(); ++s) {
      const GameAction a = steps[s];
      const int v = static_cast<int>(a);
      // The range test catches numbers outside the enum. Skipping the rest keeps such a value out
      // of the played set and away from the placement rules below.
      if (a == GameAction::None || v < 1 || v >= EnumCount<GameAction>()) {
        f.Mode(m, i, "step " + std::to_string(s) + " is " + NameOf(a) + ", which is no step");
        continue;
      }
      played.insert(a);
      // This forbids ChoosePhone anywhere else; the check after the loop demands it here. Both are
      // needed to pin the step to one place.
      if (a == GameAction::ChoosePhone && !(i == ModeId::kPopIt && s == 0))
        f.Mode(m, i,
               "ChoosePhone is only the first step of the pop-it mode (mode 2): the phone list holds pop-it cases");
      if (a == GameAction::ColorMix && i != ModeId::kMarble)
        f.Mode(m, i, "ColorMix needs the marble case, which only mode 3 uses");
      if (a == GameAction::DrawAccording) {
        // The size test comes first so the next step is never read past the end: a list holding
        // only DrawAccording gives 1 < 1, so it counts as not followed and is reported.
        const bool followed =
            s + 1 < steps.size() && (steps[s + 1] == GameAction::WaterCotton || steps[s + 1] == GameAction::AddGlitter);
        if (s != 0 || !followed)
          f.Mode(m, i,
                 "DrawAccording must be the first step, followed by WaterCotton or AddGlitter (they hide the stencil)");
      }
    }
  }
  // The size guard is needed because a list that is too short has been reported but not rejected
  // yet. An empty step list in this mode yields two faults, one from the loop and one from here.
  if (modes.size() > ModeId::kPopIt) {
    const ModeModel& popIt = modes[ModeId::kPopIt];
    if (popIt.actionList.empty() || popIt.actionList.front() != GameAction::ChoosePhone)
      f.Mode(popIt, ModeId::kPopIt, "the pop-it mode must start with ChoosePhone");
  }
  // Starts at 1 to leave out None. A newly added GameAction therefore fails here until some mode
  // plays it.
  for (int v = 1; v < EnumCount<GameAction>(); ++v)
    if (!played.count(static_cast<GameAction>(v)))
      f.File("modeData.json", "no mode plays the step " + NameOf(static_cast<GameAction>(v)));
}

void CheckDays(Faults& f, const std::vector<DayModel>& days) {
  AtLeast(f, "dayData.json", "listDay", days, CatalogueRules::kMinimumDays, "days 1 to 10 are played");
  for (size_t i = 0; i < days.size(); ++i) {
    const DayModel& d = days[i];
    if (d.actionPass.empty()) f.Entry("dayData.json", "listDay", i, "actionPass is empty: a day has at least one case");
    if (d.typeCases.size() != d.actionPass.size())
      f.Entry("dayData.json", "listDay", i,
              "typeCases has " + Entries(d.typeCases.size()) + " but actionPass has " + Entries(d.actionPass.size()) +
                  "; each case needs its kind");
    // Runs over typeCases by its own length, so it stays in bounds even when the two lists differ
    // in size.
    for (size_t c = 0; c < d.typeCases.size(); ++c)
      if (d.typeCases[c] == TypeCase::None)
        f.Entry("dayData.json", "listDay", i, "case " + std::to_string(c) + " is of kind None");
  }
}

void CheckPhones(Faults& f, const std::vector<PhoneModel>& phones) {
  AtLeast(f, "phoneData.json", "listPhones", phones, CatalogueRules::kMinimumPhones,
          "the player record starts with phones 2 and 5 ad-locked");
  // A default-built record supplies the expected locks, {2, 5}, not a player's save. The messages
  // here spell out those ids, and the minimum of 6 phones makes id 5 exist, so change them
  // together with that default.
  const std::vector<int> adLocked = DataPlayer().phoneAds;
  for (size_t i = 0; i < phones.size(); ++i) {
    const bool listed = std::find(adLocked.begin(), adLocked.end(), static_cast<int>(i)) != adLocked.end();
    const bool ads = phones[i].typeUnlock == TypeUnlock::Ads;
    // The lock must match both ways: phone 5 without Ads fails this test, phone 3 with Ads fails
    // the next.
    if (listed && !ads)
      f.Entry("phoneData.json", "listPhones", i, "must be ad-locked (typeUnlock Ads), as the player record expects");
    if (!listed && ads)
      f.Entry("phoneData.json", "listPhones", i,
              "is ad-locked, but the player record only asks an ad for phones 2 and 5");
  }
}

void CheckPictures(Faults& f, const std::vector<PictureModel>& pictures) {
  AtLeast(f, "pictureData.json", "listPictures", pictures, CatalogueRules::kMinimumPictures,
          "the stencil step shows record 1");
  for (size_t i = 0; i < pictures.size(); ++i) {
    const PictureModel& p = pictures[i];
    if (p.frameSprite.size() != p.coreSprite.size())
      f.Entry("pictureData.json", "listPictures", i, "coreSprite and frameSprite must be as long as each other");
    if (p._scale != 1.0f)
      f.Entry("pictureData.json", "listPictures", i,
              "_scale must be 1: it multiplies the mask's scale on every picture");
  }
  // Record 1 alone must have sprites; other pictures may be empty as long as their two lists agree
  // in length.
  if (pictures.size() > 1 && pictures[1].coreSprite.empty())
    f.Entry("pictureData.json", "listPictures", 1, "coreSprite is empty: the stencil step has nothing to show");
}

void CheckDailyRewards(Faults& f, const std::vector<ItemDailyRewardModel>& rewards) {
  Exactly(f, "dailyRewardData.json", "listDailyRewards", rewards, CatalogueRules::kDailyRewardCount,
          "the daily reward has seven days");
  for (size_t i = 0; i < rewards.size(); ++i) {
    if (rewards[i].gift != TypeGift::Coin)
      f.Entry("dailyRewardData.json", "listDailyRewards", i, "gift must be Coin (the numbering sets it)");
    if (rewards[i].value <= 0) f.Entry("dailyRewardData.json", "listDailyRewards", i, "value must pay some coins");
  }
}
}  // namespace

std::vector<std::string> CheckContentRules(const Catalogue& c, const fs::path& folder) {
  Faults f(folder);
  // With 3 entries the range is 1 to 1, a single id to draw; with 2 it would be 1 to 0, which is
  // empty. That is why the minimum is 3.
  const char* special = "the special item is drawn from ids 1 to count - 2";
  AtLeast(f, "colorData.json", "listColors", c.colorData.listColors, CatalogueRules::kSpecialItemMinimum, special);
  AtLeast(f, "penVRColorData.json", "listColors", c.penVRColorData.listColors, CatalogueRules::kSpecialItemMinimum,
          special);
  AtLeast(f, "slimeData.json", "listColors", c.slimeData.listColors, CatalogueRules::kSpecialItemMinimum, special);
  AtLeast(f, "acrylicData.json", "listAcrylics", c.acrylicData.listAcrylics, CatalogueRules::kSpecialItemMinimum,
          special);
  AtLeast(f, "gliterColorData.json", "listGlitterColors", c.gliterColorData.listGlitterColors,
          CatalogueRules::kSpecialItemMinimum, special);
  AtLeast(f, "stickerData.json", "listStickers", c.stickerData.listStickers, CatalogueRules::kSpecialItemMinimum,
          special);
  AtLeast(f, "icon3DData.json", "listIcon3DDatas", c.icon3DData.listIcon3DDatas, CatalogueRules::kSpecialItemMinimum,
          special);
  AtLeast(f, "keyChamData.json", "listKeyChaims", c.keyChamData.listKeyChaims, CatalogueRules::kSpecialItemMinimum,
          special);
  AtLeast(f, "strapDIYData.json", "listCrosses", c.strapDIYData.listCrosses, CatalogueRules::kSpecialItemMinimum,
          special);
  Exactly(f, "tableData.json", "listTables", c.tableData.listTables, CatalogueRules::kSkinCount,
          "the player record locks skins 1 to 11 and owns skin 0");
  Exactly(f, "dryerData.json", "listDryers", c.dryerData.listDryers, CatalogueRules::kSkinCount,
          "the player record locks skins 1 to 11 and owns skin 0");

  FirstIsFree(f, "colorData.json", "listColors", c.colorData.listColors);
  FirstIsFree(f, "penVRColorData.json", "listColors", c.penVRColorData.listColors);
  FirstIsFree(f, "slimeData.json", "listColors", c.slimeData.listColors);
  FirstIsFree(f, "acrylicData.json", "listAcrylics", c.acrylicData.listAcrylics);
  FirstIsFree(f, "pictureData.json", "listPictures", c.pictureData.listPictures);
  FirstIsFree(f, "gliterColorData.json", "listGlitterColors", c.gliterColorData.listGlitterColors);
  FirstIsFree(f, "icon3DData.json", "listIcon3DDatas", c.icon3DData.listIcon3DDatas);
  FirstIsFree(f, "keyChamData.json", "listKeyChaims", c.keyChamData.listKeyChaims);
  FirstIsFree(f, "strapDIYData.json", "listCrosses", c.strapDIYData.listCrosses);
  FirstIsFree(f, "phoneData.json", "listPhones", c.phoneData.listPhones);
  FirstIsFree(f, "tableData.json", "listTables", c.tableData.listTables);
  FirstIsFree(f, "dryerData.json", "listDryers", c.dryerData.listDryers);
  // Stickers are left out of the FirstIsFree calls because this stricter rule covers the whole
  // list, refusing any lock on any entry.
  for (size_t i = 0; i < c.stickerData.listStickers.size(); ++i)
    if (c.stickerData.listStickers[i].typeUnlock != TypeUnlock::None)
      f.Entry("stickerData.json", "listStickers", i,
              "typeUnlock must be None: stickers are never locked (the numbering sets it)");

  GradientWhenRandom(f, "colorData.json", "listColors", c.colorData.listColors);
  GradientWhenRandom(f, "penVRColorData.json", "listColors", c.penVRColorData.listColors);
  GradientWhenRandom(f, "slimeData.json", "listColors", c.slimeData.listColors);
  GradientWhenRandom(f, "acrylicData.json", "listAcrylics", c.acrylicData.listAcrylics);

  // These calls share nothing but the collector, so their order affects only the order of the
  // reported lines.
  CheckPhones(f, c.phoneData.listPhones);
  CheckPictures(f, c.pictureData.listPictures);
  CheckModes(f, c.modeData.listModes);
  CheckDays(f, c.dayData.listDay);
  CheckDailyRewards(f, c.dailyRewardData.listDailyRewards);
  return f.Take();
}

}  // namespace cc
