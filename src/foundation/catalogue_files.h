#pragma once
// The catalogue's data files: one JSON file per asset in assets/catalogue/, each an object whose
// one member is the asset's list. Colours are "#RRGGBB" or "#RRGGBBAA", vectors are arrays,
// enums are spelled by name, gradients are {"keys": [[time, colour], ...], "alpha": [[time, a], ...]}.
// A field left out takes the record's default; a field of the wrong type, or one the record
// does not have, is an error.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "foundation/catalogue.h"

namespace cc {

// The catalogue's data files inside the assets folder.
inline std::filesystem::path CatalogueFolder(const std::filesystem::path& assets) { return assets / "catalogue"; }

// One data file and how its entries are numbered.
struct CatalogueFile {
  const char* file;                   // "modeData.json"
  const char* listField;              // "listModes"
  const char* idField;                // "modeID"
  int idOffset;                       // id of entry i is i + idOffset
  const char* forcedField = nullptr;  // a field the numbering also sets, with its value
  const char* forcedValue = nullptr;
};

// Every data file, in the catalogue's order.
const std::vector<CatalogueFile>& CatalogueFiles();

// Caps a data file must keep before it is parsed: a damaged or hostile file must not exhaust
// memory or the stack (the shipped files are a few KiB and nest 5 levels).
inline constexpr std::uintmax_t kCatalogueFileMaxBytes = 4u << 20;  // 4 MiB
inline constexpr int kCatalogueMaxNesting = 64;                     // arrays and objects

// The text of one data file, read only when it is a regular file (a link is followed) within
// kCatalogueFileMaxBytes and kCatalogueMaxNesting; otherwise nothing, with `problem` set to
// "missing or unreadable", "not a regular file", "larger than 4 MiB ..." or "nested deeper than
// 64 levels". The text still has to be parsed.
std::optional<std::string> ReadCatalogueFile(const std::filesystem::path& path, std::string& problem);

struct CatalogueLoad {
  std::shared_ptr<Catalogue> catalogue;  // null when something failed
  // One line per fault: "<file>: <entry>: <what is wrong>"; a file that cannot be taken as a
  // whole (past a cap, not JSON) is "<file>: <what is wrong>", and a number too large for its
  // type "<file>: <entry>: <field>: number out of range".
  std::vector<std::string> errors;
  bool ok() const { return catalogue != nullptr; }
};

// Reads the files into typed lists, checking only the format (missing or malformed files,
// wrong field types, unknown fields).
CatalogueLoad ParseCatalogue(const std::filesystem::path& folder);

// What the game loads at start: the files, then every id against its position and the content
// rules (see catalogue_rules.h). Any fault means no catalogue.
CatalogueLoad LoadCatalogue(const std::filesystem::path& folder);

// The authoring renumbering of one file's JSON (ids become positions, and the fields the asset's
// numbering forces); true when something changed. The entries' other fields and their order stay.
bool ForceDataJson(const CatalogueFile& file, nlohmann::ordered_json& document);

// Formats a data file the way the shipped files are written: one member per line, and any
// array or object that fits on a line kept on one line.
std::string FormatCatalogueJson(const nlohmann::ordered_json& document);

}  // namespace cc
