/*
 * Turns the catalogue's JSON files into typed records and checks them, and also renumbers and
 * formats the same documents as JSON. On loading, a file's text passes through ReadCatalogueFile,
 * the JSON parser and ParseList, where a FieldReader is led over each record by that record's
 * Fields function and the Read overloads convert single values. The table kFiles ties files to
 * lists and id rules, and ForEachList pairs its rows with the catalogue's members for both parsing
 * and the id check. Errors are gathered rather than thrown, and a catalogue is handed out only
 * when there are none. LoadCatalogue runs the id and content checks only after a parse without
 * errors.
 */
#include "foundation/catalogue_files.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>
#include <set>

#include "foundation/catalogue_rules.h"
#include "platform/storage/files.h"

namespace cc {
namespace {
using nlohmann::json;
namespace fs = std::filesystem;

// A row gives the file name, the member holding the list, the id member and the id of the first
// entry; two rows also name a field and the value ForceDataJson writes into it. ForEachList picks
// rows by index, so a row inserted or moved here needs the same change there.
const CatalogueFile kFiles[] = {
    {"colorData.json", "listColors", "itemID", 0},
    {"penVRColorData.json", "listColors", "itemID", 0},
    {"slimeData.json", "listColors", "itemID", 0},
    {"acrylicData.json", "listAcrylics", "itemID", 0},
    {"pictureData.json", "listPictures", "itemID", 0},
    {"gliterColorData.json", "listGlitterColors", "itemID", 0},
    {"icon3DData.json", "listIcon3DDatas", "itemID", 0},
    {"stickerData.json", "listStickers", "itemID", 0, "typeUnlock", "None"},
    {"keyChamData.json", "listKeyChaims", "itemID", 0},
    {"strapDIYData.json", "listCrosses", "itemID", 0},
    {"phoneData.json", "listPhones", "itemID", 0},
    {"modeData.json", "listModes", "modeID", 0},
    {"dayData.json", "listDay", "dayIndex", 1},
    {"modeGameFlowDayData.json", "listModeFollowDay", "dayIndex", 1},
    {"tableData.json", "listTables", "itemID", 0},
    {"dryerData.json", "listDryers", "itemID", 0},
    {"dailyRewardData.json", "listDailyRewards", "dayNumber", 0, "gift", "Coin"},
};

// Calls f(file, list) for every asset's list, in the order of kFiles.
template <class C, class F>
void ForEachList(C& c, F&& f) {
  // C is Catalogue when parsing fills the lists and const Catalogue when the id check reads them.
  // Row and list must belong together: a wrong index would read one kind's file into another
  // kind's records.
  f(kFiles[0], c.colorData.listColors);
  f(kFiles[1], c.penVRColorData.listColors);
  f(kFiles[2], c.slimeData.listColors);
  f(kFiles[3], c.acrylicData.listAcrylics);
  f(kFiles[4], c.pictureData.listPictures);
  f(kFiles[5], c.gliterColorData.listGlitterColors);
  f(kFiles[6], c.icon3DData.listIcon3DDatas);
  f(kFiles[7], c.stickerData.listStickers);
  f(kFiles[8], c.keyChamData.listKeyChaims);
  f(kFiles[9], c.strapDIYData.listCrosses);
  f(kFiles[10], c.phoneData.listPhones);
  f(kFiles[11], c.modeData.listModes);
  f(kFiles[12], c.dayData.listDay);
  f(kFiles[13], c.modeGameFlowDayData.listModeFollowDay);
  f(kFiles[14], c.tableData.listTables);
  f(kFiles[15], c.dryerData.listDryers);
  f(kFiles[16], c.dailyRewardData.listDailyRewards);
}

std::string Shown(const json& v) {
  // Replaces invalid UTF-8 instead of throwing, since this text is made while an error is being
  // reported. A long value keeps its first 57 bytes plus the three dots, 60 in total, so a whole
  // list found in the wrong place cannot flood the message.
  std::string text = v.dump(-1, ' ', false, json::error_handler_t::replace);
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}

// ---- reading one value; false with `problem` set when it does not fit ----

// Records read inside lists and fields; declared first so the templates below find them.
bool Read(const json& v, GradientKeys& out, std::string& problem);
bool Read(const json& v, ModeSuport& out, std::string& problem);

// Range messages begin with this text; the gradient reader looks for that prefix to tell them from
// faults of form.
const char kOutOfRange[] = "number out of range";

bool Read(const json& v, int& out, std::string& problem) {
  const bool fits =
      (v.is_number_unsigned() && v.get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX)) ||
      (v.is_number_integer() && v.get<long long>() >= INT_MIN && v.get<long long>() <= INT_MAX);
  if (fits) {
    out = static_cast<int>(v.get<long long>());
    return true;
  }
  // A whole number too large for an int (written as one, or with an exponent: 1e10) is out of range.
  const double d = v.is_number() ? v.get<double>() : 0;
  // 1e10 is parsed as a double yet is whole and above INT_MAX, so it counts as out of range. 2.5
  // and 3.0 get the other message: a number written with a fraction is not taken as an int, even
  // when the fraction is zero.
  const bool tooLarge = v.is_number_integer() || (v.is_number_float() && std::trunc(d) == d && std::fabs(d) > INT_MAX);
  problem =
      tooLarge ? std::string(kOutOfRange) + " (found " + Shown(v) + ")" : "expected a whole number, found " + Shown(v);
  return false;
}

bool Read(const json& v, bool& out, std::string& problem) {
  if (!v.is_boolean()) {
    problem = "expected true or false, found " + Shown(v);
    return false;
  }
  out = v.get<bool>();
  return true;
}

bool Read(const json& v, float& out, std::string& problem) {
  if (!v.is_number()) {
    problem = "expected a number, found " + Shown(v);
    return false;
  }
  // Converting a double past the float range is undefined; it is a fault of the file instead.
  const double d = v.get<double>();
  // 1e39 is an ordinary double but lies past FLT_MAX, so it is refused here.
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) {
    problem = std::string(kOutOfRange) + " (found " + Shown(v) + ")";
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

bool Read(const json& v, std::string& out, std::string& problem) {
  if (!v.is_string()) {
    problem = "expected a string, found " + Shown(v);
    return false;
  }
  out = v.get<std::string>();
  return true;
}

bool Read(const json& v, eng::Color& out, std::string& problem) {
  if (v.is_string()) {
    if (auto c = eng::parseHtmlColor(v.get_ref<const std::string&>())) {
      out = *c;
      return true;
    }
  }
  problem = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found " + Shown(v);
  return false;
}

template <int N, class Vec>
bool ReadVector(const json& v, Vec& out, std::string& problem) {
  // The shape is checked in full first, so a wrong length or a non-number is reported with the
  // whole value. After that the second loop can fail only on range, and names the entry. A failure
  // there may leave the earlier components already written to `out`; the load as a whole is then
  // refused, so they are not used.
  bool ok = v.is_array() && v.size() == N;
  for (int i = 0; ok && i < N; ++i) ok = v[static_cast<size_t>(i)].is_number();
  if (!ok) {
    problem = "expected " + std::to_string(N) + " numbers, found " + Shown(v);
    return false;
  }
  for (int i = 0; i < N; ++i) {
    float c = 0;
    if (!Read(v[static_cast<size_t>(i)], c, problem)) {
      problem = "entry " + std::to_string(i) + ": " + problem;
      return false;
    }
    out[i] = c;
  }
  return true;
}
bool Read(const json& v, eng::Vec3& out, std::string& problem) { return ReadVector<3>(v, out, problem); }
bool Read(const json& v, eng::Vec4& out, std::string& problem) { return ReadVector<4>(v, out, problem); }

template <class E>
requires std::is_enum_v<E>
bool Read(const json& v, E& out, std::string& problem) {
  if (v.is_string()) {
    if (auto e = ParseEnum<E>(v.get_ref<const std::string&>())) {
      out = *e;
      return true;
    }
  }
  // The accepted names come from EnumNames, so a new enumerator listed there appears in this
  // message without a change here.
  std::string names;
  for (auto n : EnumNames<E>::names) names += (names.empty() ? "" : ", ") + std::string(n);
  problem = "expected one of " + names + ", found " + Shown(v);
  return false;
}

template <class T>
bool Read(const json& v, std::vector<T>& out, std::string& problem) {
  if (!v.is_array()) {
    problem = "expected a list, found " + Shown(v);
    return false;
  }
  // Filled aside and moved over at the end, so `out` keeps its former value when an entry fails.
  // Nested lists chain their prefixes, as in "entry 2: entry 0: ...", leading from the outer
  // position to the inner one.
  std::vector<T> list;
  for (size_t i = 0; i < v.size(); ++i) {
    T item{};
    if (!Read(v[i], item, problem)) {
      problem = "entry " + std::to_string(i) + ": " + problem;
      return false;
    }
    list.push_back(std::move(item));
  }
  out = std::move(list);
  return true;
}

// Reads the members of one JSON object into a record, noting what it does not know.
class FieldReader {
 public:
  // The object and the error list are held by reference, so both must outlive the reader.
  FieldReader(const json& object, std::string where, std::vector<std::string>& errors)
      : object_(object), where_(std::move(where)), errors_(errors) {}

  template <class T>
  void operator()(const char* name, T& out) {
    // Noted before the lookup, so that Finish knows the name whether or not the object has it. An
    // absent field is no error: the record keeps its default.
    known_.insert(name);
    auto it = object_.find(name);
    if (it == object_.end()) return;
    std::string problem;
    // A bad value adds an error and reading goes on, so one run reports the faults of several
    // fields.
    if (!Read(*it, out, problem)) errors_.push_back(where_ + ": " + name + ": " + problem);
  }
  // Being no template, this overload wins over the one above for a list of flags. It reports the
  // list as a whole instead of naming the bad entry.
  void operator()(const char* name, std::vector<bool>& out) {
    known_.insert(name);
    auto it = object_.find(name);
    if (it == object_.end()) return;
    std::vector<bool> list;
    bool ok = it->is_array();
    for (size_t i = 0; ok && i < it->size(); ++i) {
      ok = (*it)[i].is_boolean();
      if (ok) list.push_back((*it)[i].get<bool>());
    }
    if (ok)
      out = std::move(list);
    else
      errors_.push_back(where_ + ": " + name + ": expected a list of true/false, found " + Shown(*it));
  }

  // Call this after Fields has gone through the record: known_ is filled by those calls, and a
  // field not yet asked for would be reported as unknown. Without this step a misspelt field would
  // silently leave the default in place.
  void Finish() {
    for (auto it = object_.begin(); it != object_.end(); ++it)
      if (!known_.count(it.key())) errors_.push_back(where_ + ": unknown field \"" + it.key() + "\"");
  }

 private:
  const json& object_;
  std::string where_;
  std::vector<std::string>& errors_;
  std::set<std::string, std::less<>> known_;
};

// ---- the fields of every record ----

template <class V>
void Base(V& f, ItemModelBase& m) {
  // These four go first for the item kinds; the records for days, modes and rewards list their own
  // id member instead.
  f("itemID", m.itemID);
  f("typeUnlock", m.typeUnlock);
  f("dayUnlock", m.dayUnlock);
  f("icon", m.icon);
}

// The Fields overloads are the schema of the files. Each hands the visitor a member's JSON name
// and the place to store it. A member added to a record but not listed here would be rejected by
// Finish as soon as a file used it.
template <class V>
void Fields(V& f, ColorDIYObjModel& m) {
  Base(f, m);
  f("randomColor", m.randomColor);
  f("color", m.color);
  f("particleColor", m.particleColor);
  f("material", m.material);
  f("gradientColor", m.gradientColor);
}

template <class V>
void Fields(V& f, SlimeModel& m) {
  Base(f, m);
  f("randomColor", m.randomColor);
  f("scaleVector", m.scaleVector);
  f("slime", m.slime);
  f("color_1", m.color_1);
  f("color_2", m.color_2);
  f("colorMaterial", m.colorMaterial);
  f("particleColor", m.particleColor);
  f("material", m.material);
  f("gradientColor", m.gradientColor);
  f("gradient_1", m.gradient_1);
  f("gradient_2", m.gradient_2);
  f("gradient_3", m.gradient_3);
}

template <class V>
void Fields(V& f, GlitterCollorModel& m) {
  Base(f, m);
  f("color", m.color);
  f("colorValue", m.colorValue);
  f("colorY", m.colorY);
  f("hColor", m.hColor);
  f("sColor", m.sColor);
  f("blingSize", m.blingSize);
  f("blingDensity", m.blingDensity);
  f("blingColor", m.blingColor);
  f("glitterGlossness", m.glitterGlossness);
  f("material", m.material);
  f("gradient", m.gradient);
}

template <class V>
void Fields(V& f, DecalModel& m) {
  Base(f, m);
  f("sticker", m.sticker);
  f("material", m.material);
}

template <class V>
void Fields(V& f, Icon3DModel& m) {
  Base(f, m);
  f("scale", m.scale);
  f("iconPrefab", m.iconPrefab);
}

template <class V>
void Fields(V& f, KeyChaimModel& m) {
  Base(f, m);
  // The string is the key looked up in the file, so its spelling can change only together with the
  // data.
  f("sacle", m.sacle);
  f("itemPrefab", m.itemPrefab);
}

template <class V>
void Fields(V& f, StrapDIYObjModel& m) {
  Base(f, m);
  f("crossObj", m.crossObj);
  f("_posSpawn", m._posSpawn);
}

template <class V>
void Fields(V& f, PhoneModel& m) {
  Base(f, m);
  f("phonePrefab", m.phonePrefab);
}

template <class V>
void Fields(V& f, PictureModel& m) {
  Base(f, m);
  f("coreSprite", m.coreSprite);
  f("frameSprite", m.frameSprite);
  f("_scale", m._scale);
}

template <class V>
void Fields(V& f, TableModel& m) {
  Base(f, m);
  f("material", m.material);
}

template <class V>
void Fields(V& f, DryerModel& m) {
  Base(f, m);
  f("_dryerObj", m._dryerObj);
}

template <class V>
void Fields(V& f, DayModel& m) {
  // Taken as written in the file; CheckCatalogueIds later compares it with the position plus 1.
  f("dayIndex", m.dayIndex);
  f("actionPass", m.actionPass);
  f("typeCases", m.typeCases);
}

template <class V>
void Fields(V& f, ModeModel& m) {
  f("modeID", m.modeID);
  f("DayUnlock", m.DayUnlock);
  f("modeIcon", m.modeIcon);
  f("modeName", m.modeName);
  f("coinUnlock", m.coinUnlock);
  f("actionList", m.actionList);
}

template <class V>
void Fields(V& f, ModeSuport& m) {
  // This record sits inside another entry, so it is read by ReadRecord and not by ParseList.
  f("isUnlock", m.isUnlock);
  f("listModeAction", m.listModeAction);
}

template <class V>
void Fields(V& f, ModeGameFlowDayModel& m) {
  f("dayIndex", m.dayIndex);
  f("limitModeCount", m.limitModeCount);
  f("modeDay", m.modeDay);
}

template <class V>
void Fields(V& f, ItemDailyRewardModel& m) {
  f("dayNumber", m.dayNumber);
  f("gift", m.gift);
  f("thumb", m.thumb);
  f("value", m.value);
}

// Records nested inside an entry are read with their own field lists; their faults are reported
// as one problem of the field that holds them.
template <class T>
bool ReadRecord(const json& v, T& out, std::string& problem) {
  if (!v.is_object()) {
    problem = "expected an object, found " + Shown(v);
    return false;
  }
  std::vector<std::string> errors;
  // The location is left empty because the reader of the enclosing entry puts its own in front.
  // All faults are gathered, but just the first is passed on, as the caller has room for a single
  // problem.
  FieldReader reader(v, "", errors);
  Fields(reader, out);
  reader.Finish();
  if (errors.empty()) return true;
  problem = errors.front().substr(2);  // drop the empty location's ": "
  return false;
}

bool Read(const json& v, ModeSuport& out, std::string& problem) { return ReadRecord(v, out, problem); }

bool Read(const json& v, GradientKeys& out, std::string& problem) {
  if (!v.is_object()) {
    problem = "expected a gradient {\"keys\": [...], \"alpha\": [...]}, found " + Shown(v);
    return false;
  }
  // The accepted form is {"keys": [[0, "#FF0000"], [1, "#0000FF"]], "alpha": [[0, 1]]}. Either
  // member may be left out, and keys stay in the order written. They collect in `g`, so a fault
  // halfway leaves `out` untouched.
  GradientKeys g;
  for (auto it = v.begin(); it != v.end(); ++it) {
    const json& list = it.value();
    const bool colours = it.key() == "keys";
    if (!colours && it.key() != "alpha") {
      problem = "unknown gradient member \"" + it.key() + "\"";
      return false;
    }
    if (!list.is_array()) {
      problem = "gradient " + it.key() + ": expected a list of [time, value], found " + Shown(list);
      return false;
    }
    for (const json& key : list) {
      float time = 0;
      // The order of the tests matters: indexing is valid only once the key is known to be a list
      // of two.
      bool ok = key.is_array() && key.size() == 2 && Read(key[0], time, problem);
      if (ok && colours) {
        eng::Color c;
        ok = Read(key[1], c, problem);
        if (ok) g.colorKeys.push_back({time, c});
      } else if (ok) {
        float a = 1;
        ok = Read(key[1], a, problem);
        if (ok) g.alphaKeys.push_back({time, a});
      }
      if (!ok) {
        // A range fault keeps its own message, so [0, 1e39] under "alpha" reads "gradient alpha:
        // number out of range (found 1e+39)". Other faults, including a wrong shape that leaves
        // `problem` empty, show the expected pair and the whole key.
        if (problem.starts_with(kOutOfRange))
          problem = "gradient " + it.key() + ": " + problem;
        else
          problem =
              "gradient " + it.key() + ": expected [time, " + (colours ? "colour" : "alpha") + "], found " + Shown(key);
        return false;
      }
    }
  }
  out = std::move(g);
  return true;
}

template <class T>
void ParseList(const fs::path& path, const CatalogueFile& file, const json& document, std::vector<T>& list,
               std::vector<std::string>& errors) {
  const std::string where = path.string();
  if (!document.is_object()) {
    errors.push_back(where + ": expected an object holding \"" + file.listField + "\"");
    return;
  }
  // An extra member is reported but does not stop the reading, so faults in the entries show up in
  // the same run.
  for (auto it = document.begin(); it != document.end(); ++it)
    if (it.key() != file.listField) errors.push_back(where + ": unknown member \"" + it.key() + "\"");
  auto entries = document.find(file.listField);
  if (entries == document.end() || !entries->is_array()) {
    errors.push_back(where + ": \"" + file.listField + "\" is missing or not a list");
    return;
  }
  for (size_t i = 0; i < entries->size(); ++i) {
    // Gives locations such as "<path>: listModes[3]", to which the reader adds the field and the
    // problem.
    const std::string entry = where + ": " + file.listField + "[" + std::to_string(i) + "]";
    const json& e = (*entries)[i];
    if (!e.is_object()) {
      errors.push_back(entry + ": expected an object, found " + Shown(e));
      continue;
    }
    T record{};
    FieldReader reader(e, entry, errors);
    Fields(reader, record);
    reader.Finish();
    // Stored even when some of its fields failed; ParseCatalogue gives out no catalogue once there
    // is an error, so a half-read record does not get further.
    list.push_back(std::move(record));
  }
}

// ---- reading a file within the caps ----

// Follows the parser through a document the DOM parse refused with a number overflow, to name
// where the number is: the keys and positions down to it. The parser stops at the number, so
// the innermost list's next position is the number's own, and every outer list's last value is
// the one still open.
class OverflowLocator {
 public:
  // The list's entry ("listModes[3]") and the path within it ("coinUnlock", "scaleVector[1]"),
  // either empty when the number is not that deep.
  std::pair<std::string, std::string> EntryAndField() const {
    // With 1e400 as coinUnlock of the fourth mode, the steps are the document at key "listModes",
    // the list with 4 values begun, and the entry at key "coinUnlock". The list is not the last
    // step, so its position is 4 - 1, giving "listModes[3]" and "coinUnlock". If the number is
    // second in scaleVector, that list is the last step with 1 value counted, giving
    // "scaleVector[1]".
    std::string entry, field;
    for (size_t i = 0; i < path_.size(); ++i) {
      const Step& s = path_[i];
      // The first two steps are the document and its list, which name the entry; deeper ones name
      // the field.
      std::string& out = i < 2 ? entry : field;
      const size_t position = i + 1 == path_.size() ? s.values : s.values - 1;
      out += s.array ? "[" + std::to_string(position) + "]" : (out.empty() ? "" : ".") + s.key;
    }
    return {entry, field};
  }

  bool null() { return Value(); }
  bool boolean(bool) { return Value(); }
  bool number_integer(json::number_integer_t) { return Value(); }
  bool number_unsigned(json::number_unsigned_t) { return Value(); }
  bool number_float(json::number_float_t, const json::string_t&) { return Value(); }
  bool string(json::string_t&) { return Value(); }
  bool binary(json::binary_t&) { return Value(); }
  bool start_object(std::size_t) {
    // Counts the object in the list around it before opening its own step. That is why an outer
    // list's current position is one less than its count.
    Value();
    path_.push_back({false, 0, ""});
    return true;
  }
  bool key(json::string_t& k) {
    // Overwritten by each member, so the step holds the key whose value is being read.
    path_.back().key = k;
    return true;
  }
  bool end_object() {
    path_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    Value();
    path_.push_back({true, 0, ""});
    return true;
  }
  // Both kinds of container push one step when they open, so closing either pops one.
  bool end_array() { return end_object(); }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception&) {
    // The parser reports the overflowing number here and not through number_float, so it was never
    // counted. Returning false ends the parse with path_ still leading to the number.
    return false;
  }

 private:
  struct Step {
    bool array;
    size_t values;  // in a list: how many values have begun
    std::string key;
  };
  bool Value() {
    // Only lists count their values; inside an object the key already tells where the parser is.
    // The document itself has no step around it, hence the test for empty.
    if (!path_.empty() && path_.back().array) ++path_.back().values;
    return true;
  }
  std::vector<Step> path_;
};

// The item records share this overload through their base; the others keep their id under a name
// of their own.
int IdOf(const ItemModelBase& m) { return m.itemID; }
int IdOf(const ModeModel& m) { return m.modeID; }
int IdOf(const DayModel& m) { return m.dayIndex; }
int IdOf(const ModeGameFlowDayModel& m) { return m.dayIndex; }
int IdOf(const ItemDailyRewardModel& m) { return m.dayNumber; }

// ---- formatting ----

std::string Inline(const nlohmann::ordered_json& v) {
  // Writes a value on one line with a space after each comma and colon, which dump() leaves out in
  // its compact form. The ordered type keeps members in the order of the document.
  if (v.is_array()) {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + Inline(v[i]);
    return out + "]";
  }
  if (v.is_object()) {
    std::string out = "{";
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
      out += (first ? "" : ", ") + json(it.key()).dump() + ": " + Inline(it.value());
      first = false;
    }
    return out + "}";
  }
  return v.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A limit for choosing the layout, not a hard one: a scalar is never split, and the comma that may
// follow a value is not counted.
constexpr size_t kLineWidth = 110;

// `column` is where the value starts on its line; `depth` 0 is the document.
void Pretty(const nlohmann::ordered_json& v, size_t indent, size_t column, int depth, std::string& out) {
  // Scalars and empty containers always stay on one line. From depth 2 on, a container does so
  // only if it fits: an entry starts at column 4, so 106 characters just fit and 107 make it open
  // up, after which its members are judged in the same way.
  const bool container = v.is_array() || v.is_object();
  // The document and its list always open up, so every entry sits on lines of its own.
  if (!container || v.empty() || depth >= 2) {
    std::string flat = Inline(v);
    if (!container || v.empty() || column + flat.size() <= kLineWidth) {
      out += flat;
      return;
    }
  }
  const std::string pad(indent + 2, ' ');
  out += v.is_array() ? "[\n" : "{\n";
  size_t i = 0;
  for (auto it = v.begin(); it != v.end(); ++it, ++i) {
    out += pad;
    size_t col = pad.size();
    if (v.is_object()) {
      // The key's width is added to the column, so the fit is measured from where the value really
      // starts.
      const std::string key = json(it.key()).dump() + ": ";
      out += key;
      col += key.size();
    }
    Pretty(it.value(), indent + 2, col, depth + 1, out);
    // JSON allows no comma after the last element.
    out += i + 1 < v.size() ? ",\n" : "\n";
  }
  out += std::string(indent, ' ') + (v.is_array() ? "]" : "}");
}
}  // namespace

