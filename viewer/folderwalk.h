#pragma once
// Where the walk through a folder's image files goes next. Indexes count in
// the folder list; -1 is a file that is not in it.

#include <cstdint>
#include <string>

class TStringList;

// The last entry named exactly Name; failing that, the last one equal to it
// in any letter case; -1 when none is.
int32_t FindFileIndex(const TStringList& Names, const std::string& Name);
// The next (or previous) index, wrapping at both ends; a file outside the
// list steps to the first (or last). -1 for an empty list.
int32_t SteppedIndex(int32_t Index, int32_t Count, bool Forward);
// Drawn uniformly from 0 to Count - 1, the last file included.
int32_t RandomFileIndex(int32_t Count);
