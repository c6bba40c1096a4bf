// The imaging dialogs in each of their six languages: every caption shows
// whole, clear of the controls beside it, inside its window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/dialogs/iopreviews.h"
#include "imaging/dialogs/previews.h"
#include "imaging/dialogs/rasterdialogs.h"
#include "platform/gui/controls/extctrls.h"
#include "platform/gui/tests/captionfit.h"

namespace {

using controltest::CaptionFaults;
using TFaults = std::vector<std::string>;

// Both tests walk this list, build fresh dialogs for each language and expect an empty fault list.
// The preview dialogs take their captions from SetLanguage and are checked without being shown.
// The save dialog sets its captions inside Execute, so its panel is checked from a hook that then
// answers false.
constexpr TMsgLanguage kLanguages[] = {msEnglish, msItalian, msGerman, msSpanish, msFrench, msPortuguese};

TEST(DialogCaptions, ThePreviewDialogsShowEveryCaptionWholeInEveryLanguage) {
  for (TMsgLanguage language : kLanguages) {
    SCOPED_TRACE(language);
    TfPreviews previews(nullptr);
    previews.SetLanguage(language);
    EXPECT_EQ(CaptionFaults(previews), TFaults{});
    TfIOPreviews parameters(nullptr);
    parameters.SetLanguage(language);
    EXPECT_EQ(CaptionFaults(parameters), TFaults{});
  }
}

TEST(DialogCaptions, TheSaveDialogsPanelsShowTheirCaptionsWholeInEveryLanguage) {
  for (TMsgLanguage language : kLanguages) {
    SCOPED_TRACE(language);
    TSaveRasterDialog dialog(nullptr);
    dialog.MsgLanguage = language;
    // Execute has set the captions and arranged the panel by the time it reaches the base dialog,
    // where this hook runs.
    TOpenDialog::SetExecuteHook([&](TOpenDialog&) {
      EXPECT_EQ(CaptionFaults(*dialog.InfoPanel), TFaults{});
      return false;
    });
    dialog.Execute();
    // The hook is static and refers to this pass's dialog, so it is removed before that dialog
    // goes.
    TOpenDialog::SetExecuteHook(nullptr);
  }
}

}  // namespace
