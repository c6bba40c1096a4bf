// The FTP client against pyftpdlib and scripted servers on loopback.

#include "ftp/ftpclient.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "ftp/tests/ftptestserver.h"
#include "platform/net/tests/nettestutil.h"

namespace {

// vsftpd, anonymous login with full rights in a folder of its own. Its
// anonymous sessions chroot, which takes root.
struct TVsftpd {
  testsupport::TempDir root, conf;
  TFtpServer server{{"vsftpd", root.Path(), conf.Path()}};
  bool Listening() { return WaitListening(std::atoi(server.Port().c_str())); }
};

// Whether no progress event is more than Step bytes past the one before.
bool StepsAtMost(const std::vector<int>& Progress, int Step) {
  return std::adjacent_find(Progress.begin(), Progress.end(), [Step](int a, int b) { return b - a > Step; }) ==
         Progress.end();
}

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
      // However many blocks go out at once, each is a step of its own.
      EXPECT_TRUE(StepsAtMost(t.progress, 1514)) << testing::PrintToString(t.progress);
      EXPECT_TRUE(t.Shown("! " + std::to_string(data.size()) + " bytes received/sent in "));

      t.c.LocalFileName = local.File("back");
      ASSERT_EQ(t.Run(&TCustomFtpClient::GetAsync), 0) << t.c.ErrorMessage();
      EXPECT_TRUE(testsupport::ReadFile(local.File("back")) == data);
      ASSERT_FALSE(t.progress.empty());
      EXPECT_EQ(t.progress.back(), static_cast<int>(data.size()));
      // However much one read takes, each block of 2048 bytes is a step of its own.
      EXPECT_TRUE(StepsAtMost(t.progress, 2048)) << testing::PrintToString(t.progress);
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
  if (geteuid() != 0) GTEST_SKIP() << "vsftpd needs root here";
  TVsftpd vsftpd;
  ASSERT_TRUE(vsftpd.Listening());
  // Anonymous users are in at USER: the sequencer skips PASS.
  RoundTrip(vsftpd.server.Port(), "anonymous", "guest", vsftpd.root.Path());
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

  // Aborting the client during a transfer, against a server that holds the
  // upload (reads nothing, never confirms) until the abort has gone out.
  TFtpServer holding({"holdstor"});
  TClient h(holding.Port());
  ASSERT_EQ(h.Run(&TCustomFtpClient::ConnectAsync), 0);
  h.c.LocalFileName = local.File("whole");
  h.c.HostFileName = "held";
  h.done.clear();
  h.c.PutAsync();
  ASSERT_TRUE(PumpUntil([&] { return !h.progress.empty(); }));
  ASSERT_TRUE(h.done.empty());
  h.c.Abort();
  ASSERT_TRUE(PumpUntil([&] { return !h.done.empty(); }));
  EXPECT_EQ(h.done[0].second, 426);
  EXPECT_EQ(h.c.ErrorMessage(), "426 Operation aborted.");
  EXPECT_FALSE(h.c.Connected());
  ASSERT_EQ(h.Run(&TCustomFtpClient::ConnectAsync), 0);

  // Cancelled before any connection.
  t.c.OnReadyToTransmit = [](TObject*, bool& cancel) { cancel = true; };
  EXPECT_EQ(t.Run(&TCustomFtpClient::PutAsync), 426);
  EXPECT_EQ(t.c.ErrorMessage(), "426 Transmit cancelled by application");
}

