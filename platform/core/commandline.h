#pragma once
// The platform's command-line rules, by which a started program splits the one
// parameter string it receives into arguments: blanks and tabs separate,
// double quotes group (two of them inside a group give one literal quote),
// and backslashes are literal except before a double quote, where each pair
// gives one backslash and an odd one makes the quote literal.

#include <string>
#include <vector>

std::vector<std::string> SplitCommandLine(const std::string& Parameters);

// Argument in double quotes, written so that SplitCommandLine gives it back
// unchanged whatever quotes and backslashes it holds.
std::string QuoteArgument(const std::string& Argument);
