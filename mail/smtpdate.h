#pragma once
// The Date header's text, "ddd, d mmm yyyy hh:mm:ss +hhmm" in local time
// with the English names whatever the locale and the zone's offset from UTC
// (RFC 5322 requires it).

#include <ctime>
#include <string>

std::string SmtpDateText(std::time_t When);
inline std::string SmtpDateText() { return SmtpDateText(std::time(nullptr)); }