const std::vector<CatalogueFile>& CatalogueFiles() {
  // Copied once from the table, so the reference stays valid for later callers.
  static const std::vector<CatalogueFile> files(std::begin(kFiles), std::end(kFiles));
  return files;
}

std::optional<std::string> ReadCatalogueFile(const fs::path& path, std::string& problem) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) {
    problem = "missing or unreadable";
    return std::nullopt;
  }
  // A FIFO or a device named like a data file would block the start or never end.
  if (!fs::is_regular_file(status)) {
    problem = "not a regular file";
    return std::nullopt;
  }
  // The shift by 20 turns bytes into MiB for the message.
  const std::string tooLarge = "larger than " + std::to_string(kCatalogueFileMaxBytes >> 20) + " MiB";
  const std::uintmax_t size = fs::file_size(path, ec);
  // Refuses an oversized file before reading it. When the size cannot be had, this test is skipped
  // and the read loop below enforces the cap alone.
  if (!ec && size > kCatalogueFileMaxBytes) {
    problem = tooLarge + " (" + std::to_string(size) + " bytes)";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = "missing or unreadable";
    return std::nullopt;
  }
  // Read in pieces and stop past the cap, so a file that grew since it was measured is caught too.
  std::string text;
  text.reserve(static_cast<size_t>(ec ? 0 : std::min(size, kCatalogueFileMaxBytes)));
  std::vector<char> chunk(1 << 16);
  // Ends at the end of the file or once the text passes the cap, so at most one 64 KiB piece is
  // held beyond it.
  while (text.size() <= kCatalogueFileMaxBytes) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    // The last piece is usually short, which puts the stream in a failed state although its bytes
    // are good; they must be appended before the test that leaves the loop.
    text.append(chunk.data(), static_cast<size_t>(in.gcount()));
    if (!in) break;
  }
  // Only bad() means a read error here; the end of the file sets the other flags.
  if (in.bad()) {
    problem = "missing or unreadable";
    return std::nullopt;
  }
  if (text.size() > kCatalogueFileMaxBytes) {
    problem = tooLarge;
    return std::nullopt;
  }
  // Checked on the raw text, so a document nested too deeply is refused before a tree is built
  // from it.
  if (!eng::jsonNestingWithin(text, kCatalogueMaxNesting)) {
    problem = "nested deeper than " + std::to_string(kCatalogueMaxNesting) + " levels";
    return std::nullopt;
  }
  return text;
}

