#pragma once
// Binary PPM in and out: the plain format the outside checks compare with.

#include <string>

class TBitmap;

// Reads an 8-bit P6 file into a pf24bit bitmap; raises on a bad file.
void ReadPpm(const std::string& path, TBitmap& bmp);

// Writes a pf24bit or pf1bit bitmap as P6; raises when the file cannot be written.
void WritePpm(const std::string& path, const TBitmap& bmp);
