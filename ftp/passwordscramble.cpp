/*
 * XORs each byte with a rolling state and a key character, walking the key from its end and
 * starting over as needed. The state starts from the key's length.
 */
#include "ftp/passwordscramble.h"

#include <cstdint>

// Passwords already stored can be restored only with the key that scrambled them.
const std::string PasswordKey = "kelvorn731mxp)qe2.?tz9wuno;lk$%41827hdb%@#!qwrtplmz;ouvy;aekrpvwn";

void PasswordScramble(std::string& Text, const std::string& Key) {
  if (Text.empty() || Key.empty()) return;
  const size_t last = Key.size() - 1;
  size_t i = last;
  auto s = static_cast<uint8_t>(last % 256);
  for (char& c : Text) {
    if ((s & 8) == 0) s ^= 1;
    s = static_cast<uint8_t>(~s);
    s = static_cast<uint8_t>(s >> 1 | s << 7);
    c = static_cast<char>(static_cast<uint8_t>(c) ^ s ^ static_cast<uint8_t>(Key[i]));
    i = i == 0 ? last : i - 1;
  }
}

std::string EncodePassword(const std::string& Text) {
  std::string copy = Text;
  PasswordScramble(copy, PasswordKey);
  return copy;
}

std::string DecodePassword(const std::string& Text) { return EncodePassword(Text); }
