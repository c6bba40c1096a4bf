/*
 * Sends URI lists to widgets as Qt drag events and checks what comes out as a WM_DROPFILES
 * message. DropOnto delivers the enter and the drop at once, but the message is posted, so a test
 * must pump the loop before TDropForm has recorded anything. A drop is accepted only between
 * DragAcceptFiles on and off. The drop handle stays readable until DragFinish, which is called by
 * WndProc or, when keep is set, by the test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <string>
#include <vector>

#include "platform/gui/system/dropfiles.h"
#include "platform/gui/tests/controltestutil.h"
#include "platform/gui/window/customcontrol.h"
#include "platform/gui/window/form.h"

using controltest::PumpUntil;

namespace {

// A form that reads every file of each drop, as a program's WM_DROPFILES handler does.
class TDropForm : public TForm {
public:
  using TForm::TForm;
  std::vector<std::vector<std::string>> drops;
  TPoint point;
  bool inClient = false;
  bool keep = false;  // leaves the last drop unfinished for the test to read
  HDROP last = 0;

protected:
  void WndProc(TMessage& Message) override {
    if (Message.Msg != WM_DROPFILES) return TForm::WndProc(Message);
    const auto drop = static_cast<HDROP>(Message.WParam);
    std::vector<std::string> names;
    // Index 0xFFFFFFFF asks for the number of files, so the names must be read before DragFinish,
    // after which that count is 0.
    for (UINT i = 0; i < DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0); ++i) names.push_back(DragQueryFileName(drop, i));
    inClient = DragQueryPoint(drop, point);
    drops.push_back(names);
    last = drop;
    if (!keep) DragFinish(drop);
  }
};

// Delivers a drag of the URI list onto Target as Qt does: enter, then drop; true when the drop was accepted.
bool DropOnto(QWidget& Target, const QByteArray& UriList, QPoint At) {
  // The events hold only a pointer to data; it can live on the stack because sendEvent returns
  // after the event is handled.
  QMimeData data;
  data.setData("text/uri-list", UriList);
  QDragEnterEvent enter(At, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Target, &enter);
  // Qt sends no drop to a widget that refused the enter, so a refusal ends the drag here.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(At), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Target, &drop);
  return drop.isAccepted();
}

// Of the eight lines four give a name. Escapes become raw bytes even when they are not UTF-8
// (%FF), a query is cut off, and a bare line feed ends a line too. The comment, the http address,
// the foreign host and the name with %00 are skipped.
TEST(DropFiles, UriListsGiveLocalFileNamesAsBytes) {
  const std::string list =
      "# a comment\r\nfile:///tmp/a%20b.jpg\r\nfile://localhost/tmp/%FF%c3%a4.png\r\nhttp://example.com/x.jpg\r\n"
      "file:/tmp/plain\nfile://elsewhere.example/tmp/remote\r\nfile:///tmp/q.jpg?x=1\r\nfile:///tmp/nul%00name\r\n";
  EXPECT_EQ(LocalFilesOfUriList(list),
            (std::vector<std::string>{"/tmp/a b.jpg", "/tmp/\xff\xc3\xa4.png", "/tmp/plain", "/tmp/q.jpg"}));
}

TEST(DropFiles, DroppedFilesReachTheWindowWithTheirWholeNames) {
  TDropForm form(nullptr);
  form.SetClientWidth(200);
  form.SetClientHeight(100);
  auto* child = new TCustomControl(&form);
  child->SetParent(&form);
  child->SetBounds(50, 20, 100, 50);
  form.Show();
  EXPECT_FALSE(DropOnto(*form.Widget(), "file:///tmp/x.jpg\r\n", QPoint(5, 5))) << "not accepted yet";

  DragAcceptFiles(form.Handle(), true);
  // 5 + 300 + 15 = 320 bytes, more than the 260 of MAX_PATH, so a fixed buffer of that size would
  // cut it.
  const std::string longName = "/tmp/" + std::string(300, 'n') + " with space.jpg";
  ASSERT_TRUE(DropOnto(*child->Widget(), QByteArray::fromStdString("file://" + longName + "\r\nfile:///tmp/%FF.png\r\n"),
                       QPoint(10, 10)))
      << "a drop on a control lands on the window that accepts files";
  EXPECT_TRUE(form.drops.empty()) << "the message is posted";
  PumpUntil([&] { return !form.drops.empty(); });
  ASSERT_EQ(form.drops.size(), 1u);
  EXPECT_EQ(form.drops[0], (std::vector<std::string>{longName, "/tmp/\xff.png"}));

  EXPECT_FALSE(DropOnto(*form.Widget(), "http://example.com/a.jpg\r\n", QPoint(5, 5))) << "no local file";
  DragAcceptFiles(form.Handle(), false);
  EXPECT_FALSE(DropOnto(*form.Widget(), "file:///tmp/x.jpg\r\n", QPoint(5, 5)));
}

TEST(DropFiles, QueryCutsNamesOnlyToTheBufferGivenAndTellsThePoint) {
  TDropForm form(nullptr);
  form.SetClientWidth(200);
  form.SetClientHeight(100);
  form.Show();
  // Must be set before the drop, or WndProc finishes the handle that the queries below read.
  form.keep = true;
  DragAcceptFiles(form.Handle(), true);
  ASSERT_TRUE(DropOnto(*form.Widget(), "file:///tmp/abcdef\r\n", QPoint(30, 40)));
  PumpUntil([&] { return form.last != 0; });
  EXPECT_TRUE(form.inClient);
  EXPECT_EQ(form.point, (TPoint{30, 40}));

  // Filled with x so that the terminator written by the cut query shows.
  char buffer[8] = "xxxxxxx";
  EXPECT_EQ(DragQueryFile(form.last, 0, nullptr, 0), 11u);
  // "/tmp/abcdef" has 11 bytes; a buffer of 4 takes 3 of them and the terminating zero, and the
  // result counts only the 3.
  EXPECT_EQ(DragQueryFile(form.last, 0, buffer, 4), 3u);
  EXPECT_STREQ(buffer, "/tm");
  EXPECT_EQ(DragQueryFile(form.last, 1, buffer, sizeof buffer), 0u);
  DragFinish(form.last);
  EXPECT_EQ(DragQueryFile(form.last, 0xFFFFFFFF, nullptr, 0), 0u);
  EXPECT_EQ(DragQueryFileName(form.last, 0), "");
}

}  // namespace
