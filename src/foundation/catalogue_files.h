#pragma once
// The catalogue's data files: one JSON file per asset in assets/catalogue/, each an object whose
// one member is the asset's list. Colours are "#RRGGBB" or "#RRGGBBAA", vectors are arrays,
// enums are spelled by name, gradients are {"keys": [[time, colour], ...], "alpha": [[time, a], ...]}.
// A field left out takes the record's default; a field of the wrong type, or one the record
// does not have, is an error.
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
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

struct CatalogueLoad {
  std::shared_ptr<Catalogue> catalogue;  // null when something failed
  // One line per fault: "<file>: <entry>: <what is wrong>".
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
