// Shortcuts: symbolic links and desktop entries read through the shell-link object.

#include <gtest/gtest.h>

#include "platform/core/applicationentry.h"
#include "platform/core/paths.h"
#include "platform/shell/desktopentry.h"
#include "platform/shell/shellerrors.h"
#include "platform/shell/shelllink.h"
#include "shelltestenv.h"

namespace {

// Open has to succeed before Path or the other getters are used, since they read from the link
// object it leaves in link_.
class ShellLink : public ShellTestEnv {
protected:
  // Loads and resolves a link; the HRESULT of the first step that fails.
  HRESULT Open(const std::string& path) {
    // Out() overwrites the pointer, so a link from an earlier Open is released first; that lets
    // one test open several links in turn.
    if (link_.p) link_.p->Release();
    link_.p = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link_.Out());
    if (FAILED(hr)) return hr;
    ComHolder<IPersistFile> file;
    hr = link_->QueryInterface(IID_IPersistFile, file.Out());
    if (SUCCEEDED(hr)) hr = file->Load(path.c_str(), 0);
    return SUCCEEDED(hr) ? link_->Resolve(0, SLR_ANY_MATCH | SLR_NO_UI) : hr;
  }
  std::string Path() {
    std::string path;
    EXPECT_EQ(link_->GetPath(path, nullptr, 0), S_OK);
    return path;
  }
  ComHolder<IShellLinkA> link_;
};

TEST_F(ShellLink, ASymbolicLinkLeadsToItsTarget) {
  // The target of rel is the bare name "a", which must be resolved against the link's own folder.
  // The 70000 bytes do not fit in 16 bits: a size cut to them would read 4464.
  Sh("mkdir -p $T/a && head -c 70000 /dev/zero > $T/a/big && ln -s a $T/rel && ln -s $T/a/big $T/abs");
  ASSERT_EQ(Open(temp_.File("rel")), S_OK);
  EXPECT_EQ(Path(), temp_.File("a"));
  ASSERT_EQ(Open(temp_.File("abs")), S_OK);
  WIN32_FIND_DATA fd;
  std::string path;
  ASSERT_EQ(link_->GetPath(path, &fd, 0), S_OK);
  EXPECT_EQ(fd.cFileName, "big");
  EXPECT_EQ(fd.nFileSizeLow, 70000u);
  PidlHolder target;
  ASSERT_EQ(link_->GetIDList(&target.pidl), S_OK);
  std::string back;
  EXPECT_TRUE(SHGetPathFromIDList(target.pidl, back));
  EXPECT_EQ(back, temp_.File("a/big"));
}

TEST_F(ShellLink, ADanglingLinkDoesNotResolve) {
  Sh("ln -s $T/nowhere $T/dangling");
  // A link whose target is missing and a link that is missing itself give the same error; an
  // existing file that is no link gives a different one.
  EXPECT_EQ(Open(temp_.File("dangling")), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(Open(temp_.File("not-there")), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  Sh("touch $T/plain");
  EXPECT_EQ(Open(temp_.File("plain")), E_FAIL) << "not a shortcut";
}

TEST_F(ShellLink, DesktopEntriesOfLinksAndApplications) {
  Sh("mkdir -p \"$T/my pics\"");
  testsupport::WriteFile(temp_.File("pics.desktop"),
                         "[Desktop Entry]\nType=Link\nURL=file://" + temp_.Path() + "/my%20pics\nComment=Pictures\n");
  // The Exec in the group [Other] comes first and must be ignored, as only [Desktop Entry] counts.
  testsupport::WriteFile(temp_.File("app.desktop"),
                         "[Other]\nExec=no\n[Desktop Entry]\nType=Application\nExec=sh -c \"echo hi\" %F\n"
                         "Path=/tmp\nIcon=shell\n");
  ASSERT_EQ(Open(temp_.File("pics.desktop")), S_OK);
  EXPECT_EQ(Path(), temp_.File("my pics"));
  std::string text;
  link_->GetDescription(text);
  EXPECT_EQ(text, "Pictures");
  ASSERT_EQ(Open(temp_.File("app.desktop")), S_OK);
  // Just the file name is compared, because the folder in which sh is found depends on the
  // machine.
  EXPECT_EQ(ExtractFileName(Path()), "sh");
  link_->GetArguments(text);
  // The field code %F is dropped, and the argument with a space is quoted again, so the text still
  // splits into two arguments.
  EXPECT_EQ(text, "-c \"echo hi\"");
  link_->GetWorkingDirectory(text);
  EXPECT_EQ(text, "/tmp");
}

TEST(DesktopEntry, ExecSplittingAndFileUrls) {
  EXPECT_EQ(ExecArguments("gimp-2.10 %U", ""), (std::vector<std::string>{"gimp-2.10"}));
  // A field code inside an argument is cut out and the rest stays, so --x=%f becomes --x=, while
  // %U standing alone above leaves no argument at all. A doubled percent sign gives one.
  EXPECT_EQ(ExecArguments("\"/opt/my app/run\" --x=%f 100%%", ""),
            (std::vector<std::string>{"/opt/my app/run", "--x=", "100%"}));
  EXPECT_EQ(PathOfFileUrl("file:///a%20b/%C3%A9"), "/a b/\xC3\xA9");
  // The host may be absent or localhost; a file URL naming another host, like a URL of another
  // scheme, gives an empty path.
  EXPECT_EQ(PathOfFileUrl("file://localhost/x"), "/x");
  EXPECT_EQ(PathOfFileUrl("file://elsewhere/x"), "");
  EXPECT_EQ(PathOfFileUrl("https://example.org/"), "");
  EXPECT_FALSE(ParseDesktopEntry("[Other]\nType=Link\n"));
}

}  // namespace