CatalogueLoad ParseCatalogue(const fs::path& folder) {
  auto catalogue = std::make_shared<Catalogue>();
  std::vector<std::string> errors;
  // A return inside this function only moves on to the next file, so one run reports the faults of
  // several files.
  ForEachList(*catalogue, [&](const CatalogueFile& file, auto& list) {
    const fs::path path = folder / file.file;
    std::string problem;
    auto text = ReadCatalogueFile(path, problem);
    if (!text) {
      errors.push_back(path.string() + ": " + problem);
      return;
    }
    json document;
    try {
      // out_of_range derives from json::exception, so its handler has to stand first; otherwise
      // the overflow would be reported as invalid JSON.
      document = json::parse(*text);
    } catch (const json::out_of_range&) {
      // A number past a double (1e400): name the entry and field as the field reader would.
      OverflowLocator locator;
      // The exception does not say which entry was being read, so the text is parsed a second
      // time, only to follow the path.
      json::sax_parse(*text, &locator);
      const auto [entry, field] = locator.EntryAndField();
      errors.push_back(path.string() + (entry.empty() ? "" : ": " + entry) + (field.empty() ? "" : ": " + field) +
                       ": " + kOutOfRange);
      return;
    } catch (const json::exception& e) {
      errors.push_back(path.string() + ": not valid JSON (" + e.what() + ")");
      return;
    }
    ParseList(path, file, document, list, errors);
  });
  CatalogueLoad load;
  load.errors = std::move(errors);
  // One error in one file is enough to withhold the catalogue, so a caller does not receive a
  // partly filled one.
  if (load.errors.empty()) load.catalogue = std::move(catalogue);
  return load;
}

