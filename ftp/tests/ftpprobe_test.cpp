// netprobe's FTP verbs from outside: commands in order, replies and progress
// printed, the client's error number as exit status; profiles and uploads
// that cannot be made end with the reason.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include "ftp/profile.h"
#include "ftp/tests/ftptestserver.h"
#include "platform/net/tests/nettestutil.h"

namespace {

// Runs netprobe as a child process and judges it by its exit status and what it wrote to its two
// output streams. Probe passes a command line through the shell, while Netprobe hands over an
// exact argument list. Both send the output to files in a temporary folder and read them back once
// the child has ended. The tests start a Python FTP server as a peer where one is needed, and the
// profile and upload tests point HOME and the XDG folders at temporary ones that the child
// inherits.
struct TProbeRun {
  int status;
  std::string out, err;
};

// The shell splits args at blanks and interprets special characters, so arguments holding such
// characters belong in Netprobe.
TProbeRun Probe(const std::string& args) {
  testsupport::TempDir dir;
  const std::string command =
      testsupport::BinDir() + "/netprobe ftp " + args + " > " + dir.File("out") + " 2> " + dir.File("err") + " < /dev/null";
  const int status = std::system(command.c_str());
  // A child ended by a signal gives -1, which no exit status can equal. The files are read while
  // dir still exists.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testsupport::ReadFile(dir.File("out")), testsupport::ReadFile(dir.File("err"))};
}

// The port is the first line the server prints, so this has to come before other reads from it.
std::string StartServer(TPeerProcess& server) { return server.ReadLine(15000); }

// netprobe with arguments as they are (control characters and all), in
// the test's environment.
TProbeRun Netprobe(const std::vector<std::string>& args) {
  testsupport::TempDir dir;
  // argv will point into these strings, so the list is complete before the first pointer is taken;
  // growing it later could move them.
  std::vector<std::string> all{testsupport::BinDir() + "/netprobe"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, dir.File("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, dir.File("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  // If the spawn fails, this -1 does not count as a normal exit on Linux, so the caller gets
  // status -1.
  int status = -1;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&files);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testsupport::ReadFile(dir.File("out")),
          testsupport::ReadFile(dir.File("err"))};
}

TEST(NetprobeFtp, CommandsRunInOrderInBothModes) {
  testsupport::TempDir root, local;
  TPeerProcess server({"/usr/bin/python3", testsupport::SourceDir() + "/ftp/tests/ftpservers.py", "pyftpd", root.Path()});
  const std::string port = StartServer(server);
  const std::string picture = local.File("p.pcx");
  ASSERT_EQ(std::system(("/usr/bin/convert -size 40x30 gradient:red-blue " + picture).c_str()), 0);
  const std::string data = testsupport::ReadFile(picture);
  for (const char* mode : {"--passive", "--active"}) {
    SCOPED_TRACE(mode);
    // Each mode gets its own folder, since both share one server root and the second mkdir would
    // otherwise meet an existing folder.
    const std::string folder = std::string("d") + mode;
    // The picture is stored twice, as p.pcx and as q.pcx. Only p.pcx is deleted, so q.pcx must
    // remain for the checks below.
    TProbeRun run = Probe("127.0.0.1 " + port + " u p " + mode + " mkdir " + folder + " cd " + folder + " put " + picture +
                          " put " + picture + " q.pcx list get q.pcx " + local.File("back") + " delete p.pcx list");
    EXPECT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_TRUE(testsupport::ReadFile(root.File(folder + "/q.pcx")) == data);
    EXPECT_NE(access(root.File(folder + "/p.pcx").c_str(), F_OK), 0);
    EXPECT_TRUE(testsupport::ReadFile(local.File("back")) == data);
    EXPECT_NE(run.out.find("< 257 "), std::string::npos);
    EXPECT_NE(run.out.find("> STOR q.pcx\n"), std::string::npos);
    // The last progress figure has to reach the full size of the file.
    EXPECT_NE(run.out.find("progress " + std::to_string(data.size()) + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" q.pcx\n"), std::string::npos) << "the listing";
    EXPECT_NE(run.out.find("< 221"), std::string::npos);
  }

  TProbeRun missing = Probe("127.0.0.1 " + port + " u p cd nowhere list");
  // An exit status keeps only eight bits: 550 arrives as 38, and 530 below as 18.
  EXPECT_EQ(missing.status, 550 & 0xFF);
  EXPECT_EQ(missing.err.rfind("error 550: 550 ", 0), 0u) << missing.err;
  EXPECT_EQ(missing.out.find("LIST"), std::string::npos) << "nothing runs after a failure";

  TProbeRun login = Probe("127.0.0.1 " + port + " u wrong list");
  EXPECT_EQ(login.status, 530 & 0xFF);
}

TEST(NetprobeProfiles, NamesTheRegistryCannotHoldAndADamagedRegistryEndWithAMessage) {
  testsupport::TempDir home;
  testsupport::ScopedEnv homeDir("HOME", home.Path().c_str());
  testsupport::ScopedEnv config("XDG_CONFIG_HOME", home.File("config").c_str());
  for (const std::string name : {"tab\there", "nl\nUsername=hacked", "evil]\r\n[p1", "del\x7f", "bar|"}) {
    // PrintToString escapes the control characters, so the trace stays readable.
    SCOPED_TRACE(testing::PrintToString(name));
    TProbeRun run = Netprobe({"ftpprofile", "add", name, "127.0.0.1", "21", "u", "p"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, InvalidNameMessage("profile") + "\n");
  }
  // An empty list shows that the refused names left no entry behind.
  TProbeRun list = Netprobe({"ftpprofile", "list"});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out, "");

  ASSERT_EQ(Netprobe({"ftpprofile", "add", "Fine", "127.0.0.1", "21", "u", "p"}).status, 0);
  // Overwritten after a successful save, so the commands below, which read or write profiles, fail
  // because of the content alone.
  testsupport::WriteFile(home.File("config/lumora/registry"), "this is no registry\n");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"ftpprofile", "add", "Other", "h", "21", "u", "p"},
                                                std::vector<std::string>{"ftpprofile", "list"},
                                                std::vector<std::string>{"upload", "Fine", "/dev/null"}}) {
    SCOPED_TRACE(args[1]);
    TProbeRun run = Netprobe(args);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("damaged"), std::string::npos) << run.err;
  }
}

