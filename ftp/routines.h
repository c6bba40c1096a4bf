#pragma once
// Small helpers the FTP dialogs share: the program folder as a title, list
// look-ups, freeing through a cleared variable, and vertical centring in a
// row.

#include <string>
#include <type_traits>

#include "platform/core/component.h"
#include "platform/graphics/geometry.h"

class TCanvas;
class TStringList;

// The program's folder, ending in '/'. With TitleCase it is lower-cased,
// then its first character and each one after a blank or a '/' upper-cased,
// the last character excepted: a name to show, not a path to open.
std::string ProgramFolder(bool TitleCase);

// The first index of List whose string equals Text without regard to case; -1 if none.
int IndexOfText(const TStringList& List, const std::string& Text);

// Clears the variable first, then frees what it held, so nothing reached
// through the variable while it goes sees a half-freed object.
template <class T>
void FreeAndClear(T*& Object) {
  T* dying = Object;
  Object = nullptr;
  if constexpr (std::is_base_of_v<TComponent, T>) {
    if (dying) dying->Free();
  } else {
    delete dying;
  }
}

// The top at which something Height high sits centred in Rect (halves
// rounded toward zero), and the same for Text in the canvas's font.
int VCenterTop(const TRect& Rect, int Height);
int VCenterTextTop(const TRect& Rect, TCanvas& Canvas, const std::string& Text);
