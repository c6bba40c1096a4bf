#pragma once
// FTP server profiles: named settings stored per user in the registry under
// "Software\Tavrin Software\FTP\Profiles\", one subkey each, with the name
// of the profile last used beside them. The one current profile lives from
// its first use to the end of the program.

#include <string>
#include <vector>

#include "ftp/routines.h"

class TStringList;

class TProfile {
public:
  TProfile() { Clear(); }

  std::string Name;
  std::string HostName;
  std::string HostDirName;
  std::string Password;  // plain in memory, scrambled in the registry
  std::string Port;
  std::string Username;
  bool PassiveMode = true;
  std::string ProxyServer;
  bool UseProxyServer = false;

  // Loading makes the profile the current server before its values are read.
  void Load(const std::string& AName);
  void Save(const std::string& AName);
  // Erases the profile's subkey, then takes the defaults.
  void Delete(const std::string& AName);
  void Reset() { Clear(); }
  void Clear();

  void SetHostName(const std::string& Value) { HostName = Value; }
  void SetHostDirName(const std::string& Value) { HostDirName = Value; }
  void SetPassword(const std::string& Value) { Password = Value; }
  void SetPort(const std::string& Value) { Port = Value; }
  void SetUsername(const std::string& Value) { Username = Value; }
  void SetPassiveMode(bool Value) { PassiveMode = Value; }
  void SetProxyServer(const std::string& Value) { ProxyServer = Value; }
  void SetUseProxyServer(bool Value) { UseProxyServer = Value; }
};

// Release 1 frees the profile (at the end of the program) and returns
// nullptr; otherwise it is made on first call and returned.
TProfile* CurrentProfile(int Release = 0);

// Fills List with the names of all profiles and returns the position of the
// current server's among them (without regard to case), -1 when absent.
int ListProfiles(TStringList& List);

// No \ / : * ? " < > | in it, and no control character (CR, LF, TAB, NUL
// and the others), which a registry key's name cannot hold; an empty name
// is valid.
bool IsValidName(const std::string& Text);
// The refusals of a name: characters it may not hold (Kind is "profile" or
// "folder"), and a profile name already taken.
std::string InvalidNameMessage(const std::string& Kind);
std::string ProfileExistsMessage(const std::string& Name);
