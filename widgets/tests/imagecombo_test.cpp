// The image combo box: items indented in the list but not in the selection
// field, its item height, its items' lifetime and the list's closing events.

#include "widgets/imagecombo.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/tests/formtestutil.h"

namespace {

// Size x Size images of solid red.
void AddRedImage(TImageList& List, int Size) {
  // The list gets its image size before the image is added, so that the two agree. There is no
  // mask, so the whole square is drawn.
  List.SetWidth(Size);
  List.SetHeight(Size);
  TBitmap image;
  image.SetPixelFormat(pf24bit);
  image.SetSize(Size, Size);
  image.Canvas().Brush().SetColor(clRed);
  image.Canvas().FillRect(TRect{0, 0, Size, Size});
  List.Add(image, nullptr);
}

// The first column of a row of Image that is mostly red (blended or not), -1 for none.
int FirstRed(const QImage& Image, int Y) {
  // Red must outweigh blue and green must be low, which still accepts red tinted by a bluish
  // selection colour but not a white or grey ground.
  for (int x = 0; x < Image.width(); ++x) {
    const QRgb p = Image.pixel(x, Y);
    if (qRed(p) > 100 && qGreen(p) < 60 && qRed(p) > qBlue(p)) return x;
  }
  return -1;
}

// Three items that share one red image and differ in their indent: levels 0, 2 and 0. The place
// where red starts in a row therefore shows the indent alone.
struct ShownCombo {
  ShownCombo() {
    AddRedImage(images, 16);
    combo->SetParent(&form);
    combo->SetBounds(10, 10, 200, 24);
    combo->SetImageList(&images);
    for (auto [caption, indent] : {std::pair{"root", 0}, {"deep", 2}, {"flat", 0}}) combo->AddItem(caption, 0, indent);
    combo->SetItemIndex(0);
    formtest::ShowAndActivate(form);
  }
  // The combo's widget passes its focus to the QComboBox inside it. The cast is unchecked and
  // relies on that.
  QComboBox& Native() { return *static_cast<QComboBox*>(combo->Widget()->focusProxy()); }
  // The form comes first because the image list and the combo are created with it as their owner.
  TForm form{nullptr};
  TImageList images{&form};
  TScImageCombo* combo = new TScImageCombo(&form);
};

TEST(ImageCombo, ItemsAreIndentedInTheListButNotInTheField) {
  ShownCombo s;
  // The rows are laid out and painted while the list is open, so it has to drop down before the
  // grab.
  s.combo->SetDroppedDown(true);
  controltest::PumpFor(20);
  QAbstractItemView& view = *s.Native().view();
  const QImage list = view.viewport()->grab().toImage();
  // The image's distance from the left edge of its row. Measuring from the row, not the viewport,
  // keeps any offset of the rows out of the result.
  auto rowStart = [&](int row) {
    const QRect r = view.visualRect(view.model()->index(row, 0));
    return FirstRed(list, r.center().y()) - r.left();
  };
  // An item without indent starts 2 pixels in, so the one at level 2 starts at 2 + 2 x 12 = 26.
  EXPECT_EQ(rowStart(2), 2);
  EXPECT_EQ(rowStart(1) - rowStart(2), 24) << "two levels of 12 pixels";
  s.combo->SetDroppedDown(false);

  std::vector<int> starts;
  // The indented item and the flat one are shown in the field in turn; equal starts mean that the
  // indent is ignored there.
  for (int i : {1, 2}) {
    s.combo->SetItemIndex(i);
    const QImage field = s.Native().grab().toImage();
    starts.push_back(FirstRed(field, field.height() / 2));
  }
  // Also rules out -1: two fields without any image would otherwise compare as equal.
  EXPECT_GT(starts[0], 0);
  EXPECT_EQ(starts[0], starts[1]);
}

TEST(ImageCombo, TheItemHeightFitsTheFontOrTheImages) {
  TForm form(nullptr);
  auto* combo = new TScImageCombo(&form);
  const int text = QFontMetrics(QtFont(combo->Font().Data())).height() + 2;
  // The 20-pixel images have to be taller than the text, or the next check could not show that
  // they raise the height.
  ASSERT_LT(text, 20);
  EXPECT_EQ(combo->ItemHeight(), text);
  TImageList images(&form);
  AddRedImage(images, 20);
  combo->SetImageList(&images);
  EXPECT_EQ(combo->ItemHeight(), 20);
  // A negative height asks for the size of the characters without the extra line space, so the
  // full line is higher than 40.
  combo->Font().SetHeight(-40);
  EXPECT_GT(combo->ItemHeight(), 40) << "a larger font wins";
  // The closed box is 6 pixels higher than an item.
  EXPECT_EQ(combo->Height(), combo->ItemHeight() + 6);
}

TEST(ImageCombo, ItemsAreFreedAsTheyGoAndWithTheCombo) {
  std::vector<std::string> deleted;
  // Without an owner, the test itself must delete the combo.
  auto* combo = new TScImageCombo(nullptr);
  // The caption can be read here, so the event comes before the item is freed.
  combo->OnDeleteItem = [&](TObject*, TScImageComboItem* Item) { deleted.push_back(Item->Caption); };
  TScImageComboItem* a = combo->AddItem("a", 1, 0);
  combo->AddItem("b", 2, 1);
  combo->AddItem("c", 3, 2);
  EXPECT_EQ(a->OverlayIndex, -1);
  EXPECT_EQ(combo->GetImageComboItem(2)->Index, 2);
  combo->Items().Delete(1);
  EXPECT_EQ(deleted, (std::vector<std::string>{"b"}));
  // An object that is no combo item: asking for it as one throws instead of giving a wrongly typed
  // pointer. It lives on the stack and is taken out again before the combo is deleted.
  TObject foreign;
  combo->Items().AddObject("", &foreign);
  EXPECT_THROW(combo->GetImageComboItem(2), EInvalidCast);
  // After b has gone, the foreign object is at index 2. Its removal adds nothing to the list of
  // deleted items.
  combo->Items().Delete(2);
  combo->AddItem("d", 0, 0);
  // The remaining items are reported in list order while the combo is being destroyed, so the
  // handler's variables must still exist.
  delete combo;
  EXPECT_EQ(deleted, (std::vector<std::string>{"b", "a", "c", "d"}));
}

// The base combo hands the data of every item that goes to its own event.
TEST(ScCombobox, ItemDataThatLeavesIsTold) {
  TScCustomCombobox combo(nullptr);
  std::vector<void*> told;
  combo.OnDeleteData = [&](TObject* Sender, void* Data) {
    EXPECT_EQ(Sender, &combo);
    told.push_back(Data);
  };
  TObject first, second;
  combo.Items().AddObject("first", &first);
  combo.Items().AddObject("none", nullptr);
  combo.Items().AddObject("second", &second);
  // The items move up, so the second Delete(0) removes the one without data. Clear then reports
  // what is left.
  combo.Items().Delete(0);
  combo.Items().Delete(0);  // no data: nothing to tell
  combo.Items().Clear();
  EXPECT_EQ(told, (std::vector<void*>{&first, &second}));
}

// Before an item is drawn the client area takes the owner form's colour, or
// the window colour when no form owns the combo; the painting of a shown
// combo asks for it.
TEST(ImageCombo, TheBackgroundIsErasedInTheOwnerFormsColour) {
  // Counts the requests to erase the background and passes them on unchanged.
  struct TCountingCombo : TScImageCombo {
    using TScImageCombo::TScImageCombo;
    void WndProc(TMessage& Message) override {
      if (Message.Msg == WM_ERASEBKGND) ++erased;
      TScImageCombo::WndProc(Message);
    }
    int erased = 0;
  };
  TForm form(nullptr);
  form.SetColor(clYellow);
  auto* owned = new TCountingCombo(&form);
  TScImageCombo loose(nullptr);
  // Neither combo has a parent yet, so the colour must come from the owner. The message carries a
  // canvas in place of a window's own, which lets the test read the result from a bitmap.
  for (auto [combo, expected] : {std::pair<TScImageCombo*, TColor>{owned, clYellow}, {&loose, clWindow}}) {
    TBitmap area;
    area.SetPixelFormat(pf24bit);
    area.SetSize(30, 20);
    EXPECT_EQ(combo->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&area.Canvas()), 0), 1);
    // The first and the last pixel together show that the whole area was filled. ColorToRGB turns
    // a system colour such as clWindow into the actual value that the bitmap holds.
    EXPECT_EQ(area.Canvas().Pixels(0, 0), static_cast<TColor>(ColorToRGB(expected)));
    EXPECT_EQ(area.Canvas().Pixels(29, 19), static_cast<TColor>(ColorToRGB(expected)));
  }
  owned->SetParent(&form);
  owned->SetBounds(10, 10, 120, 24);
  // The message sent above has been counted already; from here on the count covers painting alone.
  owned->erased = 0;
  formtest::ShowAndActivate(form);
  owned->Repaint();
  EXPECT_GT(owned->erased, 0);
}

