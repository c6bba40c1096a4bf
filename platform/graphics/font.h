#pragma once
// A font as a plain value, usable without a GUI application: the GUI half
// turns it into a screen font only when text is drawn or measured.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/graphics/colors.h"

enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };

class TFontStyles {
public:
  constexpr TFontStyles() = default;
  constexpr TFontStyles(std::initializer_list<TFontStyle> Styles) {
    for (TFontStyle s : Styles) Include(s);
  }
  constexpr bool Contains(TFontStyle Style) const { return (bits_ >> Style) & 1; }
  constexpr TFontStyles& Include(TFontStyle Style) {
    bits_ = static_cast<uint8_t>(bits_ | (1u << Style));
    return *this;
  }
  constexpr TFontStyles& Exclude(TFontStyle Style) {
    bits_ = static_cast<uint8_t>(bits_ & ~(1u << Style));
    return *this;
  }
  friend constexpr bool operator==(const TFontStyles&, const TFontStyles&) = default;

private:
  uint8_t bits_ = 0;
};

// Height in pixels: negative is the character height (the em), positive the
// cell height; Size in points follows from it at the screen's resolution.
struct TFontData {
  std::string Name = "MS Sans Serif";
  int32_t Height = DefaultHeight();
  TFontStyles Style;
  TColor Color = clWindowText;

  int32_t Size() const;
  void SetSize(int32_t Points);
  // 8 points at the screen's resolution, as a character height.
  static int32_t DefaultHeight();
  friend bool operator==(const TFontData&, const TFontData&) = default;
};
