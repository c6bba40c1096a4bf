/*
 * Drives the thumbnail scroll box in a host window and checks item placing, selection, scanning
 * and the limits it gives to its panels. The scan belongs to the first paint, so a test makes its
 * settings and connects its handlers first, then calls Show, which parents the box and pumps until
 * the scan has ended. After that, changes of mode, sorting or selection are read back directly,
 * through item bounds, names and title colours. Highlighting is judged by the colours of the title
 * and its font.
 */
#include "browser/thumbview.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <string>
#include <vector>

#include "browser/thumbnail.h"
#include "formats/registration.h"
#include "platform/core/paths.h"
#include "platform/gui/tests/controltestutil.h"
#include "platform/gui/window/messageloop.h"
#include "testsupport/testsupport.h"

using controltest::Host;
using testsupport::MustRun;
using testsupport::Quote;
using testsupport::TempDir;

namespace {

// The folder of seven pictures is shared by the whole suite, so tests must only read it; those
// needing other files make a TempDir of their own. The host and the view are new for each test.
class ThumbviewTest : public ::testing::Test {
protected:
  // Seven small pictures p1.bmp .. p7.bmp, made once.
  static void SetUpTestSuite() {
    RegisterImageFormats();
    seven_ = new TempDir;
    for (int i = 1; i <= 7; ++i)
      MustRun("/usr/bin/convert -size 40x30 xc:gray " + Quote(seven_->File("p" + std::to_string(i) + ".bmp")));
  }
  static void TearDownTestSuite() {
    // Paired with the new in SetUpTestSuite; the null keeps the static pointer from dangling
    // afterwards.
    delete seven_;
    seven_ = nullptr;
  }

  // Shows the box on Folder; its first paint scans it.
  void Show(const std::string& Folder) {
    // Connected before the box gets its parent, since that leads to the paint that scans. The
    // counter is not reset here, so a second Show in the same test would not wait for its own
    // scan.
    view.OnStopScanning = [this](TObject*) { ++scans; };
    view.SetDirectory(Folder);
    view.SetParentWidget(&host.widget);
    ASSERT_TRUE(controltest::PumpUntil([this] { return scans > 0; }));
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < view.Count(); ++i) names.push_back(ExtractFileName(view.Items(i)->Filename()));
    return names;
  }
  // Lit and Plain both test background and font colour and are not opposites: an item whose title
  // colour was set by a handler is neither.
  bool Lit(int Index) const {
    TThumbNail* item = view.Items(Index);
    return item->TitleColor() == clHighlight && item->TitleFont().Color() == clHighlightText;
  }
  bool Plain(int Index) const {
    TThumbNail* item = view.Items(Index);
    return item->TitleColor() == clBtnFace && item->TitleFont().Color() == clWindowText;
  }
  // A left click on an item's picture, as the user gives it.
  void ClickItem(int Index, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    // The click goes to the image's own widget, a child of the panel, so it also tests that the
    // image passes clicks on. The position is relative to that widget.
    QWidget& target = *view.Items(Index)->Image().Widget();
    const QPoint middle(target.width() / 2, target.height() / 2);
    Host::Pause();
    host.Mouse(target, QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton, Modifiers);
    host.Mouse(target, QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton, Modifiers);
    // Handles whatever the click has queued before the test reads the selection.
    ProcessPendingMessages();
  }

  static TempDir* seven_;
  // Declared before the view, so it is destroyed after it and the parent widget is still there
  // when the view goes.
  Host host{640, 520};
  TThumbview view{nullptr};
  int scans = 0;
};
TempDir* ThumbviewTest::seven_ = nullptr;

TEST_F(ThumbviewTest, CreatedWithThePublishedDefaults) {
  EXPECT_EQ(view.BoundsRect(), (TRect{0, 0, 600, 480}));
  EXPECT_TRUE(view.HorzScrollBar().Tracking());
  EXPECT_TRUE(view.VertScrollBar().Tracking());
  EXPECT_EQ(view.MaxWidth(), 200);
  EXPECT_EQ(view.MaxHeight(), 200);
  EXPECT_EQ(view.Size(), 100);
  EXPECT_EQ(view.ScrollMode(), SMHorizontal);
  EXPECT_EQ(view.AlignView(), VTNormal);
  EXPECT_TRUE(view.Sorted());
  EXPECT_TRUE(view.AutoScrolling);
  EXPECT_EQ(view.ThumbGap(), 4);
  // -1 means no selection; 0 would already name the first item.
  EXPECT_EQ(view.Selected(), -1);
  EXPECT_EQ(view.SelectedFile(), "");
  EXPECT_EQ(view.Count(), 0);
}