// Names carrying CR, LF or NUL are refused before anything of theirs is sent,
// whichever request carries them, so that no second command reaches the
// server: a single command raises, a sequence fails (and says goodbye when
// it was to).
void NoCommandInjected(const std::string& Port, const std::string& User, const std::string& Pass,
                       const std::string& ServerRoot) {
  testsupport::TempDir local;
  testsupport::WriteFile(ServerRoot + "/victim", "kept");
  // A local file may be named so; an upload names the host file after it.
  const std::string named = "photo.jpg\r\nDELE victim";
  testsupport::WriteFile(local.File(named), "picture");
  using TField = std::string TCustomFtpClient::*;
  enum TKind { kCommand, kSequence, kSession };  // a session logs in and says goodbye itself
  struct TCase {
    void (TCustomFtpClient::*request)();
    TKind kind;
    TField field;
    std::string value;
  };
  const TCase cases[] = {
      {&TCustomFtpClient::Dele, kCommand, &TCustomFtpClient::HostFileName, "nosuch\r\nDELE victim"},
      {&TCustomFtpClient::Cwd, kCommand, &TCustomFtpClient::HostDirName, "x\rDELE victim"},
      {&TCustomFtpClient::Mkd, kCommand, &TCustomFtpClient::HostFileName, std::string("x\0DELE victim", 14)},
      {&TCustomFtpClient::Quote, kCommand, &TCustomFtpClient::LocalFileName, "NOOP\r\nDELE victim"},
      {&TCustomFtpClient::GetAsync, kSequence, &TCustomFtpClient::HostFileName, "victim\r\nDELE victim"},
      {&TCustomFtpClient::PutAsync, kSequence, &TCustomFtpClient::HostFileName, named},
      {&TCustomFtpClient::DeleteAsync, kSession, &TCustomFtpClient::HostFileName, "nosuch\nDELE victim"},
      {&TCustomFtpClient::TransmitAsync, kSession, &TCustomFtpClient::HostFileName, named},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(testing::PrintToString(k.value));
    TClient t(Port);
    t.c.UserName = User;
    t.c.PassWord = Pass;
    if (k.kind != kSession) {
      ASSERT_EQ(t.Run(&TCustomFtpClient::ConnectAsync), 0) << t.c.ErrorMessage();
    }
    t.c.LocalFileName = k.request == &TCustomFtpClient::GetAsync ? local.File("got") : local.File(named);
    t.c.*k.field = k.value;
    t.done.clear();
    const std::string raised = Raise([&] { (t.c.*k.request)(); });
    if (k.kind == kCommand) {
      EXPECT_EQ(raised, "FTP command refused: its argument holds CR, LF or NUL");
    } else {
      EXPECT_EQ(raised, "");
      ASSERT_TRUE(PumpUntil([&] { return !t.done.empty(); }));
      EXPECT_EQ(t.done[0].second, 426);
      EXPECT_EQ(t.c.ErrorMessage(), "426 FTP command refused: its argument holds CR, LF or NUL");
    }
    if (k.kind == kSession) EXPECT_TRUE(t.Shown("> QUIT")) << "a failed session still says goodbye";
    else EXPECT_EQ(t.Run(&TCustomFtpClient::Pwd), 0) << "the control connection is still in step";
    EXPECT_FALSE(std::any_of(t.display.begin(), t.display.end(),
                             [](const std::string& l) { return l.find("victim") != std::string::npos; }))
        << "nothing carrying the name was sent";
    EXPECT_EQ(testsupport::ReadFile(ServerRoot + "/victim"), "kept");
  }
}

TEST(FtpHostile, NamesCannotCarryCommandsToPyftpdlib) {
  testsupport::TempDir root;
  TFtpServer server({"pyftpd", root.Path()});
  NoCommandInjected(server.Port(), "u", "p", root.Path());
  EXPECT_FALSE(server.Logged("CMD DELE"));
  EXPECT_FALSE(server.Logged("CMD STOR"));
  EXPECT_FALSE(server.Logged("CMD RETR"));
}

TEST(FtpHostile, NamesCannotCarryCommandsToVsftpd) {
  if (geteuid() != 0) GTEST_SKIP() << "vsftpd needs root here";
  TVsftpd vsftpd;
  ASSERT_TRUE(vsftpd.Listening());
  NoCommandInjected(vsftpd.server.Port(), "anonymous", "guest", vsftpd.root.Path());
}

