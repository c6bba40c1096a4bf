// Files replaced through a temporary file beside them (INI files, the
// registry hive) where the name or the path is as long as the system allows.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/inifiles.h"
#include "platform/core/registry.h"
#include "testsupport/longpaths.h"
#include "testsupport/testsupport.h"

using testsupport::MakeFolderNearPathMax;
using testsupport::ReadFile;
using testsupport::ScopedEnv;
using testsupport::TempDir;

namespace {

// Sorted, because the directory iterator promises no order.
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(LongNames, IniWritesReplaceFilesWhoseNameOrPathIsAtTheLimit) {
  // File systems commonly limit a name to 255 bytes, so a temporary name made by adding to such a
  // name would not fit. The cases with slack put the same strain on the whole path, down to a
  // one-byte name with no room left.
  const struct {
    size_t nameLength;
    std::optional<size_t> slack;  // bytes left below the path limit; none: a shallow folder
  } cases[] = {{255, std::nullopt}, {250, std::nullopt}, {255, 0}, {9, 0}, {9, 6}, {1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("name of " + std::to_string(c.nameLength) + " bytes, " +
                 (c.slack ? std::to_string(*c.slack) + " below the path limit" : "shallow"));
    TempDir dir;
    const std::string folder = c.slack ? MakeFolderNearPathMax(dir.Path(), c.nameLength, *c.slack) : dir.Path();
    // The length includes `.ini`: 255 gives 251 letters and the extension. A name too short for
    // that is made of `i` alone.
    const std::string name = c.nameLength > 4 ? std::string(c.nameLength - 4, 'n') + ".ini" : std::string(c.nameLength, 'i');
    const std::string file = folder + "/" + name;
    testsupport::WriteFile(file, "[S]\nOld=1\n");

    TIniFile ini(file);
    try {
      ini.WriteString("S", "New", "2");
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      // A failed case is recorded and skipped, so the others still run.
      continue;
    }
    EXPECT_EQ(ReadFile(file), "[S]\nOld=1\nNew=2\n");
    EXPECT_EQ(Listing(folder), std::vector<std::string>{name}) << "no temporary file stays behind";
  }
}

TEST(LongNames, TheHiveIsWrittenWhenItsPathIsAtTheLimit) {
  TempDir dir;
  for (size_t slack : {0, 6}) {
    SCOPED_TRACE(std::to_string(slack) + " bytes below the path limit");
    // Each round gets its own folder, so a hive from the round before cannot satisfy the checks.
    const std::string base = dir.File(std::to_string(slack));
    std::filesystem::create_directory(base);
    // The hive lies at `lumora/registry` below the configuration folder, so those 15 bytes are
    // reserved when the folder's length is chosen.
    const std::string config = MakeFolderNearPathMax(base, std::string("lumora/registry").size(), slack);
    ScopedEnv home("HOME", dir.Path().c_str()), xdgConfig("XDG_CONFIG_HOME", config.c_str()),
        xdgData("XDG_DATA_HOME", dir.File("data").c_str());
    try {
      // This object lives only inside the try block, so it is gone before the one below reads the
      // value back.
      TRegistry reg;
      reg.OpenKey("\\Software\\Long", true);
      reg.WriteString("Value", "kept");
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    TRegistry reg;
    EXPECT_TRUE(reg.OpenKeyReadOnly("\\Software\\Long"));
    EXPECT_EQ(reg.ReadString("Value"), "kept");
    // Exactly one entry shows that the temporary file was renamed or removed.
    EXPECT_EQ(Listing(config + "/lumora"), std::vector<std::string>{"registry"});
  }
}
