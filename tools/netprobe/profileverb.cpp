// netprobe ftpprofile add NAME HOST PORT USER PASS [--passive]
// netprobe ftpprofile list
// netprobe ftpprofile delete NAME
//
// The FTP server profiles in the registry, as the upload dialog keeps them.
// "list" prints one profile a line: name, host, port, user and "passive" or
// "active", tab-separated, with "*" before the current server's name.

#include <cstdio>
#include <string>
#include <vector>

#include "ftp/profile.h"
#include "platform/core/stringlist.h"

namespace {

int ProfileUsage() {
  std::fprintf(stderr,
               "usage: netprobe ftpprofile add NAME HOST PORT USER PASS [--passive]\n"
               "       netprobe ftpprofile list\n"
               "       netprobe ftpprofile delete NAME\n");
  return 2;
}

int Add(const std::vector<std::string>& a) {
  if (!IsValidName(a[2])) {
    std::fprintf(stderr, "%s\n", InvalidNameMessage("profile").c_str());
    return 1;
  }
  TProfile p;
  p.SetHostName(a[3]);
  p.SetPort(a[4]);
  p.SetUsername(a[5]);
  p.SetPassword(a[6]);
  p.SetPassiveMode(a.size() == 8);
  p.Save(a[2]);
  return 0;
}

int List() {
  TStringList names;
  const int current = ListProfiles(names);
  for (int i = 0; i < names.Count(); ++i) {
    TProfile p;
    const std::string before = i == current ? "*" : "";
    p.Load(names[i]);
    std::printf("%s%s\t%s\t%s\t%s\t%s\n", before.c_str(), p.Name.c_str(), p.HostName.c_str(), p.Port.c_str(),
                p.Username.c_str(), p.PassiveMode ? "passive" : "active");
  }
  // Listing loads each profile, which makes it the current server: the one
  // that was current stays so.
  if (current >= 0) TProfile().Load(names[current]);
  return 0;
}

}  // namespace

int ProfileVerb(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 2 && a[1] == "list") return List();
  if (a.size() == 3 && a[1] == "delete") {
    TStringList names;
    ListProfiles(names);
    if (IndexOfText(names, a[2]) < 0) {
      std::fprintf(stderr, "no profile named %s\n", a[2].c_str());
      return 1;
    }
    TProfile().Delete(a[2]);
    return 0;
  }
  if ((a.size() == 7 || (a.size() == 8 && a[7] == "--passive")) && a[1] == "add") return Add(a);
  return ProfileUsage();
}
