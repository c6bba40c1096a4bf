// The viewer's web links go to the desktop's opener; an opener that cannot
// open them (no web browser installed) is reported, not passed over.

#include <filesystem>

#include "platform/gui/controls/menus.h"
#include "viewer/tests/viewertestutil.h"

namespace {

using namespace viewertest;

TEST_F(ViewerTest, HelpOnlineOpensTheHelpPageAndShowsWhyItCannot) {
  const std::string opener = home.File("opener"), record = home.File("opener.rec");
  ScopedEnv useOpener("LUMORA_OPENER", opener.c_str());
  TfrmViewer& f = Start();
  testsupport::WriteRecordingProgram(opener, record);
  boxes.clear();
  f.miHelpOnline->Click();
  ASSERT_TRUE(testsupport::WaitForFile(record));
  EXPECT_EQ(testsupport::ReadFile(record), "https://www.tavrin-software.example/help/viewer/index.html\n");
  EXPECT_TRUE(boxes.empty());

  // The box names the page, under the program's title: with an opener that
  // finds no web browser, and with no opener at all.
  const std::string box = "Unable to open:\n\nhttps://www.tavrin-software.example/help/viewer/index.html\n\n"
                          "There is no application associated with the given filename extension.";
  testsupport::WriteFile(opener, "#!/bin/sh\nexit 3\n");
  for (bool openerThere : {true, false}) {
    if (!openerThere) std::filesystem::remove(opener);
    boxes.clear();
    f.miHelpOnline->Click();
    ASSERT_EQ(boxes.size(), 1u) << openerThere;
    EXPECT_EQ(boxes[0].Text, box);
    EXPECT_EQ(boxes[0].Caption, "Tavrin Glimra");
    EXPECT_EQ(boxes[0].Type, static_cast<UINT>(MB_ICONWARNING | MB_OK));
  }
}

}  // namespace
