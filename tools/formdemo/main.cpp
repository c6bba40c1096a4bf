// A main window built from the platform's forms and controls, to look at:
// menu bar, flat tool bar with drawn glyphs, a yellow banner panel with a
// lowered bevel, a panel filling the rest, and a status bar.

#include <QApplication>
#include <QMenuBar>
#include <QTimer>
#include <string>

#include "platform/graphics/bitmap.h"
#include "platform/gui/controls/extctrls.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/controls/menus.h"
#include "platform/gui/controls/statusbar.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/controls/toolbar.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/form.h"

namespace {

// Four 32 x 32 glyphs side by side on a fuchsia mask colour: a folder, a
// disk, a left and a right arrow.
void DrawGlyphs(TBitmap& strip) {
  // The cells start at x = 0, 32, 64 and 96; most coordinates below are written as a cell's start
  // plus an offset within it.
  strip.SetSize(4 * 32, 32);
  TCanvas& c = strip.Canvas();
  // The whole strip gets the mask colour first, so whatever the glyphs leave uncovered keeps it.
  c.Brush().SetColor(clFuchsia);
  c.FillRect(TRect{0, 0, 128, 32});
  c.Pen().SetColor(clBlack);
  c.Brush().SetColor(RGB(240, 200, 60));
  const TPoint folder[] = {{3, 8}, {12, 8}, {15, 11}, {28, 11}, {28, 26}, {3, 26}};
  c.Polygon(folder);
  c.Brush().SetColor(clNavy);
  // The disk is three rectangles painted over one another: navy body, silver shutter, white label.
  // Drawn later, the body would hide the other two.
  c.Rectangle(32 + 4, 4, 32 + 28, 28);
  c.Brush().SetColor(clSilver);
  c.Rectangle(32 + 9, 4, 32 + 23, 13);
  c.Brush().SetColor(clWhite);
  c.Rectangle(32 + 8, 17, 32 + 24, 28);
  c.Brush().SetColor(clGreen);
  const TPoint left[] = {{64 + 4, 16}, {64 + 16, 5}, {64 + 16, 11}, {64 + 28, 11}, {64 + 28, 21}, {64 + 16, 21}, {64 + 16, 27}};
  c.Polygon(left);
  // The left arrow mirrored about x = 96, each x becoming 192 - x: the tip at 68 moves to 124, the
  // shaft's end at 92 to 100.
  const TPoint right[] = {{124, 16}, {112, 5}, {112, 11}, {100, 11}, {100, 21}, {112, 21}, {112, 27}};
  c.Polygon(right);
}

// Adds an entry at the end of parent, so the order of calls is the order in the menu. The result
// is returned for setting a handler or a check mark, or to serve as the parent of further entries.
TMenuItem* Item(TForm& form, TMenuItem* parent, const std::string& caption, const std::string& shortCut = "") {
  auto* item = new TMenuItem(&form);
  item->SetCaption(caption);
  item->SetShortCut(TextToShortCut(shortCut));
  parent->Add(item);
  return item;
}

}  // namespace

