#pragma once
// A local calendar date-time to the second, with no time zone: what the player record stores
// for the daily reward ("today" as the player's own clock shows it).
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cc {

struct DateTime {
  int year = 1, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;

  // 0001-01-01T00:00:00, the default of every date in the record.
  static constexpr DateTime Min() { return {}; }
  // The local clock now.
  static DateTime Now();

  // The same day at midnight.
  DateTime Date() const { return {year, month, day, 0, 0, 0}; }
  DateTime AddDays(int days) const;
  DateTime AddSeconds(int64_t seconds) const;
  // Seconds since 0001-01-01T00:00:00; the difference of two is the time between them.
  int64_t TotalSeconds() const;
  static DateTime FromTotalSeconds(int64_t seconds);

  // "YYYY-MM-DDTHH:MM:SS", the form stored in the save file.
  std::string ToString() const;
  // Only that exact form, with a real calendar date (years 1 to 9999); nothing otherwise.
  static std::optional<DateTime> Parse(std::string_view text);

  bool IsValid() const;
  auto operator<=>(const DateTime&) const = default;
};

}  // namespace cc
