#pragma once
// The Date header's text, "ddd, d mmm yyyy hh:mm:ss" in local time with the
// English names whatever the locale.

#include <ctime>
#include <string>

std::string SmtpDateText(std::time_t When);
inline std::string SmtpDateText() { return SmtpDateText(std::time(nullptr)); }
