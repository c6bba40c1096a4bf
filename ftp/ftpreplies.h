#pragma once
// What the FTP client reads out of a server's replies and listings: all of it
// outside input, parsed without trusting its shape.

#include <cstddef>
#include <functional>
#include <string>

// The first double-quoted string after the code (PWD, MKD), doubled quotes
// undoubled; "" without one.
std::string QuotedPath(const std::string& Reply);

// The number after the code (SIZE), clamped to 32 bits.
int SizeReplyNumber(const std::string& Reply);

// The port of a 227 reply: the last two of the six numbers h1,h2,h3,h4,p1,p2
// that begin at the first digit after the code, whatever surrounds them
// (servers differ: with or without parentheses). False when the reply is
// malformed. The address numbers are not used.
bool PassivePort(const std::string& Reply, int& Port);

// The lines of a block of listing data, each run of CR and LF ending one; a
// block that starts with a line end gives an empty line first. A line that
// goes on in the next block comes as two.
void ListingLines(const char* Data, size_t Count, const std::function<void(std::string)>& Line);
