#pragma once
// Built-in resources: the read-only files of the project's assets/ folder, loaded into the
// world's resources by path. A file's path is its place under the folder, with '/' between
// folders and without its extension: assets/Sounds/tap.wav is "Sounds/tap", assets/audio.xml
// is "audio".
//
//   .txt .xml .json .csv  -> TextResource
//   .png                  -> Texture (named after the file)
//   .wav                  -> AudioClip (named after the file, which is the sound's id)
//
// Anything else is left alone; a damaged file is reported and skipped, never fatal.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/clip.h"
#include "platform/core/resources.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

namespace eng {

struct TextResource {
  std::string name;  // the file name without its extension
  std::string text;
};

// The assets folder: `given` when the caller names one (nothing when it is not a folder);
// otherwise "assets" next to the executable, then "../share/casecraft/assets" from it (an
// installed copy), then the source tree's assets folder (running from a build folder).
std::optional<std::filesystem::path> findAssetsFolder(const std::optional<std::filesystem::path>& given = std::nullopt);

struct AssetLoadReport {
  size_t loaded = 0;
  std::vector<std::string> failed;   // files that could not be read or decoded
  std::vector<std::string> ignored;  // files of kinds not loaded
};

// Loads every file below `folder`. Paths already taken are not replaced (the second file is
// reported as failed).
AssetLoadReport loadAssets(Resources& resources, const std::filesystem::path& folder);
// Loads one file, given relative to `folder`; false when it cannot be read or decoded.
bool loadAsset(Resources& resources, const std::filesystem::path& folder, const std::filesystem::path& relative);

// The resource path of a file relative to the assets folder ("Sounds/tap.wav" -> "Sounds/tap").
std::string resourcePathOf(const std::filesystem::path& relative);

// A sprite of the whole texture at `path` with a centred pivot, made on first use and kept
// under "<path>#sprite"; null when there is no texture there.
std::shared_ptr<Sprite> spriteResource(Resources& resources, const std::string& path);

}  // namespace eng
