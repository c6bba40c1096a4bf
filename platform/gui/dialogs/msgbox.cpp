#include "platform/gui/dialogs/msgbox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <algorithm>

namespace {

std::function<int(const TMessageBoxCall&)>& MessageBoxHook() {
  static std::function<int(const TMessageBoxCall&)> hook;
  return hook;
}

QMessageBox::Icon IconFor(UINT type) {
  switch (type & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// The platform's message box puts tab stops every eight average characters,
// and texts line columns up with tabs on that; Qt's label has wider stops.
// Each tab becomes the blanks that reach the next stop.
QString ExpandTabs(const QString& Text, const QFontMetrics& Metrics) {
  const int stop = std::max(1, 8 * Metrics.averageCharWidth()), blank = std::max(1, Metrics.horizontalAdvance(' '));
  QString out, line;
  for (const QChar c : Text) {
    if (c == '\n') {
      out += line + c;
      line.clear();
    } else if (c == '\t') {
      const int x = Metrics.horizontalAdvance(line), next = (x / stop + 1) * stop;
      line += QString(std::max(1, (next - x + blank - 1) / blank), ' ');
    } else {
      line += c;
    }
  }
  return out + line;
}

// A window manager cuts a title the box is too narrow for ("Ta... a"). The
// box is kept as wide as its caption in a bold title font, with room for
// the frame's icon and buttons beside it.
constexpr int kTitleFrameRoom = 140;

void FitCaption(QMessageBox& Box, const QString& Caption) {
  QFont font = Box.font();
  font.setBold(true);
  const int wanted = QFontMetrics(font).horizontalAdvance(Caption) + kTitleFrameRoom;
  auto* grid = qobject_cast<QGridLayout*>(Box.layout());
  if (!grid) return;
  grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                grid->columnCount());
}

}  // namespace

void SetMessageBoxHook(std::function<int(const TMessageBoxCall&)> hook) { MessageBoxHook() = std::move(hook); }

int MessageBox(HWND, const std::string& Text, const std::string& Caption, UINT Type) {
  TMessageBoxCall call{Text, Caption, Type};
  if (MessageBoxHook()) return MessageBoxHook()(call);
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return IDCANCEL;

  QMessageBox box(IconFor(Type), QString::fromStdString(Caption), QString());
  box.setText(ExpandTabs(QString::fromStdString(Text), QFontMetrics(box.font())));
  FitCaption(box, box.windowTitle());
  struct Choice {
    const char* label;
    int id;
    QMessageBox::ButtonRole role;
  };
  std::vector<Choice> choices;
  switch (Type & 0xF) {
    case MB_OKCANCEL: choices = {{"OK", IDOK, QMessageBox::AcceptRole}, {"Cancel", IDCANCEL, QMessageBox::RejectRole}}; break;
    case MB_ABORTRETRYIGNORE:
      choices = {{"&Abort", IDABORT, QMessageBox::RejectRole}, {"&Retry", IDRETRY, QMessageBox::AcceptRole},
                 {"&Ignore", IDIGNORE, QMessageBox::AcceptRole}};
      break;
    case MB_YESNOCANCEL:
      choices = {{"&Yes", IDYES, QMessageBox::YesRole}, {"&No", IDNO, QMessageBox::NoRole},
                 {"Cancel", IDCANCEL, QMessageBox::RejectRole}};
      break;
    case MB_YESALLNOCANCEL:
      choices = {{"&Yes", IDYES, QMessageBox::YesRole}, {"Yes to &All", IDYESTOALL, QMessageBox::YesRole},
                 {"&No", IDNO, QMessageBox::NoRole}, {"Cancel", IDCANCEL, QMessageBox::RejectRole}};
      break;
    case MB_YESNO: choices = {{"&Yes", IDYES, QMessageBox::YesRole}, {"&No", IDNO, QMessageBox::NoRole}}; break;
    case MB_RETRYCANCEL:
      choices = {{"&Retry", IDRETRY, QMessageBox::AcceptRole}, {"Cancel", IDCANCEL, QMessageBox::RejectRole}};
      break;
    default: choices = {{"OK", IDOK, QMessageBox::AcceptRole}}; break;
  }
  std::vector<std::pair<QAbstractButton*, int>> buttons;
  for (const auto& c : choices) buttons.emplace_back(box.addButton(QString::fromUtf8(c.label), c.role), c.id);
  size_t def = (Type & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
  box.setDefaultButton(static_cast<QPushButton*>(buttons[def].first));
  box.exec();
  for (const auto& [button, id] : buttons)
    if (box.clickedButton() == button) return id;
  // Closed with Escape or the window's close button.
  return (Type & 0xF) == MB_OK ? IDOK : ((Type & 0xF) == MB_YESNO ? IDNO : IDCANCEL);
}