CatalogueLoad LoadCatalogue(const fs::path& folder) {
  CatalogueLoad load = ParseCatalogue(folder);
  // After a failed parse there is no catalogue to dereference below, and its errors are returned
  // as they are.
  if (!load.ok()) return load;
  load.errors = CheckCatalogueIds(*load.catalogue, folder);
  for (auto& e : CheckContentRules(*load.catalogue, folder)) load.errors.push_back(std::move(e));
  // The checks need the catalogue, but once they find a fault it is dropped, so errors never come
  // with a usable catalogue.
  if (!load.errors.empty()) load.catalogue.reset();
  return load;
}

std::vector<std::string> CheckCatalogueIds(const Catalogue& catalogue, const fs::path& folder) {
  std::vector<std::string> errors;
  ForEachList(catalogue, [&](const CatalogueFile& file, const auto& list) {
    for (size_t i = 0; i < list.size(); ++i) {
      // listModes[3] must have modeID 3, while listDay[3] must have dayIndex 4. Lookups go by
      // position and do not look at the stored id, so a mismatch would let the two name different
      // records.
      const int expected = static_cast<int>(i) + file.idOffset;
      const int id = IdOf(list[i]);
      if (id != expected)
        errors.push_back((folder / file.file).string() + ": " + file.listField + "[" + std::to_string(i) + "]: " +
                         file.idField + " is " + std::to_string(id) + " but must be " + std::to_string(expected) +
                         " (its position" + (file.idOffset ? " + 1" : "") + "); run the catalogue tool's force-data");
    }
  });
  return errors;
}

