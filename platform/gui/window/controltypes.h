#pragma once
// The small types of the class library's controls: shift state, mouse
// buttons, alignment, border styles, cursor numbers and the event shapes.

#include <cstdint>
#include <functional>

#include "platform/core/object.h"
#include "platform/graphics/geometry.h"
#include "platform/gui/window/winapi.h"

enum TShiftStateItem : uint8_t {
  ssShift = 0x01, ssAlt = 0x02, ssCtrl = 0x04, ssLeft = 0x08, ssRight = 0x10, ssMiddle = 0x20, ssDouble = 0x40
};

// A set of TShiftStateItem.
class TShiftState {
public:
  constexpr TShiftState() = default;
  constexpr TShiftState(TShiftStateItem Item) : bits_(Item) {}
  constexpr bool Contains(TShiftStateItem Item) const { return (bits_ & Item) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr TShiftState& operator|=(TShiftState Other) {
    bits_ = static_cast<uint8_t>(bits_ | Other.bits_);
    return *this;
  }
  friend constexpr TShiftState operator|(TShiftState A, TShiftState B) { return A |= B; }
  friend constexpr bool operator==(TShiftState, TShiftState) = default;

private:
  uint8_t bits_ = 0;
};

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// The scroll bars a control shows.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
// Controls other than forms use the first two.
using TBorderStyle = TFormBorderStyle;

// A cursor is a number of the screen's cursor table.
using TCursor = int;
inline constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                         crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11,
                         crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16,
                         crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20, crHandPoint = -21,
                         crSizeAll = -22;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

// Mouse messages carry the point as two signed 16-bit halves of LParam.
constexpr LPARAM PointToLParam(int X, int Y) {
  auto half = [](int v) { return static_cast<uint16_t>(static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v)); };
  return static_cast<LPARAM>(static_cast<uint32_t>(half(X)) | (static_cast<uint32_t>(half(Y)) << 16));
}
constexpr TPoint LParamToPoint(LPARAM LParam) {
  return TPoint{static_cast<int16_t>(LoWord(static_cast<uintptr_t>(LParam))),
                static_cast<int16_t>(HiWord(static_cast<uintptr_t>(LParam)))};
}

// Alt is not among the platform's mouse-message key flags; our messages carry it here.
inline constexpr WPARAM MK_ALT = 0x0020;

// The shift state of a mouse message's key flags.
constexpr TShiftState KeysToShiftState(WPARAM Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s |= ssShift;
  if (Keys & MK_CONTROL) s |= ssCtrl;
  if (Keys & MK_ALT) s |= ssAlt;
  if (Keys & MK_LBUTTON) s |= ssLeft;
  if (Keys & MK_RBUTTON) s |= ssRight;
  if (Keys & MK_MBUTTON) s |= ssMiddle;
  return s;
}

// Size types of WM_SIZE.
enum : WPARAM { SIZE_RESTORED = 0 };
