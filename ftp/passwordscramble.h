#pragma once
// Passwords of the FTP server profiles are stored scrambled: a keyed XOR
// stream that does not depend on the text, so the same transform restores
// it. Every byte survives, zero bytes of the scrambled form included.

#include <string>

extern const std::string PasswordKey;

// In place; an empty text or key is left as it is.
void PasswordScramble(std::string& Text, const std::string& Key);
std::string EncodePassword(const std::string& Text);
std::string DecodePassword(const std::string& Text);