TEST_F(ThumbviewTest, ItemsArePlacedInLinesByMode) {
  // A size in percent of the 200 pixel maximum, so items are 100 wide and, with the gap of 4,
  // start 104 apart.
  view.SetSize(50);
  Show(seven_->Path());
  ASSERT_EQ(view.Count(), 7);
  EXPECT_EQ(view.ItemWidth(), 100);
  // Items 5 and 6 (from 1) of seven, 100x100 with gaps of 4 in a 600x480 box.
  struct Case {
    Tscrollmode mode;
    Tviewtype align;
    int perLine;
    TPoint fifth, sixth;
  } cases[] = {
      // (600 - 20) div 104 = 5 to a row: the sixth starts row 2.
      {SMVertical, VTNormal, 5, {420, 4}, {4, 108}},
      // (480 - 20) div 104 = 4 to a column: the fifth starts column 2.
      {SMHorizontal, VTNormal, 4, {108, 4}, {108, 108}},
      // The 524 pixels of a row in the middle of 580.
      {SMVertical, VTCenter, 5, {448, 4}, {32, 108}},
      // 80 pixels spread as six gaps of 13.
      {SMVertical, VTFitToScreen, 5, {465, 4}, {13, 108}},
  };
  // The box is already shown and nothing is pumped between the setters and the checks, so the
  // setters themselves must place the items again. In the plain vertical case the fifth item
  // starts at 4 + 4 * 104 = 420; in the fitted one at 13 + 4 * 113 = 465.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << "/" << c.align);
    view.SetScrollMode(c.mode);
    view.SetAlignView(c.align);
    EXPECT_EQ(view.ItemsPerLine(), c.perLine);
    EXPECT_EQ(view.Items(4)->BoundsRect(), Bounds(c.fifth.X, c.fifth.Y, 100, 100));
    EXPECT_EQ(view.Items(5)->BoundsRect(), Bounds(c.sixth.X, c.sixth.Y, 100, 100));
    // The right edge is exclusive: offset 99 is the last column of a 100 pixel item, and offset
    // 100 is already in the gap.
    EXPECT_EQ(view.ItemAt(c.sixth.X + 99, c.sixth.Y), 5);
    EXPECT_EQ(view.ItemAt(c.sixth.X + 100, c.sixth.Y + 50), -1) << "the gap after it";
  }
  // Every mode leaves a margin of at least 4 pixels before the first item, so this point hits
  // nothing.
  EXPECT_EQ(view.ItemAt(2, 2), -1);
}

TEST_F(ThumbviewTest, ClicksSelectWithCtrlAndShift) {
  view.SetSize(50);
  view.SetScrollMode(SMVertical);
  Show(seven_->Path());
  ASSERT_EQ(view.Count(), 7);
  EXPECT_EQ(view.Selected(), 0) << "the scan selects the first";
  EXPECT_TRUE(Lit(0));

  ClickItem(1);
  EXPECT_EQ(view.Selected(), 1);
  EXPECT_TRUE(Lit(1));
  EXPECT_TRUE(Plain(0));
  // The title paints in the highlight.
  const QImage title = controltest::Grab(*view.Items(1));
  EXPECT_EQ(title.pixel(10, 7), controltest::Rgb(clHighlight));

  // Shift selects the range from the last plain click, item 1, to the clicked item, so 1 to 4 are
  // lit and item 0 stays plain.
  ClickItem(4, Qt::ShiftModifier);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Lit(i), i >= 1 && i <= 4) << i;

  ClickItem(6, Qt::ControlModifier);
  EXPECT_TRUE(Lit(6));
  ClickItem(6, Qt::ControlModifier);
  EXPECT_TRUE(Plain(6)) << "a second Ctrl-click takes the highlight off";
  EXPECT_TRUE(Lit(2)) << "and leaves the others";

  // The owner's flag selects as the key does.
  view.CtrlDown = true;
  ClickItem(5);
  EXPECT_TRUE(Lit(5));
  EXPECT_TRUE(Lit(3));
  // Cleared before the last click: with the flag still set, clicking item 3, which is lit, would
  // take its highlight off instead of selecting it alone.
  view.CtrlDown = false;

  ClickItem(3);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Lit(i), i == 3) << i;
  // Checked separately because an item could have lost only one of its two highlight colours and
  // would then be neither lit nor plain.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Plain(i), i != 3) << i;
  EXPECT_EQ(view.SelectedFile(), view.Items(3)->Filename());
}

