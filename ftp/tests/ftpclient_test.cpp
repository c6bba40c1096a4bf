// The FTP client against pyftpdlib and scripted servers on loopback.

#include "ftp/ftpclient.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/net/tests/nettestutil.h"

namespace {

// A server of ftpservers.py; its log lines after the port are kept.
class TFtpServer : public TPeerProcess {
public:
  explicit TFtpServer(const std::vector<std::string>& ModeAndArgs) : TPeerProcess(Command(ModeAndArgs)) {
    port_ = ReadLine(15000);
  }
  const std::string& Port() const { return port_; }
  // The log so far (waits briefly for lines still on their way).
  const std::vector<std::string>& Log() {
    for (std::string line; !(line = ReadLine(200)).empty();) log_.push_back(line);
    return log_;
  }
  bool Logged(const std::string& Prefix) {
    const auto& log = Log();
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(Prefix, 0) == 0; });
  }

private:
  static std::vector<std::string> Command(const std::vector<std::string>& ModeAndArgs) {
    std::vector<std::string> args{"/usr/bin/python3", testsupport::SourceDir() + "/ftp/tests/ftpservers.py"};
    args.insert(args.end(), ModeAndArgs.begin(), ModeAndArgs.end());
    return args;
  }
  std::string port_;
  std::vector<std::string> log_;
};

// A client logged into nothing yet, with its events recorded.
struct TClient {
  explicit TClient(const std::string& Port, bool Passive = true) {
    c.HostName = "127.0.0.1";
    c.Port = Port;
    c.UserName = "u";
    c.PassWord = "p";
    c.Timeout = 5;
    c.SetPassive(Passive);
    c.OnRequestDone = [this](TObject*, TFtpRequest rq, uint16_t e) { done.push_back({rq, e}); };
    c.OnProgress = [this](TObject*, int n, bool& abort) {
      progress.push_back(n);
      abort = abortAt > 0 && n >= abortAt;
    };
    c.OnDisplayFile = [this](TObject*, std::string& line) { lines.push_back(line); };
    c.OnDisplay = [this](TObject*, std::string& line) { display.push_back(line); };
  }
  // Starts the request and waits for its completion; -1 when none came.
  int Run(void (TCustomFtpClient::*Request)(), int TimeoutMs = 15000) {
    done.clear();
    progress.clear();
    lines.clear();
    (c.*Request)();
    if (!PumpUntil([&] { return !done.empty(); }, TimeoutMs)) return -1;
    PumpFor(5);
    EXPECT_EQ(done.size(), 1u) << "one completion per request";
    return done.back().second;
  }
  bool Shown(const std::string& Prefix) const {
    return std::any_of(display.begin(), display.end(), [&](const std::string& l) { return l.rfind(Prefix, 0) == 0; });
  }

  TFtpClient c{nullptr};
  std::vector<std::pair<TFtpRequest, uint16_t>> done;
  std::vector<int> progress;
  std::vector<std::string> lines, display;
  int abortAt = 0;
};

std::string Raise(const std::function<void()>& F) {
  try {
    F();
  } catch (const FtpException& e) {
    return e.Message();
  }
  return {};
}

std::string Bytes(size_t n, uint32_t seed) {
  std::string data(n, '\0');
  for (char& ch : data) ch = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
  return data;
}

