/*
 * Holds the list of analytics events, matches sent events against it and prints it as a page. The
 * lists are static tables built on first use. FindAnalyticsEvent fits an event to an entry by name
 * pattern and then by parameters, the entry's own first and the common ones after them.
 * AnalyticsEventsMarkdown writes the same tables out as text, so an edit to an entry changes both
 * what counts as a listed event and the page, which must then be made anew.
 */
#include "analytics/analytics_events.h"

#include <sstream>
#include <variant>

namespace cc {
namespace {

// "{x}" in a pattern matches one or more characters.
bool Matches(const char* pattern, const char* text) {
  // A pattern that has run out fits only if the text has too, so a name with extra characters at
  // its end is refused.
  if (*pattern == '\0') return *text == '\0';
  if (*pattern == '{') {
    const char* close = pattern;
    while (*close && *close != '}') ++close;
    // A brace that is never closed matches nothing, not even itself.
    if (!*close) return false;
    const char* rest = close + 1;
    // Here t is where the rest of the pattern resumes. Starting at text + 1 gives the placeholder
    // at least one character, and testing t[-1] lets t reach the terminator but not pass it. With
    // "day_{day}_stage_{stage}" and "day_1_stage_2", {day} takes "1", the rest goes on at
    // "_stage_2", and {stage} takes "2" with t on the terminator, which the empty rest accepts.
    for (const char* t = text + 1; t[-1] != '\0'; ++t)
      if (Matches(rest, t)) return true;
    return false;
  }
  // The pattern is not at its end here, so equal characters mean the text is not either, and text
  // + 1 stays inside the string.
  return *pattern == *text && Matches(pattern + 1, text + 1);
}

const char* TypeOf(const EventParameter& p) {
  if (std::holds_alternative<std::string>(p.value)) return "string";
  if (std::holds_alternative<std::int64_t>(p.value)) return "int";
  // Whatever is neither a string nor a 64-bit integer is reported as a double.
  return "double";
}

}  // namespace

const std::vector<AnalyticsParameterSpec>& AnalyticsCommonParameters() {
  // The order is part of the match: FindAnalyticsEvent compares by position, so a sender must
  // append these three just as listed. In timeStamp one second is 10,000,000 ticks.
  static const std::vector<AnalyticsParameterSpec> common{
      {"deviceUniqueIdentifier", "string", "the device's unique id"},
      {"timeStamp", "int", "UTC time in 100-nanosecond ticks since 1970-01-01"},
      {"network", "string", "NotReachable, ReachableViaCarrierDataNetwork or ReachableViaLocalAreaNetwork"},
  };
  return common;
}

const std::vector<AnalyticsEventSpec>& AnalyticsEvents() {
  // Built once and constant, so the pointers FindAnalyticsEvent returns into it stay valid.
  // Patterns may overlap: "day_1_stage_2_mode3" also fits "day_{day}_stage_{stage}", with {stage}
  // taking "2_mode3", and only the first parameter, step or mode, tells the two apart.
  static const std::vector<AnalyticsEventSpec> events{
      {"{type}_call",
       {{"placement", "string", "who asked, or everyWhere / init_game"}},
       true,
       "an ad load is requested (type: inter_home, reward_video, inter_splash, app_open_splash, app_open_resume, "
       "small_banner, mrect_default, mrect_splash)"},
      {"{type}_loaded", {{"placement", "string", "as for _call"}}, true, "an ad has loaded"},
      {"{type}_opened", {{"placement", "string", "as for _call"}}, true, "a full-screen ad has opened"},
      {"{type}_show_success", {{"placement", "string", "as for _call"}}, true, "a full-screen ad has closed normally"},
      {"{type}_admob_revenue",
       {{"value", "double", "revenue in currency units"}, {"currency_code", "string", "the paid event's currency"}},
       true,
       "an ad was paid for (type: inter_splash, app_open_splash, inter_game, reward_video, banner_small, mrect_splash, "
       "mrect_banner, app_open)"},
      {"appflyer_tracker",
       {{"status", "string", "the attribution status"}},
       true,
       "the first attribution answer of the run that carries a status"},
      {"day_{day}_stage_{stage}_mode{mode}",
       {{"step", "string", "step_{index}/{count}/{panel or blurr}/{seconds on the step / 5 + 1}"}},
       true,
       "a step is passed, days 1 to 5 (stage: the day's case kind; mode: the mode's name)"},
      {"day_{day}_stage_{stage}", {{"mode", "string", "the mode's name"}}, true, "right after the event above"},
      {"day_all_start", {{"day_number", "int", "the record's day"}}, true, "the game scene starts"},
      {"select_color_id",
       {{"color_id", "int", "the chosen item's id"}},
       true,
       "a colour, slime colour, acrylic colour or mix colour is chosen"},
      {"shop_unlockItem",
       {{"shopunlock", "string", "shopunlock{TableShop or DryerShop}/{coin or ads}"}},
       true,
       "an item is bought in the table or dryer shop"},
      {"day_all_finish",
       {{"day_number", "int", "the record's day after it advanced"}},
       true,
       "the last case of a day is done"},
      {"phone_pop_it_use",
       {{"type", "int", "the pop-it phone's id"}},
       true,
       "the first step of the pop-it mode is passed (any day)"},
      {"currency_earn",
       {{"value", "int", "coins"}, {"placement", "string", "UIResult, x3_coin, UIShop or luckyspin_coin"}},
       false,
       "coins are granted"},
      {"currency_use",
       {{"value", "int", "coins"}, {"placement", "string", "what they paid for"}},
       false,
       "coins are spent in a shop"},
  };
  return events;
}

const AnalyticsEventSpec* FindAnalyticsEvent(const std::string& name, const std::vector<EventParameter>& parameters) {
  for (const AnalyticsEventSpec& e : AnalyticsEvents()) {
    // A fitting name is not enough; if the parameters differ the search goes on, as a later entry
    // may fit the same name.
    if (!Matches(e.name, name.c_str())) continue;
    // A copy, because the common parameters are appended to it. A select_color_id event must carry
    // 1 + 3 = 4 parameters, while currency_earn, which is not common, must carry exactly 2.
    std::vector<AnalyticsParameterSpec> want = e.parameters;
    if (e.common) want.insert(want.end(), AnalyticsCommonParameters().begin(), AnalyticsCommonParameters().end());
    // Equal sizes also keep the index into parameters within range in the loop below.
    if (want.size() != parameters.size()) continue;
    bool same = true;
    // Names and types must agree at each position; the values themselves are not looked at.
    for (size_t i = 0; i < want.size() && same; ++i)
      same = parameters[i].name == want[i].name && std::string(TypeOf(parameters[i])) == want[i].type;
    if (same) return &e;
  }
  return nullptr;
}

std::string AnalyticsEventsMarkdown() {
  std::ostringstream md;
  md << "# Analytics events\n\n"
     << "Every event the game sends, made from `src/analytics/analytics_events.cpp` (a test checks that\n"
     << "this page and every event the code sends match that list). Parts in braces are filled in when\n"
     << "the event is sent. Nothing is sent before the analytics service is ready and the player has had\n"
     << "the consent step.\n\n"
     << "Events marked *common* also carry, after their own parameters:\n\n";
  for (const AnalyticsParameterSpec& p : AnalyticsCommonParameters())
    md << "- `" << p.name << "` (" << p.type << "): " << p.meaning << "\n";
  // The first newline leaves a blank line after the bullets; without it Markdown would read the
  // table header as part of the last bullet.
  md << "\n| event | parameters | common | sent when |\n|---|---|---|---|\n";
  for (const AnalyticsEventSpec& e : AnalyticsEvents()) {
    // Texts go into the row unescaped, so a vertical bar in a name or meaning would start a new
    // column.
    md << "| `" << e.name << "` | ";
    for (size_t i = 0; i < e.parameters.size(); ++i)
      md << (i ? "; " : "") << "`" << e.parameters[i].name << "` (" << e.parameters[i].type
         << "): " << e.parameters[i].meaning;
    md << " | " << (e.common ? "yes" : "no") << " | " << e.when << " |\n";
  }
  md << "\nOn the desktop the events go to `analytics.jsonl` in the data folder, one JSON object a line:\n"
     << "`{\"time\": ..., \"name\": ..., \"params\": [{\"name\": ..., \"type\": ..., \"value\": ...}]}`;\n"
     << "`tools/analytics_report` reads those files.\n";
  return md.str();
}

}  // namespace cc
