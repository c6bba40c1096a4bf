#pragma once
// The application object of the class library over Qt's event loop. Each
// main() makes one right after the QApplication; it shows exceptions that
// reach the message-dispatch boundary, and answers the screen's resolution.

#include <exception>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/gui/window/winapi.h"

class QLocale;
class QTranslator;
class TCustomForm;

class TApplication : public TComponent {
public:
  // Becomes the global Application; there is one at a time.
  TApplication();
  ~TApplication() override;

  // The caption of the class library's message boxes; the program's name at first.
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& Value) { title_ = Value; }
  // The program file, from /proc/self/exe.
  std::string ExeName() const;

  // The calling thread becomes the main thread of the synchronise queue.
  void Initialize();
  // Runs the event loop until Terminate.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Runs the messages, timers and synchronised calls that are due, without waiting.
  void ProcessMessages();

  // What the dispatch boundary does with an exception: EAbort is silent,
  // anything else goes to ShowException.
  void HandleException(std::exception_ptr E);
  // An error box captioned with Title. As in the class library, a full stop
  // is added unless the message ends in '.' or a character below it in ASCII.
  void ShowException(const std::exception& E);
  int MessageBox(const std::string& Text, const std::string& Caption, UINT Flags = 0);
  // Takes down the tool tip on show.
  void CancelHint();

  // The hidden application window.
  HWND Handle();

  // Makes a form of class T owned by the application; the first one made
  // becomes the main form, whose closing ends the application.
  template <class T>
  void CreateForm(T*& Reference) {
    Reference = new T(this);
    if (!mainForm_) mainForm_ = Reference;
  }
  TCustomForm* MainForm() const { return mainForm_; }

private:
  friend class TCustomForm;  // forgets itself as the main form when it ends

  TCustomForm* mainForm_ = nullptr;
  std::string title_;
  bool terminated_ = false;
  HWND handle_ = 0;
};

extern TApplication* Application;

// Qt's own texts in the language of Locale, for its stock dialogs (the file
// dialogs, the standard buttons); nullptr when there are none. Initialize
// installs them for the user's locale, as the system's own dialogs would speak it.
std::unique_ptr<QTranslator> StockDialogTranslations(const QLocale& Locale);
