#pragma once
// String helpers of the FTP dialogs: digit checks, scans with wildcards,
// tokens with quoted delimiters, and the user's separators. Positions are
// 1-based; 0 means none.

#include <string>

// True when Text is not empty and holds only blanks and decimal digits.
bool IsDigitsOrBlanks(const std::string& Text);

// The position of the first occurrence of Pattern at or after Start; a '?'
// in Pattern matches any character. A negative Start (-n from n) compares
// without regard to case. 0 when there is none.
int ScanPosForward(const std::string& Text, const std::string& Pattern, int Start);
// The position of the last occurrence of Pattern that ends at or before
// Limit (0 or less: the end of Text); 0 when there is none.
int ScanPosBackward(const std::string& Text, const std::string& Pattern, int Limit);

// The token at Position: the text up to the next character that is in
// Delimiters, not counting those between double quotes, which stay in the
// token. Position moves past that delimiter, or to 0 when none follows
// (the token is then the rest of the text). A Position below 1 or beyond
// the text gives an empty token and Position 0.
void GetNextToken(const std::string& Text, const std::string& Delimiters, int& Position, std::string& Token);

// The user's decimal, time, date and thousands separators, read from the
// locale once, at first use; ".", ":", "/" and "," where it names none.
struct TLocaleSeparators {
  std::string Decimal, Time, Date, Thousands;
};
const TLocaleSeparators& LocaleSeparators();
