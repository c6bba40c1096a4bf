#pragma once
// The six-language caption tables of the imaging dialogs (the processing
// preview, the save parameters and the image file dialogs). Each table holds
// one text in English, Italian, German, Spanish, French and Portuguese.

#include <array>
#include <cstdint>
#include <string>

#include "imaging/base/language.h"

enum class TCaption : uint8_t {
  Preview, Source, Result, OK, Cancel, LockPreview, CopyResultToSource, Contrast, Brightness, Hue, Saturation,
  Value, BaseColor, NewColor, Luminosity, Red, Green, Blue, UserFilter, FilterValues, Presets, Divisor, Load, Save,
  Equalization, Threshold, Equalize, Histogram, Gray, Light, Left, Top, Width, Height, Color, SourceImageQuantity,
  Lens, Refraction, ParametersPreview, Quality, DctMethod, SmoothingFactor, GrayScale, OptimalHuffman,
  OriginalSize, CompressedSize, Advanced, Progressive, Compression, ImageIndex, Photometric, ScannedDocumentInfo,
  Name, Description, PageName, PageNumber, Of, HorizPositionInch, VertPositionInch, Colors, Transparent,
  TransparentColor, Interlaced, Background, HorizPosition, VertPosition, DelayTime, Filter, Wave, Amplitude,
  WaveLength, Phase, Reflective
};
inline constexpr int kCaptionTableCount = static_cast<int>(TCaption::Reflective) + 1;

const std::array<std::string, 6>& CaptionTable(TCaption Caption);
// The table's text for Language (msSystem: by the user's locale).
std::string CaptionText(TCaption Caption, TMsgLanguage Language);
