/*
 * Sets up one control at a time on a form, brings it into the requested state and turns it into a
 * picture. A stager creates the control, sends it messages or calls its setters, and returns the
 * widget; Shot passes that widget to Photograph, which adds the popups open at that moment. The
 * directory chooser is photographed from a hook instead, while its Execute is still running.
 * ShotClasses ties the names to these functions. A state for which a stager has no branch gives
 * the normal look.
 */
#include "tools/widgetprobe/shotstage.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include "platform/core/paths.h"
#include "platform/gui/controls/extctrls.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/controls/listmessages.h"
#include "platform/gui/window/cmmessages.h"
#include "platform/gui/window/form.h"
#include "platform/gui/window/messageloop.h"
#include "platform/shell/browseforfolder.h"
#include "platform/shell/sharedsystemimages.h"
#include "shellctl/browsedirectorydlg.h"
#include "shellctl/folderbrowseform.h"
#include "widgets/colorpickerbutton.h"
#include "widgets/colorpopup.h"
#include "widgets/dfssplitter.h"
#include "widgets/enhcombo.h"
#include "widgets/evergauge.h"
#include "widgets/flatbutton.h"
#include "widgets/headlabel.h"
#include "widgets/imagecombo.h"
#include "widgets/listboxhrz.h"
#include "widgets/scframe.h"

namespace {

// The form is both owner and parent, so the control outlives the stager that made it and is still
// there when Photograph runs.
template <class T>
T* Make(TForm& Form, int Left, int Top, int Width, int Height) {
  auto* control = new T(&Form);
  control->SetParent(&Form);
  control->SetBounds(Left, Top, Width, Height);
  return control;
}

// A press of the left button at a point of the control, held.
void Press(TControl& Control, int X, int Y) { Control.Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(X, Y)); }

void Disable(TControl& Control, TShotState State) {
  if (State == TShotState::Disabled) Control.SetEnabled(false);
}

// A strip of three 16 x 16 cells (up, disabled, hot) on white.
void ArrowGlyphs(TBitmap& Strip) {
  Strip.SetPixelFormat(pf24bit);
  Strip.SetSize(48, 16);
  TCanvas& c = Strip.Canvas();
  c.Brush().SetColor(clWhite);
  c.FillRect(TRect{0, 0, 48, 16});
  const TColor colours[] = {clNavy, clGray, clBlue};
  for (int i = 0; i < 3; ++i) {
    c.Brush().SetColor(colours[i]);
    c.Pen().SetColor(colours[i]);
    const TPoint arrow[] = {{i * 16 + 3, 3}, {i * 16 + 13, 8}, {i * 16 + 3, 13}};
    c.Polygon(arrow);
  }
}

// Hot and Pressed are produced by messages, so no real mouse is needed. The press at 40, 12 falls
// inside the 90 x 28 button and is not released, so the picture shows it held down. Dropped gives
// the same picture as Pressed.
QWidget* FlatButton(TForm& Form, TShotState State) {
  auto* b = Make<TsiFlatBtn>(Form, 10, 10, 90, 28);
  b->SetCaption("&Files");
  TBitmap glyph;
  ArrowGlyphs(glyph);
  b->SetGlyph(glyph);
  if (State == TShotState::Hot) b->Perform(CM_MOUSEENTER, 0, 0);
  if (State == TShotState::Pressed || State == TShotState::Dropped) Press(*b, 40, 12);
  Disable(*b, State);
  return b->Widget();
}

QWidget* HeadLabel(TForm& Form, TShotState State) {
  auto* l = Make<TKZHeadLabel>(Form, 10, 10, 220, 24);
  l->SetAutoBounds(false);
  l->SetCaption("Contents of:");
  l->SubCaption().SetCaption("/home/pictures");
  l->SubCaption().SetColor(clWhite);
  l->Font().SetColor(clWhite);
  l->Gradient().SetStartColor(clBlue);
  l->Gradient().SetEndColor(clNavy);
  Disable(*l, State);
  return l->Widget();
}

