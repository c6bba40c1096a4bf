/*
 * Loads and saves the mail settings and the list of past recipients through a TRegIniFile opened
 * on one registry key. Reading goes through ReadText, which cuts the text at a NUL, and numbers
 * and flags are parsed from that text, so damaged values fall back to defaults. The DNS servers
 * are special: their defaults come from the system at the time of the call, both when loading and
 * when saving.
 */
#include "mail/emailsettings.h"

#include "platform/core/registry.h"
#include "platform/core/sysutils.h"
#include "platform/net/dnsservers.h"

const char kEmailSettingsKey[] = "Software\\Tavrin Software\\email\\";

namespace {

std::string SystemDnsServer(size_t Index) {
  const std::vector<std::string> servers = SystemDnsServers();
  return Index < servers.size() ? servers[Index] : std::string();
}

// Deleting the entry, not just skipping the write, also removes a server chosen earlier. The next
// load then finds nothing and takes the system's resolver of that moment.
void WriteDns(TRegIniFile& Store, const char* Ident, const std::string& Value, const std::string& Default) {
  if (Value == Default) Store.DeleteKey("DNS", Ident);
  else Store.WriteString("DNS", Ident, Value);
}

const char kAddresses[] = "addresses";

// Values written by other versions carry a NUL after their text; the text
// ends there.
std::string ReadText(TRegIniFile& Store, const char* Section, const char* Ident, const std::string& Default) {
  const std::string value = Store.ReadString(Section, Ident, Default);
  return value.substr(0, value.find('\0'));
}

// The default passes through as text too, so a missing entry and one that is no number both give
// Default.
int ReadNumber(TRegIniFile& Store, const char* Section, const char* Ident, int Default) {
  return StrToIntDef(ReadText(Store, Section, Ident, IntToStr(Default)), Default);
}

// Any number but 1 reads as off, and so does a missing entry.
bool ReadFlag(TRegIniFile& Store, const char* Section, const char* Ident) {
  return ReadNumber(Store, Section, Ident, 0) == 1;
}

}  // namespace

std::string DefaultDNS1() { return SystemDnsServer(0); }

std::string DefaultDNS2() { return SystemDnsServer(1); }

TEmailSettings LoadEmailSettings() {
  TRegIniFile store(kEmailSettingsKey);
  TEmailSettings s;
  s.SenderName = ReadText(store, "Sender", "SenderName", "");
  s.SenderEmail = ReadText(store, "Sender", "SenderEmail", "");
  s.DNS1 = ReadText(store, "DNS", "DNS1", DefaultDNS1());
  s.DNS2 = ReadText(store, "DNS", "DNS2", DefaultDNS2());
  s.PopHost = ReadText(store, "POP", "Host", "");
  s.PopUserName = ReadText(store, "POP", "UserName", "");
  s.PopPassword = ReadText(store, "POP", "Password", "");
  s.PopPort = ReadNumber(store, "POP", "Port", 110);
  s.UsePop = ReadFlag(store, "POP", "Use");
  s.ProxyHost = ReadText(store, "Proxy", "Host", "");
  s.ProxyPort = ReadNumber(store, "Proxy", "Port", 80);
  s.UseProxy = ReadFlag(store, "Proxy", "Use");
  return s;
}

void SaveEmailSettings(const TEmailSettings& s, bool SaveSenderName, bool SaveSenderEmail) {
  TRegIniFile store(kEmailSettingsKey);
  if (SaveSenderName) store.WriteString("Sender", "SenderName", s.SenderName);
  if (SaveSenderEmail) store.WriteString("Sender", "SenderEmail", s.SenderEmail);
  WriteDns(store, "DNS1", s.DNS1, DefaultDNS1());
  WriteDns(store, "DNS2", s.DNS2, DefaultDNS2());
  store.WriteString("POP", "Host", s.PopHost);
  store.WriteString("POP", "UserName", s.PopUserName);
  store.WriteString("POP", "Password", s.PopPassword);
  store.WriteInteger("POP", "Port", s.PopPort);
  store.WriteBool("POP", "Use", s.UsePop);
  store.WriteString("Proxy", "Host", s.ProxyHost);
  store.WriteInteger("Proxy", "Port", s.ProxyPort);
  store.WriteBool("Proxy", "Use", s.UseProxy);
}

std::vector<std::string> LoadAddressHistory() {
  TRegIniFile store(kEmailSettingsKey);
  std::vector<std::string> names;
  store.ReadSection(kAddresses, names);
  // The addresses are the names of the entries, not their values. Equal signs and outer blanks are
  // stripped from each; an entry left empty by this stays in the list.
  for (std::string& name : names) {
    std::erase(name, '=');
    name = Trim(name);
  }
  return names;
}

void RememberAddress(const std::string& Address) {
  TRegIniFile store(kEmailSettingsKey);
  // The address is the entry's name and the blank a mere filler, so remembering an address again
  // overwrites its entry instead of adding one.
  store.WriteString(kAddresses, Address, " ");
}
