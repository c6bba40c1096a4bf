#include "widgets/dfssplitter.h"

TdfsSplitter::TdfsSplitter(TComponent* AOwner) : TSplitter(AOwner) { SetWidth(10); }

void TdfsSplitter::SetMaximized(bool Value) { maximized_ = Value; }
void TdfsSplitter::SetMinimized(bool Value) { minimized_ = Value; }
void TdfsSplitter::SetAllowDrag(bool Value) { allowDrag_ = Value; }
void TdfsSplitter::ButtonChanged() { Invalidate(); }
void TdfsSplitter::SetButtonStyle(TdfsButtonStyle Value) { buttonStyle_ = Value; ButtonChanged(); }
void TdfsSplitter::SetWindowsButtons(TdfsWindowsButtons Value) { windowsButtons_ = Value; ButtonChanged(); }
void TdfsSplitter::SetButtonWidthType(TdfsButtonWidthType Value) { buttonWidthType_ = Value; ButtonChanged(); }
void TdfsSplitter::SetButtonWidth(int Value) { buttonWidth_ = Value; ButtonChanged(); }
void TdfsSplitter::SetShowButton(bool Value) { showButton_ = Value; ButtonChanged(); }
void TdfsSplitter::SetButtonColor(TColor Value) { buttonColor_ = Value; ButtonChanged(); }
void TdfsSplitter::SetArrowColor(TColor Value) { arrowColor_ = Value; ButtonChanged(); }
void TdfsSplitter::SetButtonHighlightColor(TColor Value) { buttonHighlightColor_ = Value; ButtonChanged(); }
void TdfsSplitter::SetAutoHighlightColor(bool Value) { autoHighlightColor_ = Value; ButtonChanged(); }
void TdfsSplitter::SetTextureColor1(TColor Value) { textureColor1_ = Value; ButtonChanged(); }
void TdfsSplitter::SetTextureColor2(TColor Value) { textureColor2_ = Value; ButtonChanged(); }
void TdfsSplitter::SetAlign(TAlign Value) { TSplitter::SetAlign(Value); Invalidate(); }
TRect TdfsSplitter::ButtonRect() { return TRect{}; }
void TdfsSplitter::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) { TSplitter::SetBounds(ALeft, ATop, AWidth, AHeight); }
void TdfsSplitter::WndProc(TMessage& Message) { TSplitter::WndProc(Message); }
void TdfsSplitter::DrawButton(bool) {}
int TdfsSplitter::DrawArrow(TCanvas&, const TRect&, int, int, TColor) { return 0; }
TdfsSplitter::TWindowButtonKind TdfsSplitter::WindowButtonHitTest(int, int) { return wbkMin; }
bool TdfsSplitter::ButtonHitTest(int, int) { return false; }
void TdfsSplitter::DoMaximize() { if (OnMaximize) OnMaximize(this); DoMouseAction(); }
void TdfsSplitter::DoMinimize() { if (OnMinimize) OnMinimize(this); }
void TdfsSplitter::DoRestore() { if (OnRestore) OnRestore(this); }
void TdfsSplitter::DoClose() { if (OnClose) OnClose(this); }
void TdfsSplitter::DoMouseAction() { if (OnMouseAction) OnMouseAction(this); }
void TdfsSplitter::FindControl() {}
void TdfsSplitter::UpdateControlSize(int) {}
void TdfsSplitter::Paint() { TSplitter::Paint(); }
bool TdfsSplitter::DoCanResize(int& NewSize) { return TSplitter::DoCanResize(NewSize); }
void TdfsSplitter::Loaded() { TSplitter::Loaded(); }
bool TdfsSplitter::VerticalBar() const { return Align() == alLeft || Align() == alRight; }
int TdfsSplitter::ControlSize() const { return 0; }
