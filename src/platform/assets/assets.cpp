/*
 * Fills a Resources table from a folder of files. loadAssets walks the tree, sorts the paths and
 * hands those of a known kind to loadAsset, which reads the bytes, decodes them and adds the
 * result under the path without its extension. Text and pictures are complete once loaded, but a
 * sound keeps its file path and reads the file a second time later, so the folder has to stay in
 * place while the program runs. spriteResource works on the filled table and adds entries derived
 * from it.
 */
#include "platform/assets/assets.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/core/log.h"

namespace eng {
namespace fs = std::filesystem;

namespace {
// 64 * 1,048,576 = 67,108,864 bytes; a file of exactly this size is still read.
constexpr std::uintmax_t kLargestFile = 64u << 20;

enum class Kind { Text, Png, Wav, Other };

Kind kindOf(const fs::path& p) {
  std::string ext = p.extension().string();
  // The extension is compared in lower case, so "Tap.WAV" is a sound. The unsigned char parameter
  // matters: std::tolower is undefined for negative values.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".txt" || ext == ".xml" || ext == ".json" || ext == ".csv") return Kind::Text;
  if (ext == ".png") return Kind::Png;
  if (ext == ".wav") return Kind::Wav;
  return Kind::Other;
}

std::optional<std::string> readAll(const fs::path& p) {
  std::error_code ec;
  const auto size = fs::file_size(p, ec);
  if (ec || size > kLargestFile) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  // Only the input stream is checked. An empty file sets the failbit of `s`, and must still come
  // back as an empty string rather than as a failure.
  if (in.bad()) return std::nullopt;
  return s.str();
}

bool isFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

std::optional<fs::path> executableFolder() {
  std::error_code ec;
  // A Linux path; where it does not exist the read fails and the search goes on without the
  // executable's folder.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return std::nullopt;
  return exe.parent_path();
}
}  // namespace

std::optional<fs::path> findAssetsFolder(const std::optional<fs::path>& given) {
  if (given) {
    if (isFolder(*given)) return *given;
    logError("assets folder \"" + given->string() + "\" is not a folder");
    // A folder named by the caller is final: a wrong one does not fall back to the places below.
    return std::nullopt;
  }
  if (auto exe = executableFolder()) {
    for (const fs::path& p : {*exe / "assets", *exe / ".." / "share" / "casecraft" / "assets"})
      if (isFolder(p)) return p.lexically_normal();
  }
#ifdef CASECRAFT_SOURCE_ASSETS
  if (isFolder(CASECRAFT_SOURCE_ASSETS)) return fs::path(CASECRAFT_SOURCE_ASSETS);
#endif
  return std::nullopt;
}

std::string resourcePathOf(const fs::path& relative) {
  fs::path p = relative;
  // Only the last extension goes: "ui/a.b.png" becomes "ui/a.b".
  p.replace_extension();
  return p.generic_string();
}

bool loadAsset(Resources& resources, const fs::path& folder, const fs::path& relative) {
  const fs::path file = folder / relative;
  const Kind kind = kindOf(relative);
  if (kind == Kind::Other) return false;
  const std::string key = resourcePathOf(relative);
  // Keys carry no extension, so "x.png" and "x.wav" in one folder collide. In loadAssets the first
  // in sorted order, "x.png", wins.
  if (resources.has(key)) {
    logWarning("asset \"" + relative.generic_string() + "\": the path \"" + key + "\" is already taken");
    return false;
  }
  auto bytes = readAll(file);
  if (!bytes) {
    logWarning("asset \"" + relative.generic_string() + "\" cannot be read");
    return false;
  }
  const std::string name = relative.stem().string();
  switch (kind) {
    case Kind::Text:
      resources.add(key, std::make_shared<TextResource>(TextResource{name, std::move(*bytes)}));
      return true;
    case Kind::Png: {
      auto tex = Texture::decodePng(*bytes);
      // Leaves the switch for the shared warning at the end.
      if (!tex) break;
      tex->setName(name);
      resources.add(key, std::move(tex));
      return true;
    }
    case Kind::Wav: {
      // Decoded from the file again when an output first plays it: a headless run never does.
      auto clip = AudioClip::fromWavLater(*bytes, name, [file] { return readAll(file); });
      if (!clip) break;
      resources.add(key, std::move(clip));
      return true;
    }
    case Kind::Other:
      break;
  }
  logWarning("asset \"" + relative.generic_string() + "\" is damaged or of an unsupported kind; skipped");
  return false;
}

AssetLoadReport loadAssets(Resources& resources, const fs::path& folder) {
  AssetLoadReport report;
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), folder, ec));
  }
  if (ec) logWarning("assets folder \"" + folder.string() + "\" could not be read completely: " + ec.message());
  // Directory order differs between machines; load in a fixed order.
  std::sort(files.begin(), files.end());
  for (const fs::path& rel : files) {
    if (kindOf(rel) == Kind::Other) {
      report.ignored.push_back(rel.generic_string());
      continue;
    }
    if (loadAsset(resources, folder, rel))
      ++report.loaded;
    else
      report.failed.push_back(rel.generic_string());
  }
  return report;
}

std::shared_ptr<Sprite> spriteResource(Resources& resources, const std::string& path) {
  // The texture already holds the plain path, so the sprite needs a key of its own.
  const std::string key = path + "#sprite";
  if (auto s = resources.get<Sprite>(key)) return s;
  auto tex = resources.get<Texture>(path);
  // A miss is not remembered: a later call succeeds once the texture has been added.
  if (!tex) return nullptr;
  auto s = Sprite::fromTexture(tex);
  resources.add(key, s);
  return s;
}

}  // namespace eng
