#pragma once
// The sound index: which resource folder each short sound name lives in. Stored as the XML
// text resource "audio":
//   <AudioSerialization><files><AudioFile><fileName>tap</fileName>
//   <fullPath>Sounds/</fullPath></AudioFile>...</files></AudioSerialization>
// The reader takes the usual declaration and namespace attributes in its stride, and never
// loads anything from outside the text (no external entities, no document type processing).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct SoundIndexEntry {
  std::string fileName;  // short name, no extension
  std::string fullPath;  // resource folder, ending in '/' when not empty
  // The clip's resource path.
  std::string resourcePath() const { return fullPath + fileName; }
};

// Nothing for text that is not well-formed XML with an AudioSerialization root.
std::optional<std::vector<SoundIndexEntry>> parseSoundIndex(std::string_view xml);
std::string writeSoundIndex(const std::vector<SoundIndexEntry>& entries);

}  // namespace eng
