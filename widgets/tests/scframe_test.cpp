// The framed panels: the edges of each frame style, the group frame's top
// line, a group's inset for aligned children, and its children following
// its font and its Enabled.

#include "widgets/scframe.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "platform/core/classregistry.h"
#include "platform/gui/controls/extctrls.h"
#include "platform/gui/tests/controltestutil.h"
#include "platform/gui/window/form.h"

namespace {

// A yellow panel without a bevel lies behind the frame, so whatever the frame leaves unpainted is
// easy to tell from its own colours. The order of the members matters: the host is made first and
// destroyed last, and the frame needs the panel as its owner.
struct ShownFrame {
  ShownFrame() {
    panel.SetColor(clYellow);
    panel.SetBevelOuter(bvNone);
    panel.SetBounds(0, 0, 200, 100);
    panel.SetParentWidget(&host.widget);
    frame->SetParent(&panel);
    frame->SetBounds(10, 10, 64, 48);
    frame->SetColor(clBtnFace);
  }
  // Grabs the frame's area from the panel, not from the frame, so the parent shows through where
  // nothing was painted. Pixel (0, 0) of the result is the frame's top-left corner.
  QImage Pixels() {
    controltest::PumpFor(10);
    return panel.Widget()->grab(frame->Widget()->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
  }
  controltest::Host host{300, 200};
  TPanel panel{nullptr};
  TScFrame* frame = new TScFrame(&panel);
};

TEST(ScFrame, EachStyleDrawsItsEdges) {
  ShownFrame s;
  EXPECT_EQ(s.frame->FrameStyle(), ptfsLowered);
  struct Pixel {
    int x, y;
    TColor color;
  };
  // Coordinates are the frame's own. It is 64 by 48, so (63, 47) is the bottom-right corner and
  // (62, 46) lies one pixel further in. For the lowered style the corners (63, 0) and (0, 47) take
  // the highlight, so the right and bottom edges win there.
  const struct {
    TScFrameStyle style;
    std::vector<Pixel> pixels;
  } cases[] = {
      {ptfsLowered, {{0, 0, clBtnShadow}, {1, 1, cl3DDkShadow}, {62, 46, clBtnFace}, {63, 47, clBtnHighlight},
                     {63, 0, clBtnHighlight}, {0, 47, clBtnHighlight}}},
      {ptfsRaised, {{0, 0, clBtnHighlight}, {1, 1, clBtnFace}, {62, 46, clBtnShadow}, {63, 47, cl3DDkShadow}}},
      {ptfsDint, {{0, 0, clBtnShadow}, {63, 47, clBtnHighlight}, {1, 1, clBtnFace}}},
      {ptfsBump, {{0, 0, clBtnHighlight}, {63, 47, clBtnShadow}}},
      {ptfsSingle, {{0, 0, clWindowFrame}, {63, 47, clWindowFrame}, {1, 1, clBtnFace}}},
      {ptfsHorzLine, {{30, 0, clBtnShadow}, {30, 1, clBtnHighlight}, {30, 47, clBtnFace}, {0, 20, clBtnFace}}},
      {ptfsHorzEdge, {{30, 0, clBtnShadow}, {30, 46, clBtnShadow}, {30, 47, clBtnHighlight}}},
      {ptfsVertLine, {{0, 20, clBtnShadow}, {1, 20, clBtnHighlight}, {63, 20, clBtnFace}}},
      {ptfsVertEdge, {{62, 20, clBtnShadow}, {63, 20, clBtnHighlight}}},
      // Without a caption the group frame starts at the very top.
      {ptfsGroup, {{30, 0, clBtnShadow}, {30, 1, clBtnHighlight}, {0, 20, clBtnShadow}, {63, 47, clBtnHighlight}}},
      {ptfsNone, {{0, 0, clBtnFace}, {63, 47, clBtnFace}}},
  };
  for (const auto& c : cases) {
    s.frame->SetFrameStyle(c.style);
    const QImage p = s.Pixels();
    for (const Pixel& px : c.pixels)
      EXPECT_EQ(p.pixel(px.x, px.y), controltest::Rgb(px.color)) << "style " << c.style << " at " << px.x << "," << px.y;
  }
  // Without default drawing only the frame is painted; the parent shows inside.
  s.frame->SetFrameStyle(ptfsDint);
  // The dint edge is one pixel deep, so (30, 20) is well inside and must show the panel's yellow.
  s.frame->SetDefaultDrawing(false);
  EXPECT_EQ(s.Pixels().pixel(30, 20), controltest::Rgb(clYellow));
}

TEST(ScFrame, TheGroupFramesTopLineRunsThroughTheCaption) {
  ShownFrame s;
  s.frame->SetFrameStyle(ptfsGroup);
  s.frame->SetCaption("Options");
  TImageDC dc;
  dc.Canvas().Font().Assign(s.frame->Font());
  // Measured with the frame's own font, so the expected rows follow whatever font is installed. A
  // height of 16 puts the shadow on row 7 and the highlight on row 8.
  const int h = dc.Canvas().TextHeight("0");
  const QImage p = s.Pixels();
  // Column 4 lies left of the caption, where the line is unbroken.
  EXPECT_EQ(p.pixel(4, h / 2 - 1), controltest::Rgb(clBtnShadow));
  EXPECT_EQ(p.pixel(4, h / 2), controltest::Rgb(clBtnHighlight));
  EXPECT_EQ(p.pixel(4, 0), controltest::Rgb(clBtnFace));
  // Behind the caption the line gives way to the background.
  EXPECT_NE(p.pixel(8, h / 2 - 1), controltest::Rgb(clBtnShadow));
  int painted = 0;
  s.frame->OnPaint = [&](TObject*, TCanvas&) { ++painted; };
  s.Pixels();
  EXPECT_EQ(painted, 0) << "a group-style frame's drawing is all of it";
  s.frame->SetFrameStyle(ptfsSingle);
  // The count is compared with zero only, since the number of repaints is not fixed.
  s.frame->Invalidate();
  s.Pixels();
  EXPECT_GT(painted, 0);
}

TEST(ScGroup, AlignedChildrenStayInsideAndFollowFontAndEnabled) {
  TForm form(nullptr);
  auto* group = new TScGroup(&form);
  group->SetParent(&form);
  group->SetBounds(0, 0, 120, 80);
  group->SetFrameStyle(ptfsLowered);
  auto* inner = new TScFrame(&form);
  inner->SetParent(group);
  inner->SetAlign(alClient);
  // The lowered edge takes 2 pixels on each side of the 120 by 80 group. The horizontal line takes
  // only the top 2 rows, and changing the style must align the child again without further calls.
  EXPECT_EQ(inner->BoundsRect(), (TRect{2, 2, 118, 78}));
  group->SetFrameStyle(ptfsHorzLine);
  EXPECT_EQ(inner->BoundsRect(), (TRect{0, 2, 120, 80}));

  form.Font().SetName("Courier New");
  EXPECT_EQ(group->Font().Name(), "Courier New");
  EXPECT_EQ(inner->Font().Name(), "Courier New") << "through the group";
  // Changing one property of the child's font cuts it loose from the parent's. The name it had
  // inherited until then stays.
  inner->Font().SetHeight(-30);
  EXPECT_FALSE(inner->ParentFont());
  form.Font().SetName("Arial");
  EXPECT_EQ(inner->Font().Name(), "Courier New") << "its own font now";

  group->SetEnabled(false);
  EXPECT_FALSE(inner->Enabled());
  group->SetEnabled(true);
  EXPECT_TRUE(inner->Enabled());
}

TEST(ScPane, IsMadeByItsClassName) {
  const TPersistentClass* paneClass = GetClass("TScPane");
  ASSERT_NE(paneClass, nullptr) << "registered when the unit starts";
  TForm form(nullptr);
  // Declared after the form, so the pane is destroyed while its owner still exists.
  std::unique_ptr<TPersistent> made = paneClass->Create(&form);
  auto* pane = dynamic_cast<TScPane*>(made.get());
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->Owner(), &form);
  EXPECT_EQ(pane->FrameStyle(), ptfsLowered);
  EXPECT_EQ(pane->MinSize(), 20);
}

}  // namespace
