/*
 * Chooses an index in a folder's list of names by name, by step or at random, with -1 for no
 * result.
 */
#include "viewer/folderwalk.h"

#include <random>

#include "platform/core/stringlist.h"
#include "platform/core/sysutils.h"

int32_t FindFileIndex(const TStringList& Names, const std::string& Name) {
  int32_t anyCase = -1;
  for (int32_t i = Names.Count() - 1; i >= 0; --i) {
    if (Names[i] == Name) return i;
    if (anyCase < 0 && SameText(Names[i], Name)) anyCase = i;
  }
  return anyCase;
}

int32_t SteppedIndex(int32_t Index, int32_t Count, bool Forward) {
  if (Count <= 0) return -1;
  // With Count 3, forward leads from 2 to 0 and backward from 0 to 2; an index past the end wraps
  // likewise.
  if (Forward) return Index >= -1 && Index + 1 < Count ? Index + 1 : 0;
  return Index > 0 && Index <= Count ? Index - 1 : Count - 1;
}

int32_t RandomFileIndex(int32_t Count) {
  if (Count <= 0) return -1;
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<int32_t>(0, Count - 1)(generator);
}

