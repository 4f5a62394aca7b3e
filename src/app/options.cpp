#include "app/options.h"

#include <charconv>

namespace app {
namespace {
bool parseCount(const std::string& text, uint64_t& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && !text.empty();
}
}  // namespace

std::string usage() {
  return "usage: casecraft [options]\n"
         "  --headless         run without a window, on the fixed-step clock\n"
         "  --frames N         with --headless: stop after N frames\n"
         "  --data-dir DIR     keep the player's data in DIR instead of the per-user folder\n"
         "  --seed N           seed of the game's random source\n"
         "  --version          print the version\n"
         "  --help             print this help\n";
}

ParseResult parseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* name) -> const std::string* {
      if (i + 1 >= args.size()) {
        r.error = std::string(name) + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--headless") {
      r.options.headless = true;
    } else if (a == "--help" || a == "-h") {
      r.options.help = true;
    } else if (a == "--version") {
      r.options.version = true;
    } else if (a == "--data-dir") {
      const std::string* v = value("--data-dir");
      if (!v) return r;
      if (v->empty()) {
        r.error = "--data-dir needs a folder";
        return r;
      }
      r.options.dataDir = *v;
    } else if (a == "--frames" || a == "--seed") {
      const std::string* v = value(a.c_str());
      if (!v) return r;
      uint64_t n = 0;
      if (!parseCount(*v, n)) {
        r.error = a + " needs a whole number, not \"" + *v + "\"";
        return r;
      }
      (a == "--frames" ? r.options.frames : r.options.seed) = n;
    } else {
      r.error = "unknown option \"" + a + "\"";
      return r;
    }
  }
  return r;
}

}  // namespace app