// Active mode listens on the control connection's address and takes the data
// connection from the server's address only: another process that connects
// first is turned away, and the transfer goes on with the server.
TEST(FtpHostile, ActiveDataComesFromTheServerOnly) {
  testsupport::TempDir local;
  const std::string upload = Bytes(300001, 11);
  testsupport::WriteFile(local.File("up"), upload);
  for (bool put : {false, true}) {
    SCOPED_TRACE(put ? "STOR" : "RETR");
    TFtpServer server({"intruder"});
    TClient t(server.Port(), false);
    ASSERT_EQ(t.Run(&TCustomFtpClient::ConnectAsync), 0);
    t.c.HostFileName = "f";
    t.c.LocalFileName = local.File(put ? "up" : "down");
    ASSERT_EQ(t.Run(put ? &TCustomFtpClient::PutAsync : &TCustomFtpClient::GetAsync), 0) << t.c.ErrorMessage();
    EXPECT_TRUE(t.Shown("! Data connection from another address refused"));
    const auto& log = server.Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "INTRUDER 0"), log.end()) << testing::PrintToString(log);
    EXPECT_NE(std::find(log.begin(), log.end(), "OTHERADDR refused"), log.end()) << testing::PrintToString(log);
    if (put) {
      const std::string digest = QCryptographicHash::hash(QByteArray::fromStdString(upload), QCryptographicHash::Sha256).toHex().toStdString();
      EXPECT_NE(std::find(log.begin(), log.end(), "STORED 300001 " + digest), log.end()) << testing::PrintToString(log);
    } else {
      std::string expected;
      for (int i = 0; i < 1001; ++i) expected += "the server's own bytes\r\n";
      EXPECT_TRUE(testsupport::ReadFile(local.File("down")) == expected);
    }
  }
}

// A reply code outside 100-599 is no success, however it would wrap.
TEST(FtpHostile, ReplyCodesOutsideTheirRangeFail) {
  struct TCase {
    const char *verb, *reply, *notAfter;  // notAfter: the command that a success would bring
  } cases[] = {
      {"USER", "000 Not logged in", "CMD PASS"},
      {"PASS", "4294967296 Login incorrect", "CMD TYPE"},
      {"PASS", "65536 Login incorrect", "CMD TYPE"},
      {"PASS", "99999999999999999999 Login incorrect", "CMD TYPE"},
      {"RETR", "000", nullptr},
  };
  testsupport::TempDir local;
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.reply);
    TFtpServer server({"badcode", k.verb, k.reply});
    TClient t(server.Port());
    t.c.HostFileName = "f";
    t.c.LocalFileName = local.File("got");
    EXPECT_FALSE(t.c.RunSync(&TCustomFtpClient::ReceiveAsync));
    ASSERT_TRUE(PumpUntil([&] { return !t.done.empty(); }));
    EXPECT_EQ(t.done[0].second, 500);
    EXPECT_EQ(t.c.ErrorMessage(), k.reply);
    if (k.notAfter) {
      EXPECT_FALSE(server.Logged(k.notAfter));
    }
  }
}

// What RFC 959 and RFC 1123 ask a client to take: a "120" before the banner,
// and a 227 reply in any of the forms servers write.
TEST(FtpControl, PreliminaryBannerAndPassiveRepliesWithoutParentheses) {
  TFtpServer later({"banner120"});
  TClient t(later.Port());
  EXPECT_EQ(t.Run(&TCustomFtpClient::ConnectAsync), 0) << t.c.ErrorMessage();
  EXPECT_TRUE(t.Shown("< 120 Service ready in 1 minute"));

  for (const char* form : {"227 Entering Passive Mode %s", "227 Entering Passive Mode (%s).", "227 =%s"}) {
    SCOPED_TRACE(form);
    TFtpServer server({"pasvform", form});
    TClient p(server.Port());
    p.c.DisplayFileFlag = true;
    ASSERT_EQ(p.Run(&TCustomFtpClient::DirectoryAsync), 0) << p.c.ErrorMessage();
    EXPECT_EQ(p.lines, (std::vector<std::string>{"line one", "line two"}));
  }
}