TEST(ImageCombo, ClosingTheListTellsWhetherAChoiceWasMade) {
  ShownCombo s;
  std::vector<std::string> log;
  s.combo->OnSelEndOk = [&](TObject*) { log.push_back("ok"); };
  s.combo->OnSelEndCancel = [&](TObject*) { log.push_back("cancel"); };
  s.combo->OnCloseUp = [&](TObject*) { log.push_back("closeup"); };
  s.combo->OnDropDown = [&](TObject*) { log.push_back("dropdown"); };
  // The key goes to the form's window and reaches the combo through the focus.
  s.combo->SetFocus();
  formtest::PressKey(*s.form.Window(), Qt::Key_Down);
  ASSERT_TRUE(s.combo->DroppedDown()) << "Down opens the list";
  QAbstractItemView& view = *s.Native().view();
  // The open list is a window of its own, so further keys go there; this one moves from row 0 to
  // row 1.
  formtest::PressKey(*view.window(), Qt::Key_Down);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // Sent straight to the view, where the list handles the choice; its closing is then given time
  // to finish.
  QApplication::sendEvent(&view, &enter);
  controltest::PumpFor(10);
  EXPECT_FALSE(s.combo->DroppedDown());
  EXPECT_EQ(s.combo->ItemIndex(), 1);
  // The outcome is told before the closing, so a handler of OnCloseUp can already know whether a
  // choice was made.
  EXPECT_EQ(log, (std::vector<std::string>{"dropdown", "ok", "closeup"}));
  log.clear();
  // Opening the list from code fires OnDropDown just as the key did.
  s.combo->SetDroppedDown(true);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&view, &escape);
  controltest::PumpFor(10);
  EXPECT_EQ(log, (std::vector<std::string>{"dropdown", "cancel", "closeup"}));
  // Escape leaves the earlier choice as it was.
  EXPECT_EQ(s.combo->ItemIndex(), 1);
}

}  // namespace