TEST_F(ThumbviewTest, SelectionScrollsTheItemIntoView) {
  view.SetScrollMode(SMVertical);
  Show(seven_->Path());
  // 200x200 items two to a row: the seventh is in row 4, below the box.
  ASSERT_EQ(view.ItemsPerLine(), 2);
  // Index 6 is in the fourth row, which starts at 4 + 3 * 204 = 616, beyond the box height of 480,
  // so selecting it has to scroll.
  view.SetSelected(6);
  EXPECT_GT(view.VertScrollBar().Position(), 0);
  // Item bounds move with the scrolling, so they can be compared with the client area directly,
  // and ItemAt takes the same coordinates.
  const TRect item = view.Items(6)->BoundsRect();
  EXPECT_GE(item.Top, 0);
  EXPECT_LE(item.Bottom, view.ClientHeight());
  EXPECT_EQ(view.ItemAt(item.Left + 10, item.Top + 10), 6) << "picked from the scrolled position";
}

TEST_F(ThumbviewTest, ScanReportsAndStopsWhenAsked) {
  // Neither a real maximum nor the -1 an empty list might suggest, so the 6 expected below must
  // come from the handler.
  int max = -2;
  std::vector<int> positions;
  view.OnStartScanning = [&](TObject*, int Max) { max = Max; };
  view.OnScanProgress = [&](TObject*, int Position, bool& Break) {
    positions.push_back(Position);
    // Progress is reported before the item at that position is added, so breaking off at 3 leaves
    // the items 0, 1 and 2.
    Break = Position == 3;
  };
  Show(seven_->Path());
  EXPECT_EQ(max, 6);
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(view.Count(), 3);
  // A scan that is broken off still reports its end, which Show waits for, and still selects the
  // first item.
  EXPECT_EQ(scans, 1);
  EXPECT_EQ(view.Selected(), 0);
}

TEST_F(ThumbviewTest, OnlyTheSixMasksAreShownInTheirOrder) {
  TempDir folder;
  for (const char* name : {"b.BMP", "a.jpg", "C.Gif", "d.ico", "e.png", "f.jpeg"})
    MustRun("/usr/bin/convert -size 16x16 xc:blue " + Quote(folder.File(name)));
  // Metafiles and other files by name alone.
  for (const char* name : {"g.wmf", "h.EMF", "i.txt"}) testsupport::WriteFile(folder.File(name), "not a picture");
  std::vector<std::string> titles;
  view.OnGetTitle = [&](TObject*, const std::string& FileName, TColor& Color, TFont& Font, std::string& Title) {
    // Title arrives filled with the bare file name; the handler may replace it, the colour and the
    // font through the references.
    titles.push_back(Title);
    Title = "#" + ExtractFileName(FileName);
    Color = clYellow;
    Font.SetSize(14);
  };
  // The colours the handler gives last until the first selection.
  std::vector<TColor> colours;
  // At position p the newest item is p - 1, so position 0 has nothing to read. Positions run from
  // 0 to 5 for six files, which gives five colours; the last item has no later call. The colours
  // must be read here because the selection after the scan sets title colours anew.
  view.OnScanProgress = [&](TObject*, int Position, bool&) {
    if (Position > 0) colours.push_back(view.Items(Position - 1)->TitleColor());
  };
  Show(folder.Path());
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.jpg", "b.BMP", "C.Gif", "d.ico", "g.wmf", "h.EMF"}));
  EXPECT_EQ(titles.front(), "a.jpg");
  EXPECT_EQ(view.Items(1)->Title(), "#b.BMP");
  EXPECT_EQ(view.Items(1)->TitleFont().Size(), 14);
  EXPECT_EQ(colours, std::vector<TColor>(5, clYellow));

  // Unsorted: as the masks find them.
  view.SetSorted(false);
  // Switching sorting off scans again at once, without waiting for a paint.
  EXPECT_EQ(scans, 2);
  // Each mask matches one file here, so the list shows the order of the masks: bmp, jpg, wmf, emf,
  // ico, gif.
  EXPECT_EQ(Names(), (std::vector<std::string>{"b.BMP", "a.jpg", "g.wmf", "h.EMF", "d.ico", "C.Gif"}));
}

