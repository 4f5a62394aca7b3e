// The catalogue's authoring command.
//
//   catalogue_tool force-data [FOLDER]   renumber every data file (ids become positions)
//   catalogue_tool check [FOLDER]        load the files as the game does and list every fault
//
// FOLDER defaults to the source tree's assets/catalogue.
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "foundation/catalogue_files.h"
#include "platform/storage/files.h"

namespace {
namespace fs = std::filesystem;

int Usage() {
  std::cerr << "usage: catalogue_tool force-data|check [FOLDER]\n";
  return 2;
}

int ForceData(const fs::path& folder) {
  int failures = 0;
  for (const cc::CatalogueFile& file : cc::CatalogueFiles()) {
    const fs::path path = folder / file.file;
    std::string problem;
    auto text = cc::ReadCatalogueFile(path, problem);
    if (!text) {
      std::cerr << path.string() << ": " << problem << "\n";
      ++failures;
      continue;
    }
    nlohmann::ordered_json document;
    try {
      document = nlohmann::ordered_json::parse(*text);
    } catch (const nlohmann::json::exception& e) {  // malformed, or a number past a double
      std::cerr << path.string() << ": not valid JSON (" << e.what() << ")\n";
      ++failures;
      continue;
    }
    const bool renumbered = cc::ForceDataJson(file, document);
    const std::string out = cc::FormatCatalogueJson(document);
    if (out == *text) continue;
    if (!eng::writeFileAtomic(path, out)) {
      ++failures;
      continue;
    }
    std::cout << path.string() << ": " << (renumbered ? "renumbered" : "reformatted") << "\n";
  }
  return failures ? 1 : 0;
}

int Check(const fs::path& folder) {
  const cc::CatalogueLoad load = cc::LoadCatalogue(folder);
  for (const auto& e : load.errors) std::cerr << e << "\n";
  if (!load.ok()) return 1;
  std::cout << folder.string() << ": the catalogue is sound\n";
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) return Usage();
  const std::string command = argv[1];
  const fs::path folder = argc == 3 ? fs::path(argv[2]) : fs::path(CASECRAFT_SOURCE_CATALOGUE);
  if (command == "force-data") return ForceData(folder);
  if (command == "check") return Check(folder);
  return Usage();
}