TEST(FtpControl, RequestsAndTheirFailuresAgainstPyftpdlib) {
  testsupport::TempDir root;
  TFtpServer server({"pyftpd", root.Path()});
  TClient t(server.Port());
  EXPECT_EQ(t.Run(&TCustomFtpClient::ConnectAsync), 0);
  EXPECT_EQ(t.done[0].first, ftpConnectAsync);
  EXPECT_EQ(t.c.State(), ftpReady);
  EXPECT_TRUE(t.Shown("< 220"));
  EXPECT_TRUE(t.Shown("> PASS p"));
  EXPECT_EQ(Raise([&] { t.c.ConnectAsync(); }), "FTP component already connected");

  EXPECT_EQ(t.Run(&TCustomFtpClient::Pwd), 0);
  EXPECT_EQ(t.done[0].first, ftpPwdAsync);
  EXPECT_EQ(t.c.DirResult(), "/");
  t.c.HostDirName = "nodir";
  EXPECT_EQ(t.Run(&TCustomFtpClient::Cwd), 550);
  EXPECT_EQ(t.c.ErrorMessage().substr(0, 4), "550 ");

  t.c.HostFileName = "sub dir";
  EXPECT_EQ(t.Run(&TCustomFtpClient::Mkd), 0);
  EXPECT_EQ(t.c.DirResult(), "/sub dir");
  t.c.HostDirName = "sub dir";
  EXPECT_EQ(t.Run(&TCustomFtpClient::Cwd), 0);
  t.c.HostFileName = "missing";
  EXPECT_EQ(t.Run(&TCustomFtpClient::Dele), 550);

  // A second request while one runs is refused at once.
  t.done.clear();
  t.c.Pwd();
  EXPECT_EQ(Raise([&] { t.c.Syst(); }), "FTP component not ready");
  ASSERT_TRUE(PumpUntil([&] { return !t.done.empty(); }));
  EXPECT_EQ(t.c.DirResult(), "/sub dir");

  EXPECT_EQ(t.Run(&TCustomFtpClient::Quit), 0);
  EXPECT_FALSE(t.c.Connected());
  EXPECT_EQ(Raise([&] { t.c.Pwd(); }), "FTP component not connected");

  // A failing folder change inside a transmission still says goodbye, and the
  // reply kept is the folder change's.
  TClient failing(server.Port());
  failing.c.HostDirName = "nodir";
  failing.c.LocalFileName = root.File("ro");
  EXPECT_EQ(failing.Run(&TCustomFtpClient::TransmitAsync), 550);
  EXPECT_EQ(failing.done[0].first, ftpTransmitAsync);
  EXPECT_EQ(failing.c.LastResponse().substr(0, 4), "550 ");
  EXPECT_TRUE(failing.Shown("> QUIT"));

  TClient wrong(server.Port());
  wrong.c.PassWord = "x";
  EXPECT_EQ(wrong.Run(&TCustomFtpClient::ConnectAsync), 530);
  EXPECT_FALSE(wrong.c.RunSync(&TCustomFtpClient::Pwd));
}

// Binary files made by ImageMagick go up and come back byte for byte, in
// active and passive mode, each mode in a folder of its own; then a listing,
// a resumed upload and a deletion. The server's files are in ServerRoot.
void RoundTrip(const std::string& Port, const std::string& User, const std::string& Pass, const std::string& ServerRoot) {
  testsupport::TempDir local;
  std::vector<std::string> files;
  for (const char* ext : {"png", "tiff", "pcx", "ico"}) {
    const std::string name = std::string("rose.") + ext;
    const std::string cmd = "/usr/bin/convert -size 64x48 plasma:fractal -seed 7 " + local.File(name) + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    files.push_back(name);
  }
  testsupport::WriteFile(local.File("empty.bin"), "");
  files.push_back("empty.bin");
  testsupport::WriteFile(local.File("big.bin"), Bytes(700000, 3));
  files.push_back("big.bin");

  for (bool passive : {true, false}) {
    const std::string folder = passive ? "passive" : "active";
    SCOPED_TRACE(folder);
    TClient t(Port, passive);
    t.c.UserName = User;
    t.c.PassWord = Pass;
    ASSERT_EQ(t.Run(&TCustomFtpClient::ConnectAsync), 0) << t.c.ErrorMessage();
    ASSERT_EQ(t.Run(&TCustomFtpClient::TypeBinary), 0);
    t.c.HostFileName = t.c.HostDirName = folder;
    ASSERT_EQ(t.Run(&TCustomFtpClient::Mkd), 0) << t.c.ErrorMessage();
    ASSERT_EQ(t.Run(&TCustomFtpClient::Cwd), 0) << t.c.ErrorMessage();
    const std::string there = ServerRoot + "/" + folder + "/";
    for (const std::string& name : files) {
      SCOPED_TRACE(name);
      const std::string data = testsupport::ReadFile(local.File(name));
      t.c.LocalFileName = local.File(name);
      t.c.HostFileName = name;
      ASSERT_EQ(t.Run(&TCustomFtpClient::PutAsync), 0) << t.c.ErrorMessage();
      EXPECT_EQ(t.done[0].first, ftpPutAsync);
      EXPECT_TRUE(testsupport::ReadFile(there + name) == data);
      EXPECT_EQ(t.c.ByteCount(), static_cast<int>(data.size()));
      ASSERT_FALSE(t.progress.empty());
      EXPECT_EQ(t.progress.back(), static_cast<int>(data.size()));
      EXPECT_TRUE(std::is_sorted(t.progress.begin(), t.progress.end()));
      EXPECT_TRUE(t.Shown("! " + std::to_string(data.size()) + " bytes received/sent in "));

      t.c.LocalFileName = local.File("back");
      ASSERT_EQ(t.Run(&TCustomFtpClient::GetAsync), 0) << t.c.ErrorMessage();
      EXPECT_TRUE(testsupport::ReadFile(local.File("back")) == data);
      ASSERT_FALSE(t.progress.empty());
      EXPECT_EQ(t.progress.back(), static_cast<int>(data.size()));
    }
    t.c.DisplayFileFlag = true;
    t.c.HostFileName.clear();
    ASSERT_EQ(t.Run(&TCustomFtpClient::DirAsync), 0);
    EXPECT_EQ(t.lines.size(), files.size()) << testing::PrintToString(t.lines);
    for (const std::string& name : files) {
      EXPECT_TRUE(std::any_of(t.lines.begin(), t.lines.end(), [&](const std::string& l) {
        return l.size() > name.size() && l.compare(l.size() - name.size(), name.size(), name) == 0;
      })) << name;
    }
    t.c.DisplayFileFlag = false;

    // The server's copy of big.bin cut short, then resumed where it ends.
    const std::string big = testsupport::ReadFile(local.File("big.bin"));
    testsupport::WriteFile(there + "big.bin", big.substr(0, 250000));
    t.c.LocalFileName = local.File("big.bin");
    t.c.HostFileName = "big.bin";
    t.c.SetResumeAt(250000);
    ASSERT_EQ(t.Run(&TCustomFtpClient::RestPutAsync), 0) << t.c.ErrorMessage();
    EXPECT_TRUE(testsupport::ReadFile(there + "big.bin") == big);
    EXPECT_EQ(t.c.ByteCount(), 700000 - 250000);

    t.c.HostFileName = "rose.png";
    EXPECT_EQ(t.Run(&TCustomFtpClient::Dele), 0);
    EXPECT_NE(access((there + "rose.png").c_str(), F_OK), 0);
    EXPECT_EQ(t.Run(&TCustomFtpClient::Quit), 0);
  }
}

