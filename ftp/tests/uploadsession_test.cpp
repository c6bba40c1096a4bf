// The upload road against pyftpdlib: types by extension, the host folder
// chosen after a 550, a refused log-in asked again, a cancel; hostile
// replies against the road's time-out.

#include "ftp/uploadsession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "ftp/profile.h"
#include "ftp/tests/ftptestserver.h"
#include "platform/gui/window/messageloop.h"

namespace {

using testsupport::ReadFile;
using testsupport::ScopedEnv;
using testsupport::TempDir;
using testsupport::WriteFile;

class UploadTest : public ::testing::Test {
protected:
  UploadTest() {
    ::mkdir(root.File("sub").c_str(), 0755);
    TProfile& p = *CurrentProfile();
    p.Clear();
    p.HostName = "127.0.0.1";
    p.Port = server.Port();
    p.Username = "u";
    p.Password = "p";
    p.Save("Loopback");
    session.SetImageExtensions({".png", ".gif", ".jpg"});
    session.OnStatus = [this](const std::string& s) { statuses.push_back(s); };
    session.OnMessage = [this](const std::string& s, UINT) { boxes.push_back(s); };
    session.OnFinished = [this](TObject*) { finished = true; };
  }
  ~UploadTest() override { CurrentProfile(1); }

  std::string File(const std::string& name, size_t size) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 7 + name.size());
    if (name.find(".htm") != std::string::npos) data = "<p>text</p>\n";
    WriteFile(local.File(name), data);
    return local.File(name);
  }
  bool Run(const std::vector<std::string>& files) {
    finished = false;
    if (!session.UploadNow(files)) return false;
    return PumpUntil([this] { return finished; }, 30000);
  }
  std::vector<std::string> Commands() {
    std::vector<std::string> out;
    for (const std::string& l : server.Log())
      if (l.rfind("CMD TYPE", 0) == 0 || l.rfind("CMD STOR", 0) == 0 || l.rfind("CMD QUIT", 0) == 0) out.push_back(l.substr(4));
    return out;
  }

  TempDir home, local, root, program;
  ScopedEnv homeDir{"HOME", home.Path().c_str()};
  ScopedEnv config{"XDG_CONFIG_HOME", home.File("config").c_str()};
  ScopedEnv data{"XDG_DATA_HOME", home.File("data").c_str()};
  ScopedEnv programDir{"LUMORA_PROGRAM_DIR", program.Path().c_str()};
  TFtpServer server{{"pyftpd", root.Path()}};
  TFtpUploadSession session{nullptr};
  std::vector<std::string> statuses, boxes;
  bool finished = false;
};

