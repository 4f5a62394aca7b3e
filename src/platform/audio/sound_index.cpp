#include "platform/audio/sound_index.h"

#include <sstream>

#include <pugixml.hpp>

namespace eng {
namespace {
// The element name without a namespace prefix.
std::string_view localName(const pugi::xml_node& n) {
  std::string_view name = n.name();
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node childNamed(const pugi::xml_node& parent, std::string_view name) {
  for (pugi::xml_node c : parent.children())
    if (c.type() == pugi::node_element && localName(c) == name) return c;
  return {};
}
}  // namespace

std::optional<std::vector<SoundIndexEntry>> parseSoundIndex(std::string_view xml) {
  pugi::xml_document doc;
  // The default options neither keep nor act on a document type declaration, and pugixml
  // never expands entities beyond the five predefined ones, so nothing outside the text is read.
  const pugi::xml_parse_result ok = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_auto);
  if (!ok) return std::nullopt;
  const pugi::xml_node root = doc.document_element();
  if (localName(root) != "AudioSerialization") return std::nullopt;
  std::vector<SoundIndexEntry> out;
  for (pugi::xml_node f : childNamed(root, "files").children()) {
    if (f.type() != pugi::node_element || localName(f) != "AudioFile") continue;
    SoundIndexEntry e;
    e.fileName = childNamed(f, "fileName").text().as_string();
    e.fullPath = childNamed(f, "fullPath").text().as_string();
    if (!e.fileName.empty()) out.push_back(std::move(e));
  }
  return out;
}

std::string writeSoundIndex(const std::vector<SoundIndexEntry>& entries) {
  pugi::xml_document doc;
  auto decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  auto root = doc.append_child("AudioSerialization");
  auto files = root.append_child("files");
  for (const auto& e : entries) {
    auto f = files.append_child("AudioFile");
    f.append_child("fileName").text() = e.fileName.c_str();
    f.append_child("fullPath").text() = e.fullPath.c_str();
  }
  std::ostringstream s;
  doc.save(s, "  ");
  return s.str();
}

}  // namespace eng
