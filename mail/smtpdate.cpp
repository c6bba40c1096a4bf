/*
 * Splits a time stamp into local calendar fields and formats them as the text of a mail Date
 * header.
 */
#include "mail/smtpdate.h"

#include <cstdio>
#include <cstdlib>

std::string SmtpDateText(std::time_t When) {
  // Our own tables: the locale's names would make a header that mail programs cannot read.
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm t{};
  localtime_r(&When, &t);
  const long offsetMinutes = t.tm_gmtoff / 60;
  // The sign comes from offsetMinutes and the digits from its absolute value: -12600 seconds give
  // -210 minutes, then 3 and 30, printed as -0330.
  const long zone = std::labs(offsetMinutes);
  char text[64];
  std::snprintf(text, sizeof text, "%s, %d %s %d %02d:%02d:%02d %c%02ld%02ld", kDays[t.tm_wday], t.tm_mday,
                kMonths[t.tm_mon], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec, offsetMinutes < 0 ? '-' : '+',
                zone / 60, zone % 60);
  return text;
}
