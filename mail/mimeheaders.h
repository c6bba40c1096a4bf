#pragma once
// Header texts of a message. Whatever a user typed or a file is called goes
// through here before it reaches a header: line breaks become blanks, text
// that is not plain printable ASCII becomes encoded words (RFC 2047) or an
// extended parameter (RFC 2231), and long fields are folded, so that nothing
// from outside can end a header line, start another or pass 998 bytes.
// Folded fields hold CR LF followed by a blank between their lines; no other
// CR, LF or NUL is ever in what these functions give back.

#include <cstddef>
#include <ctime>
#include <string>

// The longest line RFC 5322 allows, without its CR LF.
constexpr size_t kMaxMailLineLength = 998;

// Value with each line break (CR LF, CR or LF) turned into one blank: a
// pasted line break must not start a new header or command.
std::string UnfoldedText(const std::string& Value);

// Whether Text is non-ASCII UTF-8 throughout.
bool IsNonAsciiUtf8(const std::string& Text);

// The charset that labels Text truthfully: "utf-8" for non-ASCII UTF-8 text
// whatever was declared (the program's texts are UTF-8), else Declared.
std::string TextCharset(const std::string& Text, const std::string& Declared);

// "Name: Text" for an unstructured field (a subject): folded at blanks when
// plain ASCII, else encoded words in the text's charset, one per line.
std::string UnstructuredField(const std::string& Name, const std::string& Text, const std::string& Charset);

// "Name: Value" for an address field. Value is "Display <addr>", "\"Display\"
// <addr>" or a bare address; the display name is quoted or made encoded
// words, the address stays as it is.
std::string AddressField(const std::string& Name, const std::string& Value, const std::string& Charset);

// The address alone of such a value: what is between the last "<" and the
// ">" after it, else the whole value, trimmed. The envelope carries this.
std::string AddressPart(const std::string& Value);

// "\"Name\" <Address>" with the quotes and backslashes in Name escaped;
// "<Address>" when Name is empty.
std::string FormatAddress(const std::string& Name, const std::string& Address);

// A MIME parameter: Name="value" for printable ASCII (quotes and
// backslashes escaped), else Name*=utf-8''percent-encoded, which also
// carries control characters such as CR and LF without writing them.
std::string MimeParameter(const std::string& Name, const std::string& Value);

// Whether a header entry may go out: every line of it (a folded entry's
// lines after the first begin with a blank) free of CR, LF and NUL and no
// longer than 998 bytes.
bool IsSendableHeader(const std::string& Entry);

// The Message-ID field's value: a unique "<…@Domain>".
std::string NewMessageId(const std::string& Domain);