// Icons are drawn through their masks: the panel shows around the circle.
TEST_F(ThumbviewTest, IconsLetThePanelShowThroughTheirTransparentPixels) {
  using testsupport::CirclePicture;
  TempDir folder;
  // One icon carries an alpha channel and the other only a mask, so both kinds of transparency are
  // covered.
  testsupport::MakeCirclePicture(folder.File("a.ico"), CirclePicture::AlphaIcon);
  testsupport::MakeCirclePicture(folder.File("b.ico"), CirclePicture::MaskedIcon);
  Show(folder.Path());
  ASSERT_EQ(view.Count(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    TThumbImage& picture = view.Items(i)->Image();
    ASSERT_EQ(picture.Width(), 32) << "shown at its size";
    const QImage shown = controltest::Grab(picture);
    // The corner lies outside the circle and must show the panel's own colour, while the centre at
    // (16, 16) is painted red.
    EXPECT_EQ(shown.pixel(0, 0), controltest::Rgb(view.Items(i)->Color()));
    EXPECT_EQ(shown.pixel(16, 16), controltest::Rgb(clRed));
  }
}

TEST_F(ThumbviewTest, SelectedFileInAnotherFolderShowsThatFolder) {
  TempDir other;
  for (const char* name : {"x.bmp", "y.BMP", "z.gif"})
    MustRun("/usr/bin/convert -size 16x16 xc:red " + Quote(other.File(name)));
  Show(seven_->Path());
  ASSERT_EQ(view.Count(), 7);
  // No pumping follows, so the setter must have changed the folder, scanned it and selected the
  // file by the time it returns.
  view.SetSelectedFile(other.File("y.BMP"));
  // Both sides get a trailing slash, so the comparison does not depend on which form the box
  // stores.
  EXPECT_EQ(IncludeTrailingSlash(view.Directory()), IncludeTrailingSlash(other.Path()));
  EXPECT_EQ(Names(), (std::vector<std::string>{"x.bmp", "y.BMP", "z.gif"}));
  EXPECT_EQ(view.Selected(), 1);
  EXPECT_EQ(view.SelectedFile(), other.File("y.BMP"));
  EXPECT_TRUE(Lit(1));
  // Item 0 is what a scan selects by default; it must not stay highlighted beside the requested
  // file.
  EXPECT_TRUE(Plain(0));
}

TEST_F(ThumbviewTest, PanelsItOwnsTakeItsMaximumSize) {
  TempDir folder;
  const std::string big = folder.File("big.bmp");
  MustRun("/usr/bin/convert -size 1000x800 xc:blue " + Quote(big));
  view.SetMaxWidth(100);
  view.SetMaxHeight(80);
  // Naming the box as owner is what gives the panel its limits; it is not one of the scanned items
  // and has no parent widget.
  auto* owned = new TThumbNail(&view);
  EXPECT_EQ(owned->BoundsRect(), (TRect{10, 10, 110, 90}));
  // The panel is made larger than the limits on purpose: the picture still comes out at 100x80, 10
  // percent of 1000x800, so the box's maximum decides and not the panel's size.
  owned->SetBounds(0, 0, 300, 300);
  owned->SetFilename(big);
  EXPECT_TRUE(owned->Image().Modified());
  EXPECT_EQ(owned->Image().Picture().Width(), 100);
  EXPECT_EQ(owned->Image().Picture().Height(), 80);

  // A panel of no box keeps a picture of its own size.
  TThumbNail alone(nullptr);
  alone.SetBounds(0, 0, 300, 300);
  alone.SetFilename(big);
  EXPECT_EQ(alone.Image().Picture().Width(), 300);
}

}  // namespace