TEST_F(UploadTest, BinaryFilesGoFirstInTypeIThenTextInTypeA) {
  const std::string gif = File("anim.gif", 100003), htm = File("page.htm", 0), png = File("shot.png", 5000);
  ASSERT_TRUE(Run({htm, gif, png}));
  EXPECT_EQ(session.Outcome(), uoSucceeded);
  EXPECT_EQ(statuses.back(), "Publish to 127.0.0.1 successful!");
  EXPECT_EQ(Commands(), (std::vector<std::string>{"TYPE I", "STOR anim.gif", "STOR shot.png", "TYPE A",
                                                  "STOR page.htm", "QUIT"}));
  EXPECT_EQ(session.SentFiles(), (std::vector<std::string>{gif, png, htm}));
  EXPECT_EQ(ReadFile(root.File("anim.gif")), ReadFile(gif));
  EXPECT_EQ(ReadFile(root.File("shot.png")), ReadFile(png));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(UploadTest, TheExtensionListDecidesExceptForPictures) {
  WriteFile(program.File("binext.txt"), ".PNG\n");
  TFtpUploadSession plain(nullptr);
  EXPECT_FALSE(plain.IsBinaryFile("/x/a.gif"));  // the list names only .PNG
  EXPECT_TRUE(plain.IsBinaryFile("/x/a.PnG"));
  EXPECT_FALSE(plain.IsBinaryFile("/x/a.htm"));
  EXPECT_TRUE(session.IsBinaryFile("/x/a.gif"));  // a picture all the same
  TFtpUploadSession builtIn(nullptr);
  ::unlink(program.File("binext.txt").c_str());
  EXPECT_TRUE(builtIn.IsBinaryFile("/x/a.ZIP"));
  EXPECT_FALSE(builtIn.IsBinaryFile("/x/a.png"));
}

TEST_F(UploadTest, AMissingFolderIsListedAndTheChosenOneKept) {
  CurrentProfile()->HostDirName = "/missing";
  const std::string jpg = File("p.jpg", 3000);
  std::vector<std::string> shownAt;
  std::string listing;
  session.OnFolderListing = [&](const std::string& path, const std::string& file) {
    shownAt.push_back(path);
    listing = ReadFile(file);
    if (shownAt.size() == 1) session.ChangeFolder("sub");
    else session.OpenFolder(path);
  };
  ASSERT_TRUE(Run({jpg}));
  EXPECT_EQ(session.Outcome(), uoSucceeded);
  ASSERT_EQ(shownAt.size(), 2u);
  EXPECT_EQ(shownAt[0], "/");
  EXPECT_EQ(shownAt[1], "/sub");
  EXPECT_EQ(session.ListingFile(), program.File("ZAZoDirL.txt"));
  EXPECT_EQ(ReadFile(root.File("sub/p.jpg")), ReadFile(jpg));
  TProfile stored;
  stored.Load("Loopback");
  EXPECT_EQ(stored.HostDirName, "/sub");
}

TEST_F(UploadTest, ARefusedLogInIsAskedAgainAndTheAnswerKept) {
  CurrentProfile()->Password = "wrong";
  CurrentProfile()->Save("Loopback");
  int asked = 0;
  session.OnLoginRefused = [&](std::string& user, std::string& password) {
    ++asked;
    EXPECT_EQ(user, "u");
    password = "p";
    return true;
  };
  ASSERT_TRUE(Run({File("a.png", 10)}));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(session.Outcome(), uoSucceeded);
  TProfile stored;
  stored.Load("Loopback");
  EXPECT_EQ(stored.Password, "p");

  // Given up: nothing is sent and nothing reported as sent.
  CurrentProfile()->Password = "wrong";
  session.OnLoginRefused = [](std::string&, std::string&) { return false; };
  ASSERT_TRUE(Run({File("b.png", 10)}));
  EXPECT_EQ(session.Outcome(), uoCancelled);
  EXPECT_TRUE(session.SentFiles().empty());
}

TEST_F(UploadTest, ACancelEndsTheRoadAndOnlyConfirmedFilesCountAsSent) {
  const std::string first = File("one.png", 1000), big = File("two.png", 4000037);
  session.FtpClient->OnProgress = [&](TObject*, int, bool&) {
    if (session.FtpClient->HostFileName == "two.png" && !finished) session.Cancel();
  };
  ASSERT_TRUE(Run({first, big}));
  EXPECT_EQ(session.Outcome(), uoCancelled);
  EXPECT_EQ(statuses.back(), "Upload cancelled by the user.");
  EXPECT_EQ(session.SentFiles(), std::vector<std::string>{first});
  EXPECT_FALSE(session.Busy());
}

// A server whose reply floods, trickles, never comes or never ends its line
// ends the road within its time-out, at the log-in and after a file's data
// have gone (when progress has stopped the road's own timer). The four kinds
// run side by side, each with a session and a server of its own.
TEST_F(UploadTest, AHostileReplyEndsTheRoadWithinItsTimeOut) {
  constexpr int kTimeout = 2;
  using Clock = std::chrono::steady_clock;
  const std::string file = File("one.png", 300007);
  struct TRoad {
    TRoad(const char* Kind, const char* When) : kind(Kind), hostile({"hostile", Kind, When}) {}
    std::string kind;
    TFtpServer hostile;
    TFtpUploadSession session{nullptr};
    bool finished = false;
    Clock::time_point started;
    Clock::duration took{};
  };
  for (const char* when : {"USER", "STOR"}) {
    std::vector<std::unique_ptr<TRoad>> roads;
    for (const char* kind : {"continuation", "trickle", "silent", "noend"})
      roads.push_back(std::make_unique<TRoad>(kind, when));
    for (auto& road : roads) {
      TRoad& r = *road;
      r.session.FtpClient->Timeout = kTimeout;
      r.session.SetImageExtensions({".png"});
      r.session.OnMessage = [](const std::string&, UINT) {};  // no box over the test
      r.session.OnFinished = [&r](TObject*) {
        r.finished = true;
        r.took = Clock::now() - r.started;
      };
      // The session takes the profile's port as it starts; the clock starts
      // once its server listens.
      CurrentProfile()->Port = r.hostile.Port();
      r.started = Clock::now();
      ASSERT_TRUE(r.session.UploadNow({file})) << r.kind << " at " << when;
    }
    ASSERT_TRUE(PumpUntil([&] { return std::all_of(roads.begin(), roads.end(), [](auto& r) { return r->finished; }); },
                          30000))
        << "a road never ended at " << when;
    // What the abort of a road posted is handled while no road runs, as the
    // modal message of the program lets it be.
    ProcessPendingMessages();
    for (auto& road : roads) {
      TRoad& r = *road;
      SCOPED_TRACE(r.kind + " at " + when);
      // The time-out and a generous margin for a loaded machine.
      EXPECT_LT(r.took, std::chrono::seconds(kTimeout + 3));
      EXPECT_EQ(r.session.Outcome(), uoFailed);
      EXPECT_TRUE(r.session.SentFiles().empty());
      EXPECT_FALSE(r.session.Busy());
      if (std::string(when) == "STOR") EXPECT_TRUE(r.hostile.Logged("STORED 300007"));
    }
  }
}

}  // namespace
