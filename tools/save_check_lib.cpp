/*
 * Copies save.json and prefs.json into a temporary folder and opens the copies there, so whatever
 * opening does to a damaged file happens to the copy. CheckDataFolder first lists leftovers of
 * earlier damage, then handles each file in turn, collecting findings in one Result that the
 * helpers append to. A missing file is no problem in itself: an empty folder gives "ok save=0
 * prefs=0". Describe then turns the Result into a single line.
 */
#include "save_check_lib.h"

#include <stdlib.h>

#include <climits>

#include "foundation/sc_static.h"
#include "platform/storage/files.h"
#include "platform/storage/stores.h"

namespace cc::savecheck {
namespace {
namespace fs = std::filesystem;

// A scratch folder removed with its contents when done.
struct Scratch {
  fs::path path;
  // mkdtemp replaces the X characters in place, so it needs a writable string. If it fails, path
  // stays empty, and callers must check that before use.
  Scratch() {
    std::string t = (fs::temp_directory_path() / "casecraft-save-check-XXXXXX").string();
    if (const char* made = ::mkdtemp(t.data())) path = made;
  }
  ~Scratch() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// Looks at the link itself, so a dangling symlink counts as present and CopyIn then reports it as
// not a regular file, rather than it passing as absent.
bool Present(const fs::path& file) {
  std::error_code ec;
  return fs::symlink_status(file, ec).type() != fs::file_type::not_found;
}

// Copies `name` into the scratch folder; false (with the reason) when the original cannot be read.
bool CopyIn(const fs::path& folder, const fs::path& scratch, const std::string& name, Result& r) {
  std::error_code ec;
  const fs::path from = folder / name;
  if (fs::status(from, ec).type() != fs::file_type::regular) {
    r.problems.push_back(name + ": not a regular file");
    return false;
  }
  fs::copy_file(from, scratch / name, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    r.problems.push_back(name + ": cannot be read (" + ec.message() + ")");
    return false;
  }
  return true;
}

// What the store made of the file at open.
void StoreVerdict(const eng::JsonFileStore& store, const std::string& name, Result& r) {
  if (store.refused()) r.problems.push_back(name + ": the game would refuse it");
  if (store.movedAside()) r.problems.push_back(name + ": the game would move it aside as damaged");
}

}  // namespace

Result CheckDataFolder(const fs::path& folder) {
  Result r;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    // Matching by prefix catches names derived from the two files: "save.json.bak" is listed,
    // plain "save.json" is not.
    const bool dataFile = name.rfind("save.json", 0) == 0 || name.rfind("prefs.json", 0) == 0;
    if (dataFile && (name.find(".corrupt-") != std::string::npos || name.ends_with(".bak")))
      r.keptAside.push_back(name);
  }
  if (ec) r.problems.push_back("the folder cannot be listed (" + ec.message() + ")");

  // Declared outside the blocks that open the stores, so the stores are gone before the folder is
  // deleted.
  const Scratch scratch;
  if (scratch.path.empty()) {
    r.problems.push_back("no scratch folder");
    return r;
  }
  r.savePresent = Present(folder / "save.json");
  if (r.savePresent && CopyIn(folder, scratch.path, "save.json", r)) {
    const eng::SaveStore saves(scratch.path);
    StoreVerdict(saves.file(), "save.json", r);
    const std::optional<eng::StoredJson> stored = saves.load(ScStatic::PLAYERDATA);
    if (!stored || !stored->is_object()) {
      // StoreVerdict has already reported a refused or moved file; without this test one fault
      // would appear twice.
      if (!saves.file().movedAside() && !saves.file().refused())
        r.problems.push_back(std::string("save.json: no player record \"") + ScStatic::PLAYERDATA + "\"");
    } else {
      std::vector<std::string> repaired;
      bool lost = false;
      r.record = DataPlayerFromJson(*stored, &repaired, &lost);
      // The game writes every field, so any repair at all means the file is not what it wrote.
      for (const std::string& p : repaired) r.problems.push_back("save.json: " + p);
    }
  }
  r.prefsPresent = Present(folder / "prefs.json");
  if (r.prefsPresent && CopyIn(folder, scratch.path, "prefs.json", r)) {
    const eng::JsonFileStore prefs(scratch.path / "prefs.json");
    StoreVerdict(prefs, "prefs.json", r);
    // Only whole numbers are stored there; PrefsStore::getInt falls back on anything else.
    if (!prefs.refused() && !prefs.movedAside()) {
      // Reads the copy again under the store's own size and depth limits; the check above ensures
      // it is still at this path.
      const eng::CappedRead read = eng::readJsonFileCapped(
          scratch.path / "prefs.json", eng::JsonFileStore::kMaxFileBytes, eng::JsonFileStore::kMaxDepth);
      const eng::StoredJson all = eng::StoredJson::parse(read.text, nullptr, /*allow_exceptions=*/false);
      for (const auto& [key, value] : all.items()) {
        // The type test must precede get. For example, 1.5 fails it, while 3000000000 passes but
        // exceeds INT_MAX (2147483647), so both are reported.
        const bool whole =
            value.is_number_integer() && value.get<long long>() >= INT_MIN && value.get<long long>() <= INT_MAX;
        if (!whole) r.problems.push_back("prefs.json: \"" + key + "\" is not a whole number");
      }
    }
  }
  return r;
}

std::string Describe(const Result& r) {
  std::string line = r.ok() ? "ok" : "damaged";
  // A repaired record is still printed, so a line can start with "damaged" and show day and coins.
  if (r.record)
    line += " day=" + std::to_string(r.record->dayNumber) + " dayComplete=" + std::to_string(r.record->dayComplete) +
            " coins=" + std::to_string(r.record->playerCoin);
  line += std::string(" save=") + (r.savePresent ? "1" : "0") + " prefs=" + (r.prefsPresent ? "1" : "0");
  for (const std::string& k : r.keptAside) line += " | kept aside: " + k;
  for (const std::string& p : r.problems) line += " | " + p;
  return line;
}

}  // namespace cc::savecheck
