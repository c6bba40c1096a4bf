#pragma once
// The e-mail settings both programs share, in the per-user registry under
// one key used as an INI file: the sender, the DNS servers asked for mail
// hosts, the POP3 check before sending with its proxy, and the addresses
// mailed to before.

#include <string>
#include <vector>

extern const char kEmailSettingsKey[];
// The DNS servers asked when the user has chosen none: the system's first
// and second resolver (empty where it has fewer).
std::string DefaultDNS1();
std::string DefaultDNS2();

struct TEmailSettings {
  std::string SenderName, SenderEmail;
  std::string DNS1 = DefaultDNS1(), DNS2 = DefaultDNS2();
  std::string PopHost, PopUserName, PopPassword;
  int PopPort = 110;
  bool UsePop = false;
  std::string ProxyHost;
  int ProxyPort = 80;
  bool UseProxy = false;
};

TEmailSettings LoadEmailSettings();
// The sender's name and address are written only when the send dialog's
// fields hold them (not their placeholders). A DNS server equal to its
// default is not stored, so that it follows the system's resolvers.
void SaveEmailSettings(const TEmailSettings& Settings, bool SaveSenderName, bool SaveSenderEmail);

// The recipients mailed to before, one per address whatever its case.
std::vector<std::string> LoadAddressHistory();
void RememberAddress(const std::string& Address);
