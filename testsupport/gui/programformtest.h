#pragma once
// A program's main window headless: a private program folder (where
// settings.ini goes), temporary XDG, home and temporary folders, a fixed work
// area, and message boxes recorded and answered instead of shown. Pictures
// are made by ImageMagick.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "formats/registration.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/screen.h"
#include "testsupport/testsupport.h"

namespace testsupport {

template <class TMainForm>
class ProgramFormTest : public ::testing::Test {
protected:
  ProgramFormTest(const std::string& Title, const TRect& WorkArea) {
    static const bool registered = (RegisterImageFormats(), true);
    (void)registered;
    app.SetTitle(Title);
    TScreen::SetWorkAreaOverride(WorkArea);
    SetMessageBoxHook([this](const TMessageBoxCall& call) {
      boxes.push_back(call);
      return answer;
    });
  }
  ~ProgramFormTest() override {
    form.reset();
    SetMessageBoxHook(nullptr);
    TScreen::SetWorkAreaOverride(std::nullopt);
  }

  // Makes Name in Folder with `convert <Arguments> Name`.
  std::string Picture(const TempDir& Folder, const std::string& Name, const std::string& Arguments) {
    const std::string path = Folder.File(Name);
    MustRun("/usr/bin/convert " + Arguments + " " + Quote(path));
    return path;
  }
  // The same in the pictures folder.
  std::string Picture(const std::string& Name, const std::string& Arguments) {
    return Picture(pictures, Name, Arguments);
  }

  std::string LastBox() const { return boxes.empty() ? std::string() : boxes.back().Text; }

  TempDir program, home, pictures;
  ScopedEnv programDir{"LUMORA_PROGRAM_DIR", program.Path().c_str()};
  ScopedEnv homeDir{"HOME", home.Path().c_str()};
  ScopedEnv configHome{"XDG_CONFIG_HOME", (home.Path() + "/config").c_str()};
  ScopedEnv dataHome{"XDG_DATA_HOME", (home.Path() + "/data").c_str()};
  ScopedEnv cacheHome{"XDG_CACHE_HOME", (home.Path() + "/cache").c_str()};
  ScopedEnv tmpDir{"TMPDIR", home.Path().c_str()};
  TApplication app;
  std::vector<TMessageBoxCall> boxes;
  // What a recorded message box answers.
  int answer = IDOK;
  TOwnedPtr<TMainForm> form;
};

}  // namespace testsupport
