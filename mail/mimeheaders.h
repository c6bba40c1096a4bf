#pragma once
// Header texts of a message: user-typed values made safe for one header line,
// and non-ASCII texts encoded so that they arrive readable (encoded words for
// header texts, extended parameters for file names).

#include <string>

// Value without CR and LF: a pasted line break must not start a new header
// or command, nor end the message early.
std::string StripLineBreaks(const std::string& Value);

// An unstructured header text (a subject): as it is when plain ASCII, else
// encoded words in Charset, folded between words.
std::string EncodeHeaderText(const std::string& Text, const std::string& Charset);

// An address header ("Name" <addr> or a bare address): only the display name
// is encoded, the address stays as it is.
std::string EncodeAddressHeader(const std::string& Value, const std::string& Charset);

// A MIME parameter: Name="value" for plain ASCII (quotes and backslashes
// escaped), else Name*=utf-8''percent-encoded.
std::string MimeParameter(const std::string& Name, const std::string& Value);
