// netprobe upload PROFILE FILE... [--folder DIR]
//
// Uploads the files with the stored server profile PROFILE along the upload
// dialog's road, without the dialog: pictures in binary, other files by the
// extension list. --folder replaces the profile's host folder for this run
// (the profile keeps the folder it reached, as the dialog's upload does). A
// folder that does not exist, or a refused log-in, ends the run, since
// nobody is there to choose another. Prints the status lines and, at the
// end, "sent NAME" for each file the server took and the outcome; exits
// non-zero unless every file went.

#include <cstdio>
#include <string>
#include <vector>

#include "formats/imageformats.h"
#include "ftp/profile.h"
#include "ftp/uploadsession.h"
#include "platform/core/paths.h"
#include "platform/core/stringlist.h"
#include "platform/gui/window/messageloop.h"

namespace {

int UploadUsage() {
  std::fprintf(stderr, "usage: netprobe upload PROFILE FILE... [--folder DIR]\n");
  return 2;
}

}  // namespace

int UploadVerb(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() < 3) return UploadUsage();
  std::vector<std::string> files;
  std::string folder;
  bool folderGiven = false;
  for (size_t i = 2; i < a.size(); ++i) {
    if (a[i] == "--folder" && i + 1 < a.size()) {
      folder = a[++i];
      folderGiven = true;
    } else {
      files.push_back(ExpandFileName(a[i]));
    }
  }
  TStringList names;
  ListProfiles(names);
  if (files.empty()) return UploadUsage();
  if (IndexOfText(names, a[1]) < 0) {
    std::fprintf(stderr, "no profile named %s\n", a[1].c_str());
    return 1;
  }
  TProfile& profile = *CurrentProfile();
  profile.Load(a[1]);
  if (folderGiven) profile.HostDirName = folder;

  TFtpUploadSession session(nullptr);
  session.SetImageExtensions(ImageExtensions());
  bool done = false;
  session.OnStatus = [](const std::string& text) { std::printf("%s\n", text.c_str()); };
  session.OnMessage = [](const std::string& text, UINT) { std::fprintf(stderr, "%s\n", text.c_str()); };
  session.OnFolderListing = [&](const std::string& path, const std::string&) {
    std::fprintf(stderr, "the host folder does not exist; the server's current folder is %s\n", path.c_str());
    session.Disconnect();
  };
  session.OnLoginRefused = [](std::string&, std::string&) {
    std::fprintf(stderr, "the server refused the log-in\n");
    return false;
  };
  session.OnFinished = [&](TObject*) { done = true; };
  if (!session.UploadNow(files)) return 1;
  while (!done) WaitForNextMessage(1000);
  for (const std::string& f : session.SentFiles()) std::printf("sent %s\n", f.c_str());
  const bool ok = session.Outcome() == uoSucceeded;
  std::printf("%s\n", ok ? "succeeded" : session.Outcome() == uoCancelled ? "cancelled" : "failed");
  CurrentProfile(1);
  return ok ? 0 : 1;
}