TEST(FtpTransfer, RoundTripWithPyftpdlib) {
  testsupport::TempDir root;
  TFtpServer server({"pyftpd", root.Path()});
  RoundTrip(server.Port(), "u", "p", root.Path());
  EXPECT_TRUE(server.Logged("CMD PORT 127,0,0,1,"));
  EXPECT_TRUE(server.Logged("CMD PASV"));
}

TEST(FtpTransfer, RoundTripWithVsftpd) {
  // Its anonymous sessions chroot, which takes root.
  if (geteuid() != 0) GTEST_SKIP() << "vsftpd needs root here";
  testsupport::TempDir root, conf;
  TFtpServer server({"vsftpd", root.Path(), conf.Path()});
  ASSERT_TRUE(WaitListening(std::atoi(server.Port().c_str())));
  // Anonymous users are in at USER: the sequencer skips PASS.
  RoundTrip(server.Port(), "anonymous", "guest", root.Path());
}

TEST(FtpTransfer, ResumeAppendRefusalAndAbort) {
  testsupport::TempDir root, local;
  TFtpServer server({"pyftpd", root.Path()});
  const std::string data = Bytes(300000, 9);
  testsupport::WriteFile(local.File("whole"), data);
  TClient t(server.Port());
  ASSERT_EQ(t.Run(&TCustomFtpClient::ConnectAsync), 0);
  ASSERT_EQ(t.Run(&TCustomFtpClient::TypeBinary), 0);

  // A download resumed at the local file's size.
  testsupport::WriteFile(root.File("part"), data);
  testsupport::WriteFile(local.File("got"), data.substr(0, 12345));
  t.c.LocalFileName = local.File("got");
  t.c.HostFileName = "part";
  ASSERT_EQ(t.Run(&TCustomFtpClient::RestGetAsync), 0) << t.c.ErrorMessage();
  EXPECT_TRUE(testsupport::ReadFile(local.File("got")) == data);
  EXPECT_EQ(t.c.ByteCount(), 300000 - 12345);

  // Appending gives the concatenation.
  testsupport::WriteFile(local.File("tail"), "the tail");
  t.c.LocalFileName = local.File("tail");
  ASSERT_EQ(t.Run(&TCustomFtpClient::AppendAsync), 0);
  EXPECT_TRUE(testsupport::ReadFile(root.File("part")) == data + "the tail");

  // A refused upload reports the server's code and leaves the local file closed.
  t.c.HostFileName = "ro/x";
  const int refused = t.Run(&TCustomFtpClient::PutAsync);
  EXPECT_TRUE(refused == 550 || refused == 553) << refused;
  EXPECT_EQ(rename(local.File("tail").c_str(), local.File("tail2").c_str()), 0);

  // Stopping from the progress event is no success, whatever the server says.
  t.c.LocalFileName = local.File("whole");
  t.c.HostFileName = "stopped";
  t.abortAt = 60000;
  EXPECT_EQ(t.Run(&TCustomFtpClient::PutAsync), 426);
  EXPECT_EQ(t.c.ErrorMessage(), "426 Operation aborted.");
  EXPECT_TRUE(t.Shown("! Abort requested"));
  t.abortAt = 0;

  // Aborting the client during a transfer.
  t.done.clear();
  t.progress.clear();
  t.c.PutAsync();
  ASSERT_TRUE(PumpUntil([&] { return !t.progress.empty() || !t.done.empty(); }));
  t.c.Abort();
  ASSERT_TRUE(PumpUntil([&] { return !t.done.empty(); }));
  EXPECT_EQ(t.done[0].second, 426);
  EXPECT_EQ(t.c.ErrorMessage(), "426 Operation aborted.");
  EXPECT_FALSE(t.c.Connected());
  ASSERT_EQ(t.Run(&TCustomFtpClient::ConnectAsync), 0);

  // Cancelled before any connection.
  t.c.OnReadyToTransmit = [](TObject*, bool& cancel) { cancel = true; };
  EXPECT_EQ(t.Run(&TCustomFtpClient::PutAsync), 426);
  EXPECT_EQ(t.c.ErrorMessage(), "426 Transmit cancelled by application");
}