bool ForceDataJson(const CatalogueFile& file, nlohmann::ordered_json& document) {
  // False means that nothing was changed, whether the list is missing or its values were already
  // right.
  if (!document.is_object() || !document.contains(file.listField) || !document[file.listField].is_array()) return false;
  bool changed = false;
  auto& entries = document[file.listField];
  for (size_t i = 0; i < entries.size(); ++i) {
    auto& e = entries[i];
    // An entry that is no object is left alone but still takes up its position, so the entries
    // after it keep the ids that CheckCatalogueIds expects.
    if (!e.is_object()) continue;
    const int id = static_cast<int>(i) + file.idOffset;
    if (!e.contains(file.idField)) {
      // A new entry gets its id first, where a reader looks for it.
      nlohmann::ordered_json numbered = nlohmann::ordered_json::object();
      numbered[file.idField] = id;
      // Assigning a new key to an ordered object would put it last, so the entry is rebuilt with
      // the id in front and the other members in their old order.
      for (auto it = e.begin(); it != e.end(); ++it) numbered[it.key()] = it.value();
      e = std::move(numbered);
      changed = true;
    } else if (e[file.idField] != id) {
      // Replaces the value in place, so the member stays where the file has it.
      e[file.idField] = id;
      changed = true;
    }
    // Null for rows that force nothing. For stickers it sets typeUnlock to "None" and for daily
    // rewards gift to "Coin", the same as ForceData does on the loaded records; a missing field is
    // added.
    if (file.forcedField && (!e.contains(file.forcedField) || e[file.forcedField] != file.forcedValue)) {
      e[file.forcedField] = file.forcedValue;
      changed = true;
    }
  }
  return changed;
}

std::string FormatCatalogueJson(const nlohmann::ordered_json& document) {
  std::string out;
  Pretty(document, 0, 0, 0, out);
  // Ends the text with a newline, which Pretty does not write after the closing brace.
  return out + "\n";
}

}  // namespace cc
