#include "mail/messageheader.h"

#include <cctype>

#include "mail/mimeheaders.h"
#include "mail/smtpdate.h"
#include "platform/net/unetsocket.h"

namespace {

// The domain of the sender's address; the local host's name without one.
std::string IdDomain(const std::string& Sender) {
  const std::string address = AddressPart(Sender);
  const size_t at = address.rfind('@');
  std::string domain = at == std::string::npos ? "" : address.substr(at + 1);
  // Only what a domain may hold: anything else would break the field.
  for (char c : domain)
    if (!(isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return UNetSocket::LocalHostName();
  return domain.empty() ? UNetSocket::LocalHostName() : domain;
}

}  // namespace

std::vector<std::string> MessageHeader(const TMessageHeaderFields& f) {
  return {
      AddressField("From", f.From, f.CharSet),
      AddressField("To", f.To, f.CharSet),
      UnstructuredField("Subject", f.Subject, f.CharSet),
      "Mime-Version: 1.0",
      "Content-Type: " + f.MimeType + "; " + MimeParameter("charset", f.CharSet),
      "Content-Transfer-Encoding: " + f.BodyEncoding,
      "Date: " + SmtpDateText(f.Date),
      "Message-ID: " + NewMessageId(IdDomain(f.Sender)),
  };
}
