#pragma once
// A program's Zip command run through the zip dialogs headless: the zip
// engine linked into the test's program folder, Save As answering SaveTo,
// the follow-up prompt answered with one of its buttons. Returns what the
// saved archive lists.

#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/dialogs/dialogs.h"
#include "testsupport/testsupport.h"
#include "widgets/flatbutton.h"
#include "zip/vqzipfiles.h"
#include "zip/zipmstr.h"
#include "zip/zippromptform.h"

inline std::vector<ZipDirEntry> RunZipCommand(const std::string& ProgramFolder, const std::string& SaveTo,
                                              TsiFlatBtn* TfrmZipPrompt::*Choice,
                                              const std::function<void()>& Command) {
  testsupport::MustRun("ln -sf " + testsupport::Quote(testsupport::BinDir() + "/zipengine.so") + " " +
                       testsupport::Quote(ProgramFolder + "/zipengine.so"));
  TOpenDialog::SetExecuteHook([SaveTo](TOpenDialog& d) {
    d.SetFileName(SaveTo);
    return true;
  });
  QTimer prompt;
  prompt.setInterval(20);
  QObject::connect(&prompt, &QTimer::timeout, [Choice] {
    if (TfrmZipPrompt* p = TVQZipFiles::RunningPrompt()) (p->*Choice)->Click();
  });
  prompt.start();
  Command();
  TOpenDialog::SetExecuteHook(nullptr);
  TZipArchiver archive(nullptr);
  archive.Unattended = true;
  archive.SetZipFilename(SaveTo);
  return archive.Entries();
}
