#pragma once
// The header of a message as the SMTP client sends it, one entry a field
// (a folded field's lines joined by CR LF and a blank).

#include <ctime>
#include <string>
#include <vector>

struct TMessageHeaderFields {
  std::string From, To, Subject;  // as typed: "Name <addr>" or an address; any text
  std::string Sender;             // the envelope sender: the Message-ID's domain comes from it
  std::string MimeType = "text/plain", CharSet = "iso-8859-1", BodyEncoding = "7bit";
  std::time_t Date = 0;
};

// From, To, Subject, Mime-Version, Content-Type, Content-Transfer-Encoding,
// Date and Message-ID.
std::vector<std::string> MessageHeader(const TMessageHeaderFields& Fields);
