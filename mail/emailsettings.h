#pragma once
// The e-mail settings both programs share, in the per-user registry under
// one key used as an INI file: the sender, the DNS servers asked for mail
// hosts, the POP3 check before sending with its proxy, and the addresses
// mailed to before.

#include <string>
#include <vector>

extern const char kEmailSettingsKey[];
// The DNS servers asked when the user has chosen none.
extern const char kDefaultDNS1[];
extern const char kDefaultDNS2[];

struct TEmailSettings {
  std::string SenderName, SenderEmail;
  std::string DNS1 = kDefaultDNS1, DNS2 = kDefaultDNS2;
  std::string PopHost, PopUserName, PopPassword;
  int PopPort = 110;
  bool UsePop = false;
  std::string ProxyHost;
  int ProxyPort = 80;
  bool UseProxy = false;
};

TEmailSettings LoadEmailSettings();
// The sender's name and address are written only when the send dialog's
// fields hold them (not their placeholders).
void SaveEmailSettings(const TEmailSettings& Settings, bool SaveSenderName, bool SaveSenderEmail);

// The recipients mailed to before, one per address whatever its case.
std::vector<std::string> LoadAddressHistory();
void RememberAddress(const std::string& Address);
