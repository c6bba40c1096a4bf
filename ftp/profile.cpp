/*
 * Moves server profiles between the registry, where each has its own section, and one shared
 * object in memory. Load and Save walk the same table of value names, so each reads what the other
 * wrote. Both also record the profile's name as the current server, which ListProfiles looks up to
 * tell its caller what to select.
 */
#include "ftp/profile.h"

#include <memory>

#include "ftp/passwordscramble.h"
#include "platform/core/registry.h"
#include "platform/core/stringlist.h"
#include "platform/core/sysutils.h"

namespace {

const char kFtpProfileStore[] = "Software\\Tavrin Software\\FTP\\Profiles\\";
const char kCurrentServer[] = "CurrentServer";

// Each constant is the index of its name in kValueNames, so a new value goes at the same place in
// both and into both switches. The loops end at vUseProxyServer, which must stay last.
enum TValue { vUsername, vPassword, vHostName, vHostDirName, vPort, vPassiveMode, vProxyServer, vUseProxyServer };
// Loading and saving walk this table in its order.
const char* const kValueNames[] = {"Username",    "Password",    "HostName",    "HostDirName",
                                   "Port",        "PassiveMode", "ProxyServer", "UseProxyServer"};

std::unique_ptr<TProfile> current;

}  // namespace

void TProfile::Clear() {
  Name = "Untitled";
  HostName.clear();
  HostDirName.clear();
  Password.clear();
  Port = "21";
  Username.clear();
  PassiveMode = true;
  ProxyServer.clear();
  UseProxyServer = false;
}

void TProfile::Load(const std::string& AName) {
  Name = AName;
  TRegIniFile store(kFtpProfileStore);
  // The empty section is the store's own key, so this value lies beside the profiles' sections and
  // not within one.
  store.WriteString("", kCurrentServer, AName);
  for (int v = vUsername; v <= vUseProxyServer; ++v) {
    const char* value = kValueNames[v];
    switch (v) {
      case vUsername: Username = store.ReadString(AName, value, ""); break;
      // A missing password reads as empty and stays empty, because the scrambling leaves an empty
      // text alone.
      case vPassword: Password = DecodePassword(store.ReadString(AName, value, "")); break;
      case vHostName: HostName = store.ReadString(AName, value, ""); break;
      case vHostDirName: HostDirName = store.ReadString(AName, value, ""); break;
      case vPort: Port = store.ReadString(AName, value, "21"); break;
      case vPassiveMode: PassiveMode = store.ReadInteger(AName, value, 0) != 0; break;
      case vProxyServer: ProxyServer = store.ReadString(AName, value, ""); break;
      case vUseProxyServer: UseProxyServer = store.ReadInteger(AName, value, 0) != 0; break;
    }
  }
}

void TProfile::Save(const std::string& AName) {
  Name = AName;
  TRegIniFile store(kFtpProfileStore);
  store.WriteString("", kCurrentServer, AName);
  for (int v = vUsername; v <= vUseProxyServer; ++v) {
    const char* value = kValueNames[v];
    switch (v) {
      case vUsername: store.WriteString(AName, value, Username); break;
      case vPassword: store.WriteString(AName, value, EncodePassword(Password)); break;
      case vHostName: store.WriteString(AName, value, HostName); break;
      case vHostDirName: store.WriteString(AName, value, HostDirName); break;
      case vPort: store.WriteString(AName, value, Port); break;
      case vPassiveMode: store.WriteInteger(AName, value, PassiveMode ? 1 : 0); break;
      case vProxyServer: store.WriteString(AName, value, ProxyServer); break;
      case vUseProxyServer: store.WriteInteger(AName, value, UseProxyServer ? 1 : 0); break;
    }
  }
}

void TProfile::Delete(const std::string& AName) {
  TRegIniFile store(kFtpProfileStore);
  store.EraseSection(AName);
  // Leaves the "Untitled" defaults in memory. The recorded current server is not changed here; it
  // may name the erased profile until the next Load or Save.
  Reset();
}

TProfile* CurrentProfile(int Release) {
  // Pointers from earlier calls are invalid after this. A later call without 1 makes a fresh
  // profile with defaults.
  if (Release == 1) {
    current.reset();
    return nullptr;
  }
  if (!current) current = std::make_unique<TProfile>();
  return current.get();
}

int ListProfiles(TStringList& List) {
  TRegIniFile store(kFtpProfileStore);
  std::vector<std::string> names;
  store.ReadSections(names);
  List.Clear();
  for (const std::string& n : names) List.Add(n);
  return IndexOfText(List, store.ReadString("", kCurrentServer, ""));
}

bool IsValidName(const std::string& Text) {
  // Read as unsigned, so bytes from 0x80 up, as in UTF-8 letters, are not taken for negative
  // values below 0x20 and refused.
  for (unsigned char c : Text)
    if (c < 0x20 || c == 0x7f) return false;
  return Text.find_first_of("\\/:*?\"<>|") == std::string::npos;
}

std::string InvalidNameMessage(const std::string& Kind) {
  return Format("Sorry, a %s name cannot contain any of the following characters:", Kind) +
         "\r\n\\, /, :, *, ?, \", <, >";
}

std::string ProfileExistsMessage(const std::string& Name) {
  return "The server profile name \"" + Name + "\" already exists. Please select another name.";
}
