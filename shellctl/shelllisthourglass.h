#pragma once
// The hourglass cursor for the length of a scope, as the shell list shows it
// while it reads a folder or waits on the shell; the cursor before comes back
// also when an exception passes.

#include "platform/gui/screen.h"

class TScHourGlass {
public:
  TScHourGlass() : saved_(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
  ~TScHourGlass() { Screen->SetCursor(saved_); }
  TScHourGlass(const TScHourGlass&) = delete;
  TScHourGlass& operator=(const TScHourGlass&) = delete;

private:
  TCursor saved_;
};
