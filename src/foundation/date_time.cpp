/*
 * Converts between calendar fields and a count of seconds from 0001-01-01T00:00:00, and reads and
 * writes the fixed text form. Shifting a date goes through that count: TotalSeconds flattens the
 * fields, the offset is added, and FromTotalSeconds rebuilds them, so carries over months and leap
 * years are left to std::chrono. Parse checks the layout, then the digits, then the calendar.
 */
#include "foundation/date_time.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace cc {
namespace {
namespace chr = std::chrono;

// Days from 0001-01-01 to the given (valid) date.
int64_t DaysFromMin(int y, int m, int d) {
  const chr::sys_days days =
      chr::year_month_day{chr::year{y}, chr::month{static_cast<unsigned>(m)}, chr::day{static_cast<unsigned>(d)}};
  const chr::sys_days min = chr::year_month_day{chr::year{1}, chr::January, chr::day{1}};
  return (days - min).count();
}

constexpr int64_t kSecondsPerDay = 86400;

// Reads `count` digits into `out`, with no bounds check, so the caller must know that pos + count
// fits in `s`. On failure `out` may hold a partial number.
bool Digits(std::string_view s, size_t pos, size_t count, int& out) {
  out = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}
}  // namespace

DateTime DateTime::Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0. A leap second may show as 60, which IsValid would
  // reject, so it is held at 59.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec > 59 ? 59 : local.tm_sec};
}

bool DateTime::IsValid() const {
  if (year < 1 || year > 9999 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    return false;
  if (month < 1 || month > 12 || day < 1) return false;
  // ok() knows month lengths and leap years: 2024-02-29 passes, 2023-02-29 does not.
  return chr::year_month_day{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                             chr::day{static_cast<unsigned>(day)}}
      .ok();
}

int64_t DateTime::TotalSeconds() const {
  return DaysFromMin(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

DateTime DateTime::FromTotalSeconds(int64_t seconds) {
  int64_t days = seconds / kSecondsPerDay;
  int64_t rest = seconds % kSecondsPerDay;
  // Division truncates toward zero, so a negative count needs a borrowed day to keep the time of
  // day in range: -1 gives day 0, rest -1, which becomes day -1, rest 86399, or 23:59:59.
  if (rest < 0) {
    rest += kSecondsPerDay;
    --days;
  }
  const chr::sys_days min = chr::year_month_day{chr::year{1}, chr::January, chr::day{1}};
  const chr::year_month_day ymd{min + chr::days{days}};
  return {static_cast<int>(ymd.year()),
          static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day())),
          static_cast<int>(rest / 3600),
          static_cast<int>(rest / 60 % 60),
          static_cast<int>(rest % 60)};
}

DateTime DateTime::AddSeconds(int64_t seconds) const { return FromTotalSeconds(TotalSeconds() + seconds); }
DateTime DateTime::AddDays(int days) const { return AddSeconds(int64_t{days} * kSecondsPerDay); }

std::string DateTime::ToString() const {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
  return text;
}

std::optional<DateTime> DateTime::Parse(std::string_view s) {
  // YYYY-MM-DDTHH:MM:SS
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':') return std::nullopt;
  DateTime d;
  if (!Digits(s, 0, 4, d.year) || !Digits(s, 5, 2, d.month) || !Digits(s, 8, 2, d.day) || !Digits(s, 11, 2, d.hour) ||
      !Digits(s, 14, 2, d.minute) || !Digits(s, 17, 2, d.second))
    return std::nullopt;
  if (!d.IsValid()) return std::nullopt;
  return d;
}

}  // namespace cc
