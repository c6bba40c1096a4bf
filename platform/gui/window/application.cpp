/*
 * Ties exception display, the screen's resolution and a hidden message window to Qt's event loop.
 * The constructor registers two global callbacks and the destructor takes them back, which matters
 * because the exception handler captures this. An exception given to that handler ends in a
 * message box owned by the hidden window, which is made on first use. Terminate leaves a flag that
 * Run checks before it enters the loop.
 */
#include "platform/gui/window/application.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QToolTip>
#include <QTranslator>
#include <unistd.h>

#include "platform/core/exceptions.h"
#include "platform/core/paths.h"
#include "platform/core/sysutils.h"
#include "platform/core/threads.h"
#include "platform/graphics/screendpi.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/messageloop.h"

TApplication* Application = nullptr;

namespace {

TScreenDpi PrimaryScreenDpi() {
  // primaryScreen() needs a QGuiApplication, so a plain QCoreApplication, or none at all, takes
  // the null path.
  QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
  if (!screen) return TScreenDpi{0, 0};  // no answer: the default applies
  return TScreenDpi{Round(screen->logicalDotsPerInchX()), Round(screen->logicalDotsPerInchY())};
}

// The message of any exception, ours or not.
std::string MessageOf(const std::exception& E) {
  if (const auto* e = dynamic_cast<const Exception*>(&E)) return e->Message();
  return E.what();
}

}  // namespace

TApplication::TApplication() : TComponent(nullptr) {
  Application = this;
  std::string exe = ExeName();
  std::string name = ExtractFileName(exe);
  // Cuts at the first dot, not the last: "tool.v2.bin" gives "tool". Without a dot the whole name
  // stays.
  title_ = name.substr(0, name.find('.'));
  SetDispatchExceptionHandler([this](std::exception_ptr e) { HandleException(e); });
  SetScreenDpiProvider(PrimaryScreenDpi);
}

TApplication::~TApplication() {
  SetScreenDpiProvider(nullptr);
  SetDispatchExceptionHandler(nullptr);
  if (handle_) DeallocateHWnd(handle_);
  if (Application == this) Application = nullptr;
}

std::string TApplication::ExeName() const {
  std::string path(256, '\0');
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return {};
    // readlink cuts a long path silently and adds no terminator, so a completely filled buffer may
    // hold only part of it. The path is accepted only when room is left over; otherwise the buffer
    // doubles, 256 to 512 and so on.
    if (static_cast<size_t>(n) < path.size()) {
      path.resize(static_cast<size_t>(n));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

void TApplication::Initialize() {
  SetMainThread();
  if (QCoreApplication::instance()) {
    if (std::unique_ptr<QTranslator> texts = StockDialogTranslations(QLocale::system())) {
      texts->setParent(QCoreApplication::instance());
      // The application object already owns the translator as its parent, so the unique_ptr gives
      // it up here to avoid a second delete.
      QCoreApplication::installTranslator(texts.release());
    }
  }
  Handle();
}

std::unique_ptr<QTranslator> StockDialogTranslations(const QLocale& Locale) {
  auto texts = std::make_unique<QTranslator>();
  if (!texts->load(Locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return nullptr;
  return texts;
}

void TApplication::Run() {
  if (!terminated_ && QCoreApplication::instance()) QCoreApplication::exec();
  terminated_ = true;
}

void TApplication::Terminate() {
  terminated_ = true;
  // quit() has no effect on a loop that has not started, hence the flag set before it.
  QCoreApplication::quit();
}

void TApplication::ProcessMessages() { ProcessPendingMessages(); }

void TApplication::HandleException(std::exception_ptr E) {
  if (!E) return;
  try {
    std::rethrow_exception(E);
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    ShowException(Exception("Unknown exception"));
  }
}

void TApplication::ShowException(const std::exception& E) {
  std::string text = MessageOf(E);
  // The cast puts the bytes of non-ASCII letters above '.', so a message ending in one gets its
  // full stop too.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  MessageBox(text, title_, MB_OK | MB_ICONSTOP);
}

void TApplication::CancelHint() { QToolTip::hideText(); }

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, UINT Flags) {
  return ::MessageBox(Handle(), Text, Caption, Flags);
}

HWND TApplication::Handle() {
  if (!handle_) handle_ = AllocateHWnd([](TMessage&) {});
  return handle_;
}
