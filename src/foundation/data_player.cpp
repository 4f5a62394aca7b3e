#include "foundation/data_player.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <type_traits>

namespace cc {
namespace {
using json = eng::StoredJson;

std::string Shown(const json& value) {
  std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
  if (text.size() > 80) text = text.substr(0, 77) + "...";
  return text;
}

bool IsInt32(const json& v) {
  if (v.is_number_unsigned()) return v.get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX);
  if (!v.is_number_integer()) return false;
  const auto n = v.get<long long>();
  return n >= INT_MIN && n <= INT_MAX;
}

// Reads one field; false when the stored value does not fit (the field is then left as is).
bool Read(const json& v, int& out) {
  if (!IsInt32(v)) return false;
  out = v.get<int>();
  return true;
}
bool Read(const json& v, bool& out) {
  if (!v.is_boolean()) return false;
  out = v.get<bool>();
  return true;
}
bool Read(const json& v, DateTime& out) {
  if (!v.is_string()) return false;
  auto d = DateTime::Parse(v.get_ref<const std::string&>());
  if (!d) return false;
  out = *d;
  return true;
}

json Write(int v) { return v; }
json Write(bool v) { return v; }
json Write(const std::vector<int>& v) { return v; }
json Write(const DateTime& v) { return v.ToString(); }

// The one list that is positional (progress per level of mode 3): a bad element takes the
// default of its place. Every other list is a set of ids, where a bad element is dropped.
bool IsPositional(std::string_view name) { return name == "levelMode3"; }

// Reads a list element by element, so one bad element costs only itself. False when the stored
// value is no array at all (the list is then left as is).
template <class Report>
bool ReadList(const json& v, std::string_view name, std::vector<int>& out, Report&& badElement) {
  if (!v.is_array()) return false;
  const std::vector<int> defaults = out;
  std::vector<int> list;
  list.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    const json& e = v[i];
    if (IsInt32(e)) {
      list.push_back(e.get<int>());
    } else if (IsPositional(name)) {
      const int d = i < defaults.size() ? defaults[i] : 0;
      list.push_back(d);
      badElement(i, e, "using " + std::to_string(d));
    } else {
      badElement(i, e, std::string("dropped"));
    }
  }
  out = std::move(list);
  return true;
}

template <class T>
std::string DefaultText(const T& v) {
  return Write(v).dump();
}
}  // namespace

json ToJson(const DataPlayer& record) {
  json out = json::object();
  ForEachField(record, [&](const char* name, const auto& field) { out[name] = Write(field); });
  return out;
}

DataPlayer DataPlayerFromJson(const json& stored, std::vector<std::string>* problems, bool* valuesLost) {
  DataPlayer record;
  bool lost = false;
  auto report = [&](std::string line) {
    if (problems) problems->push_back(std::move(line));
  };
  if (!stored.is_object()) {
    report("the record is not an object (" + Shown(stored) + "); every field takes its default");
    if (valuesLost) *valuesLost = true;
    return record;
  }
  ForEachField(record, [&](const char* name, auto& field) {
    auto it = stored.find(name);
    if (it == stored.end()) {
      report(std::string(name) + " is missing; using the default " + DefaultText(field));
      return;
    }
    bool read = false;
    if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::vector<int>>) {
      read = ReadList(*it, name, field, [&](size_t i, const json& e, const std::string& instead) {
        lost = true;
        report(std::string(name) + "[" + std::to_string(i) + "] of " + Shown(*it) + " has the wrong type or value (" +
               Shown(e) + "); " + instead);
      });
    } else {
      read = Read(*it, field);
    }
    if (!read) {
      lost = true;
      report(std::string(name) + " has the wrong type or value (" + Shown(*it) + "); using the default " +
             DefaultText(field));
    }
  });
  const int clamped = std::clamp(record.dayNumber, DataPlayer::kFirstDay, DataPlayer::kLastDay);
  if (clamped != record.dayNumber) {
    report("dayNumber " + std::to_string(record.dayNumber) + " is outside " + std::to_string(DataPlayer::kFirstDay) +
           ".." + std::to_string(DataPlayer::kLastDay) + "; using " + std::to_string(clamped));
    record.dayNumber = clamped;
    lost = true;
  }
  if (valuesLost) *valuesLost = lost;
  return record;
}

}  // namespace cc
