/*
 * Asks for a new picture size and applies it to the viewer's raster. ResizeViewerImage fills the
 * dialog's starting values before showing it, FormActivate copies them into the controls, and the
 * change handlers keep the two edits in proportion through FollowAspect. After OK the edits are
 * read back and the raster is resampled. The flag updating_ tells changes made by the code from
 * those made by the user.
 */
#include "viewer/resizeform.h"

#include <cmath>
#include <limits>

#include "imaging/views/raster.h"
#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/window/application.h"
#include "viewer/viewerform.h"
#include "platform/gui/dialogs/messagedlg.h"

namespace {

// Blank or unreadable text counts as 0, which ResizeViewerImage treats as no size at all.
int32_t Number(const TEdit* Edit) { return StrToIntDef(Trim(Edit->Text()), 0); }

}  // namespace

TfResize::TfResize(TComponent* AOwner) : TForm(AOwner) {
  SetName("fResize");
  SetCaption("Resize/resample");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetPosition(poScreenCenter);
  SetClientWidth(265);
  SetClientHeight(158);

  GroupBox1 = PlaceControl<TGroupBox>(this, this, 8, 8, 249, 73);
  Label1 = PlaceControl<TLabel>(this, GroupBox1, 12, 22, 90, 13);
  Label1->SetCaption("Width (pixels)");
  Edit1 = PlaceControl<TEdit>(this, GroupBox1, 120, 18, 117, 21);
  Edit1->SetText("0");
  Label2 = PlaceControl<TLabel>(this, GroupBox1, 12, 47, 90, 13);
  Label2->SetCaption("Height (pixels)");
  Edit2 = PlaceControl<TEdit>(this, GroupBox1, 120, 43, 117, 21);
  Edit2->SetText("0");

  GroupBox2 = PlaceControl<TGroupBox>(this, this, 8, 86, 249, 33);
  lblFilter = PlaceControl<TLabel>(this, GroupBox2, 12, 12, 30, 13);
  lblFilter->SetCaption("Filter");
  ComboBox1 = PlaceControl<TComboBox>(this, GroupBox2, 44, 8, 93, 21);
  ComboBox1->SetStyle(csDropDownList);
  // The order must match TResampleFilter, because ResizeViewerImage casts the item index to it.
  for (const char* name : {"None", "Triangle", "Hermite", "Bell", "BSpline", "Lanczos3", "Mitchell"})
    ComboBox1->Items().Add(name);
  CheckBox1 = PlaceControl<TCheckBox>(this, GroupBox2, 148, 10, 93, 17);
  CheckBox1->SetCaption("Aspect ratio");
  CheckBox1->SetChecked(true);

  Button1 = PlaceControl<TButton>(this, this, 100, 126, 75, 25);
  Button1->SetCaption("OK");
  Button1->SetDefault(true);
  Button1->SetModalResult(mrOk);
  Button2 = PlaceControl<TButton>(this, this, 182, 126, 75, 25);
  Button2->SetCaption("Cancel");
  Button2->SetCancel(true);
  Button2->SetModalResult(mrCancel);

  OnActivate = [this](TObject* Sender) { FormActivate(Sender); };
  Edit1->OnChange = [this](TObject* Sender) { Edit1Change(Sender); };
  Edit2->OnChange = [this](TObject* Sender) { Edit2Change(Sender); };
  DoCreate();
}

void TfResize::FormActivate(TObject*) {
  // Every activation starts again from the picture's size.
  updating_ = true;
  // With updating_ set, filling one edit does not make its change handler recompute the other.
  Edit1->SetText(IntToStr(StartingWidth));
  Edit2->SetText(IntToStr(StartingHeight));
  updating_ = false;
  ComboBox1->SetItemIndex(FilterIndex);
  SetActiveControl(Edit1);
}

void TfResize::FollowAspect(TEdit* Source, TEdit* Target, int32_t From, int32_t To) {
  // An empty picture has no proportion to keep.
  if (!CheckBox1->Checked() || updating_ || From <= 0) return;
  // Setting the target's text can fire its own change handler, which would compute back and
  // overwrite what the user is typing.
  updating_ = true;
  // For a 640 x 480 picture, a width of 321 gives 240.75 and so a height of 241. The product is
  // taken in double, so large entries do not overflow. The result is clamped to the int32_t range
  // before the cast, so the target shows a number that Number can read back.
  const double wanted = std::nearbyint(static_cast<double>(Number(Source)) * To / From);
  const double limit = std::numeric_limits<int32_t>::max();
  Target->SetText(IntToStr(static_cast<int64_t>(std::fmin(std::fmax(wanted, -limit), limit))));
  updating_ = false;
}

void TfResize::Edit1Change(TObject*) { FollowAspect(Edit1, Edit2, StartingWidth, StartingHeight); }

void TfResize::Edit2Change(TObject*) { FollowAspect(Edit2, Edit1, StartingHeight, StartingWidth); }

bool ResizeViewerImage(TfrmViewer& Viewer, bool Resample) {
  TRaster& raster = *Viewer.Raster1;
  bool resized = false;
  {
    TOwnedPtr<TfResize> dialog(new TfResize(Application));
    // These must be set before ShowModal, since activation copies them into the edits.
    dialog->StartingWidth = raster.Bitmap().Width();
    dialog->StartingHeight = raster.Bitmap().Height();
    dialog->SetCaption(Resample ? "Resample" : "Resize");
    dialog->ComboBox1->SetVisible(Resample);
    dialog->lblFilter->SetVisible(Resample);
    if (Resample) dialog->FilterIndex = Viewer.ResampleFilterIndex;
    if (dialog->ShowModal() == mrOk) {
      const int32_t width = Number(dialog->Edit1), height = Number(dialog->Edit2);
      const int index = dialog->ComboBox1->ItemIndex();
      // The choice is remembered once OK is pressed, even if the size turns out to be unusable.
      if (Resample) Viewer.ResampleFilterIndex = index;
      // Index 0 ("None"), no selection (-1) and a plain resize all end as rfNone.
      const auto filter = Resample && index > 0 ? static_cast<TResampleFilter>(index) : rfNone;
      if (width > 0 && height > 0) {
        try {
          raster.Resample(width, height, filter);
          // Reached only when Resample did not throw, so running out of memory leaves the result
          // false.
          resized = true;
        } catch (const EOutOfResources&) {
          ErrorMessageDlg(Format("The picture cannot be made %d x %d pixels: a picture that large does not fit "
                                 "in memory.",
                                 width, height));
        }
      }
    }
  }
  Viewer.FitFormToImage();
  raster.ClearUndo();
  return resized;
}
