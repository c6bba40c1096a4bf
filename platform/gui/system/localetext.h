#pragma once
// Texts in the user's locale, as the platform's default formats give them.

#include <cstdint>
#include <optional>
#include <string>

// A moment (seconds since 1970, UTC) as local date and time in the locale's
// short format; none for a moment the calendar cannot show.
std::optional<std::string> LocaleDateTimeText(int64_t SecondsSinceEpoch);
