#include "irc/server_time.h"

#include <cstdio>

namespace irc {

namespace {

constexpr std::int64_t MsPerDay = 86400000;

// The civil date of a day counted from 1970-01-01 (the proleptic Gregorian calendar).
void CivilFromDays(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

std::string ServerTimeTag(std::int64_t unixMilliseconds) {
  std::int64_t days = unixMilliseconds / MsPerDay;
  std::int64_t rest = unixMilliseconds % MsPerDay;
  if (rest < 0) {
    rest += MsPerDay;
    --days;
  }
  std::int64_t year = 0;
  unsigned month = 0;
  unsigned day = 0;
  CivilFromDays(days, year, month, day);
  char text[48];
  std::snprintf(text, sizeof text, "@time=%04lld-%02u-%02uT%02u:%02u:%02u.%03uZ", static_cast<long long>(year), month,
                day, static_cast<unsigned>(rest / 3600000), static_cast<unsigned>(rest / 60000 % 60),
                static_cast<unsigned>(rest / 1000 % 60), static_cast<unsigned>(rest % 1000));
  return text;
}

std::int64_t UnixMillisecondsNow() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

std::string ServerTimeTagNow() { return ServerTimeTag(UnixMillisecondsNow()); }

}  // namespace irc