TEST(NetprobeUpload, ALineBreakInAPasswordOrAFileNameIsTheReasonGiven) {
  testsupport::TempDir home, local, root;
  testsupport::ScopedEnv homeDir("HOME", home.Path().c_str());
  testsupport::ScopedEnv config("XDG_CONFIG_HOME", home.File("config").c_str());
  testsupport::ScopedEnv data("XDG_DATA_HOME", home.File("data").c_str());
  TFtpServer server({"pyftpd", root.Path()});
  const std::string plain = local.File("plain.txt"), named = local.File("photo.jpg\r\nDELE victim");
  testsupport::WriteFile(plain, "text");
  testsupport::WriteFile(named, "picture");
  // Adding a profile accepts a line break in the password; the refusal comes at the upload.
  ASSERT_EQ(Netprobe({"ftpprofile", "add", "Broken", "127.0.0.1", server.Port(), "u", "p\r\nDELE victim"}).status, 0);
  ASSERT_EQ(Netprobe({"ftpprofile", "add", "Good", "127.0.0.1", server.Port(), "u", "p", "--passive"}).status, 0);
  const struct {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{"upload", "Broken", plain}, "The password of the server profile holds CR, LF or NUL"},
      {{"upload", "Good", plain, "--folder", "pub\r\nDELE victim"}, "The host folder of the server profile holds"},
      {{"upload", "Good", plain, named}, "The file name \"photo.jpg??DELE victim\" holds CR, LF or NUL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    TProbeRun run = Netprobe(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    // The reason must be the line break itself, not a folder error that happens to follow from it.
    EXPECT_EQ(run.err.find("host folder does not exist"), std::string::npos) << run.err;
  }
  // Checked before the good upload, which does log commands. Even plain, listed ahead of the bad
  // name in the last case, must not have been sent.
  EXPECT_FALSE(server.Logged("CMD ")) << "nothing reached the server";
  // The same profile and file work without the line breaks, so the failures above did not come
  // from the setup.
  TProbeRun good = Netprobe({"upload", "Good", plain});
  EXPECT_EQ(good.status, 0) << good.err << good.out;
  EXPECT_EQ(testsupport::ReadFile(root.File("plain.txt")), "text");
}

}  // namespace
