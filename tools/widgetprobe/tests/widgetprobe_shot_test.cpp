// widgetprobe shot paints every control of the small-controls set in every
// state into a PNG that pngcheck accepts, and the states a control has a
// look for come out different from its normal look.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "testsupport/testsupport.h"

namespace {

using testsupport::Quote;
using testsupport::TempDir;

const char* const kStates[] = {"normal", "hot", "pressed", "disabled", "dropped"};

struct ShotCase {
  const char* name;
  std::set<std::string> differing;  // states whose picture is not the normal one
};

TEST(WidgetprobeShot, EveryControlInEveryStateMakesAPicture) {
  if (!testsupport::RequireTool("/usr/bin/pngcheck")) return;
  TempDir t;
  testsupport::MustRun("mkdir -p " + Quote(t.File("pictures/summer")) + " " + Quote(t.File("config")));
  const std::string env = "cd " + Quote(t.File("pictures")) + " && HOME=" + Quote(t.Path()) +
                          " XDG_CONFIG_HOME=" + Quote(t.File("config")) + " XDG_DATA_HOME=" + Quote(t.File("data")) +
                          " QT_QPA_PLATFORM=offscreen ";
  const std::vector<ShotCase> cases = {
      {"TsiFlatBtn", {"hot", "pressed", "disabled"}},
      {"TKZHeadLabel", {}},
      {"TdfsSplitter", {"pressed"}},
      {"TqelEverGauge", {"hot"}},
      {"TEnhCombo", {"dropped"}},
      {"TListBoxHrz", {"pressed"}},
      {"TScImageCombo", {"dropped"}},
      {"TColorPickerButton", {"hot", "pressed", "disabled", "dropped"}},
      {"TScGroup", {"disabled"}},
      {"TScFrame", {}},
      {"TScPane", {}},
      {"TScFolderBrowseDlg", {"pressed"}},
      {"TdfsBrowseDirectoryDlg", {}},
  };
  // One widgetprobe run takes every picture: starting it costs more than a shot.
  std::string shots, files;
  for (const ShotCase& c : cases)
    for (const char* state : kStates) {
      shots += std::string(" ") + c.name + " " + state + " " + Quote(t.File(std::string(c.name) + "-" + state + ".png"));
      files += " " + Quote(t.File(std::string(c.name) + "-" + state + ".png"));
    }
  std::string log;
  ASSERT_EQ(testsupport::Run(env + Quote(testsupport::BinDir() + "/widgetprobe") + " shot" + shots, &log), 0) << log;
  EXPECT_EQ(testsupport::Run("/usr/bin/pngcheck -q" + files, &log), 0) << log;
  for (const ShotCase& c : cases) {
    const std::string normal = testsupport::ReadFile(t.File(std::string(c.name) + "-normal.png"));
    for (const std::string state : kStates) {
      SCOPED_TRACE(std::string(c.name) + " " + state);
      const std::string picture = testsupport::ReadFile(t.File(std::string(c.name) + "-" + state + ".png"));
      EXPECT_FALSE(picture.empty());
      if (c.differing.count(state)) {
        EXPECT_NE(picture, normal);
      }
    }
  }
  EXPECT_NE(testsupport::Run(env + Quote(testsupport::BinDir() + "/widgetprobe") + " shot TNoSuchControl normal " +
                             Quote(t.File("x.png")) + " 2>/dev/null"),
            0);
}

}  // namespace