// The pane takes the left 120 pixels and the bar starts where it ends, so the bar has a neighbour
// to close when it is minimized.
QWidget* Splitter(TForm& Form, TShotState State) {
  auto* pane = Make<TPanel>(Form, 0, 0, 120, 200);
  pane->SetAlign(alLeft);
  pane->SetCaption("pane");
  auto* bar = Make<TdfsSplitter>(Form, 120, 0, 10, 200);
  bar->SetAlign(alLeft);
  bar->SetWidth(10);
  const TRect r = bar->ButtonRect();
  // The message takes the bar's own coordinates, as ButtonRect does. A button from 0, 70 to 10,
  // 130 would be entered at 5, 100.
  if (State == TShotState::Hot) bar->Perform(WM_MOUSEMOVE, 0, PointToLParam((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  if (State == TShotState::Pressed || State == TShotState::Dropped) bar->SetMinimized(true);
  Disable(*bar, State);
  return bar->Widget();
}

QWidget* Gauge(TForm& Form, TShotState State) {
  auto* g = Make<TqelEverGauge>(Form, 10, 10, 200, 16);
  if (State == TShotState::Hot || State == TShotState::Pressed || State == TShotState::Dropped) {
    // The gauge is moved by six direct steps instead of waiting for time to pass.
    g->Start();
    for (int i = 0; i < 6; ++i) g->Tick();
  }
  Disable(*g, State);
  return g->Widget();
}

QWidget* EnhCombo(TForm& Form, TShotState State) {
  auto* c = Make<TEnhCombo>(Form, 10, 10, 100, 21);
  c->SetStyle(csDropDownList);
  // The quotes keep a name with spaces together as one item, so this gives three items. The second
  // is meant to be wider than the 100 pixel control.
  c->Items().SetCommaText("\"ftp.example.org\",\"a much longer profile name for uploads\",\"local\"");
  c->SetItemIndex(0);
  Disable(*c, State);
  // Opened last, so that the list drops down with its items and selection already in place.
  if (State == TShotState::Dropped) c->SetDroppedDown(true);
  return c->Widget();
}

QWidget* ListBoxHrz(TForm& Form, TShotState State) {
  auto* l = Make<TListBoxHrz>(Form, 10, 10, 180, 90);
  for (const char* item : {"/home/user/pictures/summer/beach at noon with the whole family.jpg", "/tmp/a.gif",
                           "/srv/www/gallery/2024/index.html"})
    l->Items().Add(item);
  if (State == TShotState::Pressed || State == TShotState::Hot) l->SetItemIndex(1);
  Disable(*l, State);
  return l->Widget();
}

QWidget* ImageCombo(TForm& Form, TShotState State) {
  // Owned by the form, because the combo still needs the images when it is painted, after this
  // function has returned.
  auto* images = new TImageList(&Form);
  ShareSystemImages(*images, true);
  auto* c = Make<TScImageCombo>(Form, 10, 10, 200, 22);
  c->SetImageList(images);
  const char* parts[] = {"/", "pub", "images", "2024"};
  // The last argument is the position in the path, 0 for "/" up to 3 for "2024"; the last part
  // alone gets 2 instead of 1.
  for (int i = 0; i < 4; ++i) c->AddItem(parts[i], i == 3 ? 2 : 1, i);
  c->SetItemIndex(3);
  Disable(*c, State);
  if (State == TShotState::Dropped) c->SetDroppedDown(true);
  return c->Widget();
}

QWidget* ColorPicker(TForm& Form, TShotState State) {
  auto* b = Make<TColorPickerButton>(Form, 10, 10, 70, 24);
  b->SetCaption("Color");
  b->SetDefaultText("None");
  b->SetCustomText("More Colors");
  b->SetSelectionColor(RGB(51, 102, 255));
  if (State == TShotState::Hot) {
    b->SetFlat(true);
    b->Perform(CM_MOUSEENTER, 0, 0);
  }
  if (State == TShotState::Pressed) Press(*b, 10, 10);
  Disable(*b, State);
  if (State == TShotState::Dropped) {
    // A colour of the honeycomb: the popup opens with its custom panel.
    b->SetSelectionColor(b->Popup().Comb()[40].Color);
    b->SetDroppedDown(true);
  }
  return b->Widget();
}

QWidget* Group(TForm& Form, TShotState State) {
  auto* g = Make<TScGroup>(Form, 10, 10, 180, 90);
  g->SetCaption("Table colours");
  // Not built with Make, since its parent is the group and not the form. Its bounds count from the
  // group's corner: 12, 24 here is 22, 34 on the form.
  auto* inner = new TScFrame(&Form);
  inner->SetParent(g);
  inner->SetBounds(12, 24, 150, 40);
  inner->SetFrameStyle(ptfsDint);
  inner->SetCaption("a framed label");
  Disable(*g, State);
  return g->Widget();
}

QWidget* Frame(TForm& Form, TShotState State) {
  auto* f = Make<TScFrame>(Form, 10, 10, 160, 40);
  f->SetCaption("Lowered frame");
  Disable(*f, State);
  return f->Widget();
}

QWidget* Pane(TForm& Form, TShotState State) {
  auto* p = Make<TScPane>(Form, 10, 10, 160, 60);
  p->SetCaption("Pane");
  Disable(*p, State);
  return p->Widget();
}

// The dialog is a form of its own, shown without waiting for an answer, so its whole window can be
// returned. Pressed and Dropped stand for the variant with the create and delete buttons, and
// Disabled affects the OK button alone.
QWidget* FolderBrowseWidget(TForm& Owner, TShotState State) {
  auto* form = new TScFrmFolderBrowseDlg(&Owner);
  form->SetCaption("Browse for Folder");
  form->StatusTxt->SetCaption("Select the output folder");
  form->SetCreateDeleteButtons(State == TShotState::Pressed || State == TShotState::Dropped);
  TScShellLocator base;
  base.SetPath(ExpandFileName("."));
  form->ScShellTree1->SetBaseFolder(&base);
  Disable(*form->OkBtn, State);
  form->Show();
  return form->Window();
}

// The chooser lives inside Execute: it is photographed there, then cancelled.
QImage BrowseDirectoryDlg(TForm& Owner, TShotState State) {
  auto* dialog = new TdfsBrowseDirectoryDlg(&Owner);
  dialog->SetTitle("Select a Drive or Folder to Search in");
  dialog->SetCaption("Search In");
  dialog->SetShowSelectionInStatus(true);
  dialog->SetEnableOKButton(State != TShotState::Disabled);
  dialog->SetSelection(ExpandFileName("."));
  QImage picture;
  // Must be set before Execute, which returns once the hook has pressed Cancel.
  SetBrowseForFolderHook([&](TFolderChooser& Chooser) {
    Chooser.Form().Show();
    picture = Photograph(*Chooser.Form().Window());
    Chooser.PressCancel();
  });
  dialog->Execute();
  // The hook refers to the local picture, so it must not stay set after this function returns.
  SetBrowseForFolderHook(nullptr);
  return picture;
}

// A stager of a control on the form, photographed with what drops down from it.
template <QWidget* (*Stage)(TForm&, TShotState)>
QImage Shot(TForm& Form, TShotState State) {
  return Photograph(*Stage(Form, State));
}

}  // namespace

QImage Photograph(QWidget& Target) {
  // Handling one message can post others, for layout or painting, so several rounds are run before
  // the grab.
  for (int i = 0; i < 20; ++i) ProcessPendingMessages();
  struct TPart {
    QRect area;
    QImage pixels;
  };
  // Taken from its window, so that the parent shows where the control draws nothing.
  QWidget& home = *Target.window();
  // Window coordinates, as grab needs them. The part's area below uses screen coordinates instead,
  // so that it can be combined with the geometry of the popups.
  const QRect inHome(Target.mapTo(&home, QPoint(0, 0)), Target.size());
  std::vector<TPart> parts{{QRect(Target.mapToGlobal(QPoint(0, 0)), Target.size()), home.grab(inHome).toImage()}};
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->windowType() == Qt::Popup && window != &home)
      parts.push_back({window->geometry(), window->grab().toImage()});
  // The picture covers the rectangle around all parts. A 100 x 21 widget at 100, 100 with a 150 x
  // 60 popup at 100, 121 gives 150 x 81; the popup is drawn at 0, 21, and the space right of the
  // widget stays white.
  QRect all;
  for (const TPart& part : parts) all = all.united(part.area);
  QImage picture(all.size(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  for (const TPart& part : parts) painter.drawImage(part.area.topLeft() - all.topLeft(), part.pixels);
  return picture;
}

// Built at the first call and kept until the program ends, so the reference stays valid. The last
// entry needs no Shot, as its function already returns a picture.
const std::vector<TShotClass>& ShotClasses() {
  static const std::vector<TShotClass> classes = {
      {"TsiFlatBtn", Shot<FlatButton>},
      {"TKZHeadLabel", Shot<HeadLabel>},
      {"TdfsSplitter", Shot<Splitter>},
      {"TqelEverGauge", Shot<Gauge>},
      {"TEnhCombo", Shot<EnhCombo>},
      {"TListBoxHrz", Shot<ListBoxHrz>},
      {"TScImageCombo", Shot<ImageCombo>},
      {"TColorPickerButton", Shot<ColorPicker>},
      {"TScGroup", Shot<Group>},
      {"TScFrame", Shot<Frame>},
      {"TScPane", Shot<Pane>},
      {"TScFolderBrowseDlg", Shot<FolderBrowseWidget>},
      {"TdfsBrowseDirectoryDlg", BrowseDirectoryDlg},
  };
  return classes;
}
