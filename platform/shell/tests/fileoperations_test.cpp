// Copying, moving, linking and deleting as a file manager does: nothing is
// overwritten unasked, a folder never goes into itself, and a move that
// fails half way leaves every file in one place or the other.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/gui/dialogs/msgbox.h"
#include "platform/shell/fileoperations.h"
#include "platform/shell/shellerrors.h"
#include "shelltestenv.h"

namespace {

// Runs file transfers and deletions on real temporary trees and checks both the result code and
// what is left on disk. Run turns short names into paths below the temporary folder and hands them
// to TransferItems. Questions to the user end in a message box hook, which records the call in
// boxes_ and takes the next reply from answers_. A test therefore queues its answers before the
// operation and looks at boxes_ afterwards. A derived fixture adds a folder on a second file
// system, where a move cannot be a plain rename.
class FileOperations : public ShellTestEnv {
protected:
  void SetUp() override {
    ShellTestEnv::SetUp();
    SetMessageBoxHook([this](const TMessageBoxCall& call) -> int {
      boxes_.push_back(call);
      // With no answer left the reply is cancel, so a question that a test did not expect stops
      // the work instead of waiting for a user.
      if (answers_.empty()) return IDCANCEL;
      const int answer = answers_.front();
      answers_.erase(answers_.begin());
      return answer;
    });
  }
  void TearDown() override {
    // The hook holds this fixture's address, so it has to go before the fixture does.
    SetMessageBoxHook(nullptr);
    ShellTestEnv::TearDown();
  }
  std::string T(const std::string& name) const { return temp_.File(name); }
  std::string Read(const std::string& name) const { return testsupport::ReadFile(T(name)); }
  // access follows links, so a dangling link counts as not existing here. Tests that care about
  // the link itself use lstat.
  bool Exists(const std::string& name) const { return access(T(name).c_str(), F_OK) == 0; }
  HRESULT Run(TFileAction action, const std::vector<std::string>& names, const std::string& to) {
    std::vector<std::string> paths;
    for (const std::string& n : names) paths.push_back(T(n));
    return TransferItems(0, action, paths, T(to));
  }

