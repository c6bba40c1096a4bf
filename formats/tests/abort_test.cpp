// Every reader and writer of the format table stops where the caller's abort
// flag goes up: no progress after it, a read keeps the rows it finished and
// leaves the rest black, a write leaves a file that is visibly unfinished.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "formats/imageformats.h"
#include "formats/registration.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "testsupport/bitmapimages.h"

namespace {

using FileBytes = std::string;

// What differs between the codecs.
struct TAbortCase {
  FileKind Kind;
  // The file's rows come bottom row first.
  bool BottomUp = false;
  // An aborted read hands back no picture at all.
  bool ReadKeepsNothing = false;
  // Whether a written file got as far as its end; none: not told apart here.
  bool (*Finished)(const FileBytes& File) = nullptr;
};

uint32_t Field32(const FileBytes& b, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

const TAbortCase kCases[] = {
    // The header's file size and pixel offset are filled in last.
    {FileKind::BMP, true, false, [](const FileBytes& b) { return Field32(b, 2) != 0 && Field32(b, 10) != 0; }},
    {FileKind::PNG, false, false, [](const FileBytes& b) { return b.find("IEND") != FileBytes::npos; }},
    {FileKind::JPEG, false, false, [](const FileBytes& b) { return b.size() >= 2 && b.substr(b.size() - 2) == "\xFF\xD9"; }},
    {FileKind::GIF, false, true, [](const FileBytes& b) { return !b.empty() && b.back() == ';'; }},
    // The placeholder header becomes "II" or "MM" last.
    {FileKind::TIFF, false, false, [](const FileBytes& b) { return b.size() >= 4 && Field32(b, 0) != 0; }},
    {FileKind::PCX},
};

const TAbortCase* CaseOf(FileKind Kind) {
  for (const TAbortCase& c : kCases)
    if (c.Kind == Kind) return &c;
  return nullptr;
}

// Progress that records each call and raises the abort flag at the first
// percentage of at least StopAt.
struct TRecorder {
  explicit TRecorder(int StopAt) {
    progress.OnProgress = [this, StopAt](TObject*, int percent) {
      seen.push_back(percent);
      if (percent >= StopAt) abort = true;
    };
    progress.Aborting = &abort;
  }
  // The flag went up once and nothing was reported after it.
  void ExpectStoppedAtTheAbort() const {
    ASSERT_TRUE(abort) << "the abort was never asked for";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [this](int p) { return p >= seen.back(); }), 1)
        << "progress went on after the abort";
  }
  std::vector<int> seen;
  bool abort = false;
  TFilterProgress progress;
};

// Rows of distinct colours, none of them black, in a size that is no
// multiple of a block or strip.
void Source(TBitmap& Bitmap) {
  testsupport::Image image{61, 203, {}};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      image.rgb.insert(image.rgb.end(), {static_cast<uint8_t>(40 + x * 3), static_cast<uint8_t>(30 + y),
                                         static_cast<uint8_t>(90 + (x + y) % 100)});
  fixtures::ImageToBitmap(image, Bitmap);
}

FileBytes Write(const TImageFormat& Format, const TBitmap& Bitmap, TFilterProgress& Progress) {
  TMemoryStream s;
  TIOParamsVals p;
  Format.Write(s, Bitmap, p, Progress);
  return FileBytes(reinterpret_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

testsupport::Image Read(const TImageFormat& Format, const FileBytes& File, TFilterProgress& Progress) {
  TMemoryStream s;
  s.WriteBuffer(File.data(), static_cast<int64_t>(File.size()));
  s.SetPosition(0);
  TBitmap b;
  TIOParamsVals p;
  Format.Read(s, b, p, Progress, false);
  return b.Empty() ? testsupport::Image{} : fixtures::BitmapToImage(b);
}

class CodecAbort : public ::testing::Test {
protected:
  void SetUp() override { RegisterImageFormats(); }
};

TEST_F(CodecAbort, EveryWriterLeavesAnUnfinishedFile) {
  TBitmap source;
  Source(source);
  for (const TImageFormat& format : ImageFormats()) {
    if (!format.Write) continue;
    const TAbortCase* c = CaseOf(format.Kind);
    ASSERT_NE(c, nullptr) << "no abort case for a writer of kind " << static_cast<int>(format.Kind);
    SCOPED_TRACE(format.Extensions[0]);
    TFilterProgress quiet = NullProgress;
    const FileBytes whole = Write(format, source, quiet);
    TRecorder recorder(30);
    const FileBytes cut = Write(format, source, recorder.progress);
    recorder.ExpectStoppedAtTheAbort();
    EXPECT_LT(cut.size(), whole.size());
    if (c->Finished) {
      EXPECT_TRUE(c->Finished(whole));
      EXPECT_FALSE(c->Finished(cut));
    }
  }
}

TEST_F(CodecAbort, EveryReaderKeepsTheRowsItFinishedAndLeavesTheRestBlack) {
  TBitmap source;
  Source(source);
  for (const TImageFormat& format : ImageFormats()) {
    if (!format.Write || !format.Read) continue;
    const TAbortCase* c = CaseOf(format.Kind);
    ASSERT_NE(c, nullptr);
    SCOPED_TRACE(format.Extensions[0]);
    TFilterProgress quiet = NullProgress;
    const FileBytes file = Write(format, source, quiet);
    const testsupport::Image whole = Read(format, file, quiet);
    ASSERT_EQ(whole.height, source.Height());
    TRecorder recorder(50);
    const testsupport::Image part = Read(format, file, recorder.progress);
    recorder.ExpectStoppedAtTheAbort();
    if (c->ReadKeepsNothing) {
      EXPECT_EQ(part.height, 0);
      continue;
    }
    ASSERT_EQ(part.width, whole.width);
    ASSERT_EQ(part.height, whole.height);
    // Rows in the order the file holds them: those finished, then black ones.
    const size_t rowBytes = 3 * static_cast<size_t>(whole.width);
    std::vector<bool> kept;
    for (int i = 0; i < whole.height; ++i) {
      const size_t at = rowBytes * static_cast<size_t>(c->BottomUp ? whole.height - 1 - i : i);
      const auto row = part.rgb.begin() + static_cast<std::ptrdiff_t>(at);
      const bool same = std::equal(row, row + static_cast<std::ptrdiff_t>(rowBytes), whole.rgb.begin() + static_cast<std::ptrdiff_t>(at));
      const bool black = std::all_of(row, row + static_cast<std::ptrdiff_t>(rowBytes), [](uint8_t v) { return v == 0; });
      ASSERT_TRUE(same || black) << "file row " << i << " is neither read nor left black";
      kept.push_back(same);
    }
    const auto firstBlack = std::find(kept.begin(), kept.end(), false);
    EXPECT_TRUE(std::none_of(firstBlack, kept.end(), [](bool k) { return k; })) << "a row read after a black one";
    const auto rows = firstBlack - kept.begin();
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, whole.height);
    // A row-by-row reader reports before each row, so the last report is the abort.
    EXPECT_EQ(rows, static_cast<std::ptrdiff_t>(recorder.seen.size()) - 1);
  }
}

}  // namespace
