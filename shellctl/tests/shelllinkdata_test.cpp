// Reading shortcuts into their record.

#include <gtest/gtest.h>

#include "platform/shell/shellerrors.h"
#include "platform/shell/tests/shelltestenv.h"
#include "shellctl/pidlutils.h"
#include "shellctl/shelllinkdata.h"
#include "shellctl/shellnaming.h"

namespace {

// Resolves symbolic links made on disk into a TLinkData and checks the target's path, item list
// and attributes, and what a link without a target gives.
class LinkData : public ShellTestEnv {};

TEST_F(LinkData, ASymbolicLinkIsReadWhole) {
  Sh("mkdir -p $T/a && ln -s $T/a $T/link && ln -s $T/nowhere $T/dangling");
  TLinkData data;
  data.NoUI = true;
  ASSERT_EQ(ResolveShellLink(temp_.File("link"), data, true), S_OK);
  EXPECT_EQ(data.Path, temp_.File("a"));
  EXPECT_EQ(data.ValidFields, 63);
  EXPECT_EQ(data.FindData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(PidlToPath(data.IdList), temp_.File("a"));
  // The record does not free its item list here; the caller does, once the path has been checked.
  ShellFree(data.IdList);

  TLinkData dangling;
  EXPECT_EQ(ResolveShellLink(temp_.File("dangling"), dangling, false), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  // A failed resolve must leave no field marked as valid, so that callers can rely on ValidFields.
  EXPECT_EQ(dangling.ValidFields, 0);
}

}  // namespace