// Misbehaving servers end every request with an error number, within bounds.
TEST(FtpHostile, EveryCaseEndsWithAnErrorNumber) {
  struct TCase {
    const char* mode;
    void (TCustomFtpClient::*request)();
    int expected;  // 0 for any nonzero error
  };
  const TCase cases[] = {
      {"nobanner", &TCustomFtpClient::ConnectAsync, 426},
      {"endless", &TCustomFtpClient::ConnectAsync, 500},
      {"disorder", &TCustomFtpClient::ConnectAsync, 226},
      // The failed connect (550) or the server's 425 to the command, whichever comes first.
      {"refuseddata", &TCustomFtpClient::DirectoryAsync, 0},
      {"refuseddata", &TCustomFtpClient::TransmitAsync, 0},
      {"badpasv", &TCustomFtpClient::DirectoryAsync, 550},
      {"badpasv", &TCustomFtpClient::TransmitAsync, 550},
      {"closemid", &TCustomFtpClient::ReceiveAsync, 0},
      {"closemid", &TCustomFtpClient::TransmitAsync, 0},
  };
  testsupport::TempDir local;
  testsupport::WriteFile(local.File("up"), Bytes(200000, 5));
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.mode);
    TFtpServer server({k.mode});
    TClient t(server.Port());
    t.c.Timeout = 2;
    t.c.LocalFileName = local.File(k.request == &TCustomFtpClient::ReceiveAsync ? "down" : "up");
    t.c.HostFileName = "f";
    EXPECT_FALSE(t.c.RunSync(k.request));
    ASSERT_TRUE(PumpUntil([&] { return !t.done.empty(); }, 5000));
    const int error = t.done[0].second;
    if (k.expected) EXPECT_EQ(error, k.expected) << t.c.ErrorMessage();
    else EXPECT_NE(error, 0);
    EXPECT_FALSE(t.c.ErrorMessage().empty());
    EXPECT_EQ(t.c.State(), ftpReady);
  }
}

TEST(FtpHostile, PassiveDataGoesToTheServersAddressOnly) {
  TFtpServer server({"passiveaddr"});
  TClient t(server.Port());
  t.c.DisplayFileFlag = true;
  ASSERT_EQ(t.Run(&TCustomFtpClient::DirectoryAsync), 0) << t.c.ErrorMessage();
  EXPECT_EQ(t.lines, (std::vector<std::string>{"line one", "line two"}));
  EXPECT_TRUE(server.Logged("DATA 127.0.0.1"));
}

TEST(FtpControl, SkippedPasswordAndMultiLineReplies) {
  TFtpServer plain({"user230"});
  TClient t(plain.Port());
  EXPECT_EQ(t.Run(&TCustomFtpClient::ConnectAsync), 0);
  EXPECT_FALSE(plain.Logged("CMD PASS"));

  TFtpServer multi({"multiline"});
  TClient m(multi.Port());
  ASSERT_EQ(m.Run(&TCustomFtpClient::ConnectAsync), 0);
  std::vector<std::string> responses;
  m.c.OnResponse = [&](TObject*) { responses.push_back(m.c.LastResponse()); };
  EXPECT_EQ(m.Run(&TCustomFtpClient::Pwd), 0);
  EXPECT_EQ(m.c.DirResult(), "/a\"b");
  EXPECT_EQ(responses.size(), 4u);

}

TEST(FtpClient, RequestNames) {
  EXPECT_EQ(FtpRequestName(ftpNone), "None");
  EXPECT_EQ(FtpRequestName(ftpDirectoryAsync), "ftpDirectoryAsync");
  EXPECT_EQ(FtpRequestName(ftpRestartPutAsync), "RestartPutAsync");
  EXPECT_EQ(FtpRequestName(42), "");
}

}  // namespace
