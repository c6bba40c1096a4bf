#pragma once
// The headers of WMF (placeable and plain) and EMF data, and the size of the
// picture they give. The records are played in a reference space: for EMF
// the reference device's pixels, for WMF the logical units of the picture's
// window. Frame is the picture's rectangle in that space; it is mapped onto
// the rectangle the picture is drawn into.

#include <cstddef>
#include <cstdint>
#include <span>

struct TMfPoint {
  double X = 0, Y = 0;
  friend bool operator==(const TMfPoint&, const TMfPoint&) = default;
};

struct TMfFrame {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct TMetafileHeader {
  bool Enhanced = false;
  size_t FirstRecord = 0;     // offset of the first record (EMF: its header record)
  uint32_t ObjectSlots = 0;   // size of the object table
  int32_t Inch = 0;           // placeable WMF: logical units per inch; 0 otherwise
  int32_t MMWidth = 0, MMHeight = 0;  // the picture in 0.01 mm
  TMfFrame Frame;
  // Reference units per millimetre, for the metric and English mapping modes.
  double UnitsPerMmX = 96 / 25.4, UnitsPerMmY = 96 / 25.4;
  // WMF: the window the records start from (the placeable box, or the
  // plain file's first SetWindowOrg and SetWindowExt).
  TMfPoint WindowOrg, WindowExt;
};

// Raises EInvalidGraphic when Data holds neither kind, or when its header
// gives no picture size.
TMetafileHeader ReadMetafileHeader(std::span<const uint8_t> Data);