// A server that closes or is killed in the middle of a transfer is reported at
// once, with the close as the reason, not when the wait's time-out runs out.
TEST(FtpHostile, AServerThatGoesAwayMidTransferIsReportedAtOnce) {
  testsupport::TempDir local;
  testsupport::WriteFile(local.File("up"), Bytes(2000003, 5));
  for (const char* mode : {"closemid", "killmid"}) {
    for (auto request : {&TCustomFtpClient::ReceiveAsync, &TCustomFtpClient::DirectoryAsync, &TCustomFtpClient::TransmitAsync}) {
      const bool put = request == &TCustomFtpClient::TransmitAsync;
      SCOPED_TRACE(std::string(mode) + (put ? " STOR" : request == &TCustomFtpClient::ReceiveAsync ? " RETR" : " LIST"));
      TFtpServer server({mode});
      TClient t(server.Port());
      t.c.Timeout = 30;
      t.c.LocalFileName = local.File(put ? "up" : "down");
      t.c.HostFileName = "f";
      const auto start = std::chrono::steady_clock::now();
      EXPECT_FALSE(t.c.RunSync(request));
      const auto took = std::chrono::steady_clock::now() - start;
      EXPECT_EQ(t.c.ErrorMessage().rfind("426 Connection closed by the server", 0), 0u) << t.c.ErrorMessage();
      // Far below the time-out, whatever the machine's load.
      EXPECT_LT(took, std::chrono::seconds(10));
      ASSERT_TRUE(PumpUntil([&] { return !t.done.empty(); }));
      EXPECT_EQ(t.done[0].second, 426);
      EXPECT_EQ(t.c.State(), ftpReady);
    }
  }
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
      {"floodbanner", &TCustomFtpClient::ConnectAsync, 500},
      {"disorder", &TCustomFtpClient::ConnectAsync, 226},
      // The failed connect (550) or the server's 425 to the command, whichever comes first.
      {"refuseddata", &TCustomFtpClient::DirectoryAsync, 0},
      {"refuseddata", &TCustomFtpClient::TransmitAsync, 0},
      {"badpasv", &TCustomFtpClient::DirectoryAsync, 550},
      {"badpasv", &TCustomFtpClient::TransmitAsync, 550},
  };
  testsupport::TempDir local;
  testsupport::WriteFile(local.File("up"), Bytes(200000, 5));
  // The servers start together; the cases then run one after the other.
  std::vector<std::unique_ptr<TFtpServer>> servers;
  for (const TCase& k : cases) servers.push_back(std::make_unique<TFtpServer>(std::vector<std::string>{k.mode}));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const TCase& k = cases[i];
    SCOPED_TRACE(k.mode);
    TClient t(servers[i]->Port());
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

