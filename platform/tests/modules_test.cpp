// Modules by name: built-in export tables and shared modules of the program
// folder, with the errors callers report.

#include <gtest/gtest.h>

#include "platform/core/modules.h"
#include "testsupport/testsupport.h"

namespace {

int Answer() { return 42; }

TEST(Modules, BuiltInModulesAnswerFromTheirExportTable) {
  RegisterBuiltinModule("answers.dll", {{"Answer", ModuleProc(&Answer)}});
  // Module names ignore case, unlike the entry points below.
  const HMODULE m = LoadLibrary("ANSWERS.DLL");
  ASSERT_NE(m, 0u);
  // The table holds untyped pointers, so the caller must cast back to the function's real type.
  auto answer = reinterpret_cast<int (*)()>(GetProcAddress(m, "Answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(GetProcAddress(m, "answer"), nullptr);  // entry points keep their case
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_FALSE(FreeLibrary(m + 1000));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Modules, OtherNamesAreSharedModulesOfTheProgramFolder) {
  // The file name is lowercased and `.dll` becomes `.so`, but the folder part keeps its case.
  EXPECT_EQ(ModuleFileName("ZIPENGINE.DLL"), "zipengine.so");
  EXPECT_EQ(ModuleFileName("/opt/Tools/Engine.Dll"), "/opt/Tools/engine.so");
  EXPECT_EQ(ModuleFileName("plain.so"), "plain.so");

  testsupport::TempDir dir;
  // Bare module names are now looked up in the temporary folder.
  testsupport::ScopedEnv program("LUMORA_PROGRAM_DIR", dir.Path().c_str());
  EXPECT_EQ(LoadLibrary("missing.dll"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_NE(ModuleLoadError().find(dir.File("missing.so")), std::string::npos);

  // A file that exists but cannot be loaded gives the same code as a missing one, so
  // ModuleLoadError has to supply the details.
  testsupport::WriteFile(dir.File("broken.so"), "not a shared object");
  EXPECT_EQ(LoadLibrary("broken.dll"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_FALSE(ModuleLoadError().empty());
}

}  // namespace
