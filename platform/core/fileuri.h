#pragma once
// file: URIs of paths and percent-encoding (RFC 3986). Paths are raw bytes:
// every byte outside the unreserved set and '/' is written %XX, so any name
// survives the round trip.

#include <optional>
#include <string>

// "file://" and the encoded absolute path.
std::string FileUriOfPath(const std::string& Path);
// The path with every byte but letters, digits, "-._~" and '/' written %XX.
std::string PercentEncodedPath(const std::string& Path);
// %XX sequences made bytes again; a '%' not followed by two hex digits stays.
std::string PercentDecoded(const std::string& Text);
// The local path of a file: URI (file:///p, file://localhost/p, file://<this
// host>/p, file:/p), without query or fragment; nullopt for anything else,
// another host, or a path holding a NUL.
std::optional<std::string> LocalPathOfFileUri(const std::string& Uri);