int main(int argc, char** argv) {
  // Qt needs its application object before any widget is made, so this comes ahead of the form and
  // its controls.
  QApplication qt(argc, argv);
  TApplication app;
  app.Initialize();
  TForm* form = nullptr;
  // form is null until CreateForm fills it in through its argument; everything below relies on
  // that.
  app.CreateForm(form);
  form->SetCaption("Form demo");
  form->SetBounds(40, 30, 430, 300);

  auto* menu = new TMainMenu(form);
  TMenuItem* file = Item(*form, menu->Items(), "&File");
  Item(*form, file, "&Open...", "O");
  Item(*form, file, "Save &As...", "Ctrl+Alt+S");
  Item(*form, file, "-");
  Item(*form, file, "E&xit")->OnClick = [form](TObject*) { form->Close(); };
  TMenuItem* view = Item(*form, menu->Items(), "&View");
  Item(*form, view, "&Next File in Directory", "Space");
  Item(*form, view, "&Zoom In", "=")->SetChecked(true);
  Item(*form, menu->Items(), "&Help");
  form->SetMenu(menu);

  auto* images = new TImageList(form);
  images->SetWidth(32);
  images->SetHeight(32);
  TBitmap strip;
  DrawGlyphs(strip);
  // The colour must be the one DrawGlyphs filled the strip with, and the 32 x 32 size is set
  // before the strip is added. Image indexes 0 to 3 then stand for its cells from left to right.
  images->AddMasked(strip, clFuchsia);

  auto* bar = new TToolBar(form);
  bar->SetParent(form);
  bar->SetHeight(42);
  bar->SetFlat(true);
  bar->SetButtonWidth(39);
  bar->SetButtonHeight(38);
  bar->SetEdgeBorders(ebTop | ebBottom);
  bar->SetImages(images);
  bar->SetShowHint(true);
  // Image indexes in button order, with -1 for a separator.
  const int glyphs[] = {0, 1, -1, 2, 3};
  for (int glyph : glyphs) {
    auto* b = new TToolButton(form);
    b->SetParent(bar);
    if (glyph < 0) b->SetStyle(tbsSeparator);
    else b->SetImageIndex(glyph);
  }
  // Positions count the separator too: Buttons(1) is the disk, and Buttons(4) is the right arrow,
  // whose image index is 3.
  bar->Buttons(1)->SetEnabled(false);
  bar->Buttons(4)->SetStyle(tbsCheck);
  bar->Buttons(4)->SetDown(true);

  auto* banner = new TPanel(form);
  banner->SetParent(form);
  banner->SetAlign(alTop);
  banner->SetHeight(22);
  // 42 is the tool bar's height, so the banner starts right below it; a change to one needs the
  // other.
  banner->SetTop(42);
  banner->SetColor(clYellow);
  banner->SetBevelOuter(bvLowered);
  banner->SetCaption("Banner panel");

  auto* status = new TStatusBar(form);
  status->SetParent(form);
  status->AddPanel()->SetWidth(120);
  status->Panels(0)->SetText("640 x 480");
  status->AddPanel()->SetText("Ready");

  auto* client = new TPanel(form);
  client->SetParent(form);
  client->SetAlign(alClient);
  client->SetBevelOuter(bvNone);
  client->SetColor(clWhite);
  auto* label = new TLabel(form);
  label->SetParent(client);
  label->SetBounds(12, 12, 0, 0);
  label->SetCaption("A label on a white panel");
  label->SetTransparent(true);
  auto* button = new TButton(form);
  button->SetParent(client);
  button->SetBounds(12, 40, 75, 25);
  button->SetCaption("&Close");
  button->OnClick = [form](TObject*) { form->Close(); };
  auto* group = new TGroupBox(form);
  group->SetParent(client);
  group->SetBounds(230, 10, 180, 110);
  group->SetCaption("&Options");
  auto* check = new TCheckBox(form);
  check->SetParent(group);
  // Bounds count from the parent's corner: the group is at 230, 10 in the client panel, so this
  // box appears at 240, 32 there.
  check->SetBounds(10, 22, 150, 20);
  check->SetCaption("Show &grid");
  check->SetChecked(true);
  auto* radio = new TRadioButton(form);
  radio->SetParent(group);
  radio->SetBounds(10, 48, 150, 20);
  radio->SetCaption("&Fit to window");
  auto* edit = new TEdit(form);
  edit->SetParent(group);
  edit->SetBounds(10, 76, 150, 22);
  edit->SetText("100 %");
  auto* bevel = new TBevel(form);
  bevel->SetParent(client);
  bevel->SetBounds(12, 80, 200, 2);
  bevel->SetShape(bsTopLine);

  form->Show();
  // "--open-menu" opens the File menu, to look at it as well.
  if (argc > 1 && std::string(argv[1]) == "--open-menu")
    QTimer::singleShot(300, [form] {
      // Runs from the event loop, once app.Run has started it and the form is shown. File was
      // added first, so it is action 0; value gives a null action for an empty bar, where an index
      // would be out of range.
      if (auto* menuBar = form->Window()->findChild<QMenuBar*>()) menuBar->setActiveAction(menuBar->actions().value(0));
    });
  app.Run();
  return 0;
}