  std::vector<TMessageBoxCall> boxes_;
  std::vector<int> answers_;
};

TEST_F(FileOperations, ACopyIsWholeAndKeepsLinksModesAndTimes) {
  // A size that is no multiple of any buffer.
  Sh("mkdir -p $T/s/d/e $T/t && head -c 4000037 /dev/urandom > $T/s/d/big && printf x > $T/s/d/e/x && "
     "chmod 640 $T/s/d/e/x && touch -d 2001-02-03T04:05:06 $T/s/d/e/x && ln -s e/x $T/s/d/link && "
     "ln -s /nowhere $T/s/d/dangling && mkfifo $T/s/d/fifo");
  EXPECT_EQ(Run(TFileAction::Copy, {"s/d"}, "t"), S_OK);
  testsupport::MustRun("cmp " + testsupport::Quote(T("s/d/big")) + " " + testsupport::Quote(T("t/d/big")));
  struct stat a {}, b {};
  ASSERT_EQ(stat(T("t/d/e/x").c_str(), &b), 0);
  ASSERT_EQ(stat(T("s/d/e/x").c_str(), &a), 0);
  EXPECT_EQ(b.st_mode & 07777, 0640u);
  EXPECT_EQ(b.st_mtim.tv_sec, a.st_mtim.tv_sec);
  char target[64] = {};
  // readlink writes no terminator. The zeroed array and the size less one supply it.
  ASSERT_GT(readlink(T("t/d/link").c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "e/x") << "links stay links";
  // lstat looks at the link itself; stat would fail here, because the target does not exist.
  ASSERT_EQ(lstat(T("t/d/dangling").c_str(), &b), 0);
  EXPECT_TRUE(S_ISLNK(b.st_mode));
  ASSERT_EQ(lstat(T("t/d/fifo").c_str(), &b), 0);
  EXPECT_TRUE(S_ISFIFO(b.st_mode));
  EXPECT_TRUE(Read("s/d/e/x") == "x" && boxes_.empty());
  std::string leftovers;
  // find prints nothing when no working file of the copy has stayed behind.
  testsupport::Run("find " + testsupport::Quote(T("t")) + " -name '.lumora-copy-*'", &leftovers);
  EXPECT_EQ(leftovers, "");
}

TEST_F(FileOperations, CopiesIntoTheirOwnFolderGetCopyNamesAndMovesThereDoNothing) {
  Sh("mkdir -p $T/s/d && printf a > $T/s/a.jpg && printf h > $T/s/.hidden && printf n > $T/s/noext");
  // The copy mark goes before the extension, but at the end for a folder, for a name without a dot
  // and for .hidden, whose leading dot starts no extension. The second copy of a.jpg finds "a
  // (copy).jpg" taken and becomes "a (copy 2).jpg".
  EXPECT_EQ(Run(TFileAction::Copy, {"s/a.jpg", "s/d", "s/.hidden", "s/noext"}, "s"), S_OK);
  EXPECT_EQ(Run(TFileAction::Copy, {"s/a.jpg"}, "s"), S_OK);
  EXPECT_EQ(Read("s/a (copy).jpg"), "a");
  EXPECT_EQ(Read("s/a (copy 2).jpg"), "a");
  EXPECT_TRUE(Exists("s/d (copy)"));
  EXPECT_EQ(Read("s/.hidden (copy)"), "h");
  EXPECT_EQ(Read("s/noext (copy)"), "n");
  // Moving an item to where it already is succeeds without a question and without a new name.
  EXPECT_EQ(Run(TFileAction::Move, {"s/a.jpg"}, "s"), S_OK);
  EXPECT_EQ(Read("s/a.jpg"), "a");
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(FileOperations, AFolderNeverGoesIntoItself) {
  // via points to d, so s/via/inner is the same folder as s/d/inner although the text of the path
  // does not show it.
  Sh("mkdir -p $T/s/d/inner && printf k > $T/s/d/k && ln -s d $T/s/via");
  for (TFileAction action : {TFileAction::Move, TFileAction::Copy}) {
    boxes_.clear();
    EXPECT_EQ(Run(action, {"s/d"}, "s/d/inner"), HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(Run(action, {"s/d"}, "s/d"), HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(Run(action, {"s/d"}, "s/via/inner"), HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER)) << "through a link";
    // One box for each of the three refusals above. boxes_ is cleared per action, so the count
    // holds for both rounds.
    ASSERT_EQ(boxes_.size(), 3u);
    EXPECT_NE(boxes_[0].Text.find("'d'"), std::string::npos) << boxes_[0].Text;
  }
  EXPECT_EQ(Read("s/d/k"), "k");
  EXPECT_FALSE(Exists("s/d/inner/d"));
}

TEST_F(FileOperations, ATakenNameIsReplacedOnlyWhenTheUserSaysSo) {
  struct Case {
    std::vector<int> answers;
    HRESULT result;
    const char *a, *b;  // the target's files afterwards
  };
  // Items are asked about in the order given, a before b. A no skips that file and turns the
  // result into S_FALSE, even if the other was copied. The yes to all case queues one answer only:
  // a second question would get IDCANCEL and spoil the result. Cancel ends with an error and
  // leaves both targets as they were.
  const Case cases[] = {
      {{IDNO, IDNO}, S_FALSE, "old a", "old b"},
      {{IDYES, IDNO}, S_FALSE, "new a", "old b"},
      {{IDYESTOALL}, S_OK, "new a", "new b"},
      {{IDCANCEL}, HRESULT_FROM_WIN32(ERROR_CANCELLED), "old a", "old b"},
  };
  for (const Case& c : cases) {
    // Both folders are rebuilt for each case, since an earlier one may have replaced the targets.
    Sh("rm -rf $T/s $T/t && mkdir -p $T/s $T/t && printf 'new a' > $T/s/a && printf 'new b' > $T/s/b && "
       "printf 'old a' > $T/t/a && printf 'old b' > $T/t/b");
    answers_ = c.answers;
    boxes_.clear();
    EXPECT_EQ(Run(TFileAction::Copy, {"s/a", "s/b"}, "t"), c.result) << c.answers.size();
    EXPECT_EQ(Read("t/a"), c.a);
    EXPECT_EQ(Read("t/b"), c.b);
    // The low four bits of the type hold the set of buttons; icon and default button lie above
    // them.
    EXPECT_EQ(boxes_[0].Type & 0xF, MB_YESALLNOCANCEL);
    EXPECT_NE(boxes_[0].Text.find("'a'"), std::string::npos);
  }
}

TEST_F(FileOperations, AFileNeverReplacesAFolderNorAFolderAFile) {
  Sh("mkdir -p $T/s/x $T/t/y && printf f > $T/s/y && printf f > $T/t/x");
  // x is a folder meeting a file and y a file meeting a folder. Two boxes show that y is still
  // tried after x was refused.
  EXPECT_EQ(Run(TFileAction::Move, {"s/x", "s/y"}, "t"), HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(boxes_.size(), 2u);
  EXPECT_TRUE(Exists("s/x") && Exists("s/y"));
  EXPECT_EQ(Read("t/x"), "f");
}

TEST_F(FileOperations, FoldersMergeWhenTheUserSaysSo) {
  Sh("mkdir -p $T/s/d/sub $T/t/d/sub && printf n > $T/s/d/sub/same && printf o > $T/t/d/sub/same && "
     "printf k > $T/t/d/keep && printf m > $T/s/d/more");
  // Three names clash: d, sub and same. Two answers are enough, so the inner folder merges without
  // its own question; a third one would have been answered with cancel.
  answers_ = {IDYES, IDYES};
  EXPECT_EQ(Run(TFileAction::Move, {"s/d"}, "t"), S_OK);
  EXPECT_EQ(Read("t/d/sub/same"), "n");
  EXPECT_EQ(Read("t/d/keep"), "k");
  EXPECT_EQ(Read("t/d/more"), "m");
  EXPECT_FALSE(Exists("s/d")) << "an emptied source folder goes";
}

TEST_F(FileOperations, LinksGetFreeNames) {
  Sh("mkdir -p $T/s $T/t && printf a > $T/s/a && printf x > $T/t/a");
  // The first link takes "Link to a" and the next one "(2)". In t the file named a is no obstacle,
  // because the link has a different name.
  EXPECT_EQ(Run(TFileAction::Link, {"s/a"}, "s"), S_OK);
  EXPECT_EQ(Run(TFileAction::Link, {"s/a"}, "s"), S_OK);
  EXPECT_EQ(Run(TFileAction::Link, {"s/a"}, "t"), S_OK);
  for (const char* link : {"s/Link to a", "s/Link to a (2)", "t/Link to a"}) EXPECT_EQ(Read(link), "a") << link;
  EXPECT_EQ(Read("t/a"), "x");
}

// Across file systems a move is a copy and a removal, item by item.
class FileOperationsAcross : public FileOperations {
protected:
  void SetUp() override {
    FileOperations::SetUp();
    struct stat shm {}, tmp {};
    // Equal device numbers mean one file system, where the tests would not reach the copying path.
    // The skip leaves other_ empty, and TearDown still runs.
    if (stat("/dev/shm", &shm) != 0 || stat(temp_.Path().c_str(), &tmp) != 0 || shm.st_dev == tmp.st_dev ||
        access("/dev/shm", W_OK) != 0)
      GTEST_SKIP() << "no second writable file system at /dev/shm";
    // mkdtemp writes the chosen name into this array, so it cannot be a string constant.
    char pattern[] = "/dev/shm/lumora-ops-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    other_ = pattern;
  }
  void TearDown() override {
    // other_ is empty after a skip or a failed mkdtemp, and then there is nothing to remove.
    if (!other_.empty()) testsupport::Run("rm -rf " + testsupport::Quote(other_));
    FileOperations::TearDown();
  }
  std::string other_;
};

TEST_F(FileOperationsAcross, AMoveCopiesThenRemoves) {
  // ref is a second copy of f, taken beforehand because the source is gone once the move has
  // worked.
  Sh("mkdir -p $T/s/d/e && head -c 1000003 /dev/urandom > $T/s/d/e/f && ln -s e $T/s/d/l && cp $T/s/d/e/f $T/ref");
  EXPECT_EQ(TransferItems(0, TFileAction::Move, {T("s/d")}, other_), S_OK);
  EXPECT_FALSE(Exists("s/d"));
  testsupport::MustRun("cmp " + testsupport::Quote(T("ref")) + " " + testsupport::Quote(other_ + "/d/e/f"));
  struct stat st {};
  ASSERT_EQ(lstat((other_ + "/d/l").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(FileOperationsAcross, AMoveThatFailsHalfWayLosesNothing) {
  // The target refuses one entry half way: a folder where the source has a file.
  Sh("mkdir -p $T/s/d && printf 1 > $T/s/d/a && printf 2 > $T/s/d/b && printf 3 > $T/s/d/c");
  testsupport::MustRun("mkdir -p " + testsupport::Quote(other_ + "/d/b"));
  // The single yes lets the two d folders merge. The clash at b is a file against a folder, which
  // ends in an error whatever the reply.
  answers_ = {IDYES};
  EXPECT_EQ(TransferItems(0, TFileAction::Move, {T("s/d")}, other_), HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS));
  for (const char* name : {"a", "b", "c"}) {
    const bool here = Exists(std::string("s/d/") + name);
    const bool there = access((other_ + "/d/" + name).c_str(), F_OK) == 0;
    // Either place will do, and both at once as well. Only a name found in neither is a loss.
    EXPECT_TRUE(here || there) << name << " is lost";
  }
  EXPECT_EQ(Read("s/d/b"), "2") << "the refused file stays";
  EXPECT_EQ(testsupport::ReadFile(other_ + "/d/a"), "1");
}

TEST_F(FileOperations, DeletingForGoodAndWithoutATrash) {
  // The link to /etc lies inside the folder to be deleted, so following it would reach outside the
  // temporary tree.
  Sh("mkdir -p $T/s/d/e && printf x > $T/s/d/e/x && ln -s /etc $T/s/d/etc && printf y > $T/s/y");
  // The last argument chooses between deleting for good (true) and moving to the trash (false). No
  // answers are queued for either call.
  EXPECT_EQ(DeleteItems(0, {T("s/d")}, true), S_OK);
  EXPECT_FALSE(Exists("s/d"));
  EXPECT_TRUE(access("/etc/hostname", F_OK) == 0 || access("/etc", F_OK) == 0) << "links are not followed";
  EXPECT_EQ(DeleteItems(0, {T("s/y")}, false), S_OK);
  EXPECT_EQ(testsupport::ReadFile(T("data/Trash/files/y")), "y");
  // What lies in the trash already is deleted for good only when the user agrees.
  answers_ = {IDNO};
  // A no gives S_FALSE and leaves the file; the yes further down removes it from the trash.
  EXPECT_EQ(DeleteItems(0, {T("data/Trash/files/y")}, false), S_FALSE);
  EXPECT_EQ(testsupport::ReadFile(T("data/Trash/files/y")), "y");
  answers_ = {IDYES};
  EXPECT_EQ(DeleteItems(0, {T("data/Trash/files/y")}, false), S_OK);
  EXPECT_FALSE(Exists("data/Trash/files/y"));
}

}  // namespace
