#pragma once
// Standard base64 (RFC 2045 alphabet, "=" padding).

#include <cstddef>
#include <string>

std::string Base64Encode(const void* Data, size_t Count);
inline std::string Base64Encode(const std::string& Bytes) { return Base64Encode(Bytes.data(), Bytes.size()); }
