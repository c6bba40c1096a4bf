/*
 * Checks that the caption tables line up with the TCaption values, by comparing known English and
 * German texts and by looking for gaps in every table.
 */
#include "imaging/base/captiontables.h"

#include <gtest/gtest.h>

namespace {

TEST(CaptionTables, SeventyThreeTablesInOrderWithEveryLanguageFilled) {
  ASSERT_EQ(kCaptionTableCount, 73);
  // Landmarks along the list: a shifted or missing row moves them.
  const struct { TCaption caption; const char* english; const char* german; } landmarks[] = {
      {TCaption::Preview, "Preview", "Vorschau"},
      {TCaption::Cancel, "Cancel", "Abbrechen"},
      {TCaption::Refraction, "Refraction", "Brechung"},
      {TCaption::ParametersPreview, "Parameters Preview", "Parametervorschau"},
      {TCaption::Of, "of", "von"},
      {TCaption::Filter, "Filter", "Filter"},
      {TCaption::Reflective, "Reflective", "Reflektierend"},
  };
  for (const auto& l : landmarks) {
    EXPECT_EQ(CaptionText(l.caption, msEnglish), l.english);
    EXPECT_EQ(CaptionText(l.caption, msGerman), l.german);
  }
  // The cast needs captions numbered from 0 without holes. The index is printed on failure because
  // an empty text says nothing about where it was found.
  for (int i = 0; i < kCaptionTableCount; ++i)
    for (const std::string& text : CaptionTable(static_cast<TCaption>(i))) EXPECT_FALSE(text.empty()) << i;
}

}  // namespace