// A reply that floods, trickles, never comes or never ends its line holds no
// request past the client's time-out, whether it answers the log-in or
// follows the data of an upload, though no wait of a synchronous call is
// there to end it.
TEST(FtpHostile, RepliesThatNeverEndFailWithinTheTimeOut) {
  constexpr int kTimeout = 2;
  testsupport::TempDir local;
  testsupport::WriteFile(local.File("up"), Bytes(300007, 3));
  using Clock = std::chrono::steady_clock;
  struct TRun {
    TRun(const char* Kind, TFtpServer& Server) : kind(Kind), server(Server), t(Server.Port()) {}
    std::string kind;
    TFtpServer& server;
    TClient t;
    Clock::duration took{};
  };
  const char* const kinds[] = {"continuation", "trickle", "silent", "noend"};
  for (const std::string when : {"USER", "STOR"}) {
    // The cases run side by side, each on its own server; the servers start together.
    std::vector<std::unique_ptr<TFtpServer>> servers;
    for (const char* kind : kinds)
      servers.push_back(std::make_unique<TFtpServer>(std::vector<std::string>{"hostile", kind, when}));
    std::vector<std::unique_ptr<TRun>> runs;
    for (size_t i = 0; i < servers.size(); ++i) {
      runs.push_back(std::make_unique<TRun>(kinds[i], *servers[i]));
      TClient& t = runs.back()->t;
      t.c.Timeout = kTimeout;
      t.c.LocalFileName = local.File("up");
      t.c.HostFileName = "f";
      if (when == "STOR") ASSERT_EQ(t.Run(&TCustomFtpClient::ConnectAsync), 0) << t.c.ErrorMessage();
    }
    const Clock::time_point start = Clock::now();
    for (auto& r : runs) {
      r->t.done.clear();
      r->t.c.OnRequestDone = [&r = *r, start](TObject*, TFtpRequest rq, uint16_t e) {
        r.t.done.push_back({rq, e});
        r.took = Clock::now() - start;
      };
      (r->t.c.*(when == "USER" ? &TCustomFtpClient::ConnectAsync : &TCustomFtpClient::PutAsync))();
    }
    PumpUntil([&] { return std::all_of(runs.begin(), runs.end(), [](auto& r) { return !r->t.done.empty(); }); },
              30000);
    for (auto& r : runs) {
      SCOPED_TRACE(r->kind + " at " + when);
      ASSERT_FALSE(r->t.done.empty()) << "the request never ended";
      EXPECT_NE(r->t.done[0].second, 0);
      // The time-out and a generous margin for a loaded machine, far below
      // what a wait restarted by every byte or line would take.
      EXPECT_LT(r->took, std::chrono::seconds(kTimeout + 3));
      const std::string expected = r->kind == "continuation" ? "500 Reply too long"
                                   : r->kind == "noend"      ? "500 Reply line too long"
                                                             : "500 Timed out waiting for the reply";
      EXPECT_EQ(r->t.c.ErrorMessage(), expected);
      if (when == "STOR") EXPECT_TRUE(r->server.Logged("STORED 300007"));
    }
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

// A synchronous request sleeps on the message loop while the server holds its
// reply: the process spends a fraction of the hold on the processor, not all of it.
TEST(FtpControl, ASynchronousRequestLeavesTheCoreIdleWhileTheServerHoldsItsReply) {
  TFtpServer server({"holdsyst"});
  const std::string release = server.ReadLine();
  ASSERT_EQ(release.rfind("RELEASE ", 0), 0u) << release;
  constexpr int kHoldMs = 2000;
  std::thread teller([&] {
    // The output is this thread's alone while the request runs.
    for (std::string line; (line = server.ReadLine(15000)) != "CMD SYST";)
      if (line.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(kHoldMs));
    WaitListening(std::atoi(release.c_str() + 8));
  });
  TClient t(server.Port());
  t.c.Timeout = 30;
  const double before = ProcessCpuSeconds();
  EXPECT_TRUE(t.c.RunSync(&TCustomFtpClient::SystemAsync)) << t.c.ErrorMessage();
  const double spent = ProcessCpuSeconds() - before;
  teller.join();
  EXPECT_EQ(t.c.LastResponse(), "215 UNIX Type: L8");
  EXPECT_LT(spent, 0.5) << "seconds of processor time over a " << kHoldMs << " ms hold";
}

TEST(FtpClient, RequestNames) {
  EXPECT_EQ(FtpRequestName(ftpNone), "None");
  EXPECT_EQ(FtpRequestName(ftpDirectoryAsync), "ftpDirectoryAsync");
  EXPECT_EQ(FtpRequestName(ftpRestartPutAsync), "RestartPutAsync");
  EXPECT_EQ(FtpRequestName(42), "");
}

}  // namespace
