/*
 * Copies a single-disk archive in two steps: the local entries go over byte for byte, then the
 * central directory and end records are encoded anew with moved offsets. A short read or write
 * while copying raises EZipArchiver, and what was written by then stays in the output.
 */
#include "zip/zipcopy.h"

#include <algorithm>
#include <string>

#include "zip/zipmessages.h"
#include "zip/ziprecords.h"

namespace {

constexpr int64_t kCopyBlock = 1 << 20;

void Put(TStream& out, const std::string& bytes) {
  const auto size = static_cast<int64_t>(bytes.size());
  if (size && out.Write(bytes.data(), size) != size) throw EZipArchiver(DS_WriteError, true);
}

}  // namespace

void CopyBytes(TStream& Source, TStream& Out, int64_t Count, int32_t WriteId) {
  // A Count of 2.5 MiB goes as blocks of 1, 1 and 0.5 MiB; zero copies nothing.
  std::string block(static_cast<size_t>(std::min(Count, kCopyBlock)), '\0');
  while (Count > 0) {
    const int64_t n = std::min(Count, kCopyBlock);
    if (Source.Read(block.data(), n) != n) throw EZipArchiver(LI_ReadZipError, true);
    if (Out.Write(block.data(), n) != n) throw EZipArchiver(WriteId, true);
    Count -= n;
  }
}

int64_t CopyZipData(TStream& Source, const TZipDirectory& d, TStream& Out, TZipPlace Place) {
  using namespace zipformat;
  if (d.Spanned) throw EZipArchiver(DS_NoValidZip, true);
  // Turns stored offsets into real ones: behind a 1000-byte stub they ignore, a directory stored
  // at 5000 is really at 6000, so shift is 1000.
  const int64_t shift = d.RealCentralOffset - static_cast<int64_t>(d.StoredCentralOffset);
  const int64_t start = d.ZipDataStart;
  auto stored = [&](int64_t real) {
    const int64_t value = real - start + Place.StoredBase;
    // With start 1000 and StoredBase 300, real 6000 becomes 5300; a negative result would wrap to
    // a huge unsigned offset.
    if (value < 0) throw EZipArchiver(SF_CopyData, true);
    return static_cast<uint64_t>(value);
  };

  if (Source.Seek(start, TSeekOrigin::soBeginning) != start) throw EZipArchiver(LI_ReadZipError, true);
  CopyBytes(Source, Out, d.RealCentralOffset - start, DS_WriteError);

  std::vector<TRawCentralEntry> entries =
      ReadRawCentralEntries(Source, d.RealCentralOffset, d.CentralEnd, d.Entries.size());
  std::string central;
  for (const TRawCentralEntry& e : entries) {
    const int64_t real = static_cast<int64_t>(e.Entry.RelOffLocalHdr) + shift;
    central += EncodeCentralHeader(e.Entry, e.Name, e.Extra, e.Comment, stored(real), 0);
  }
  Put(Out, central);

  TZipEndValues end;
  end.EntriesHere = end.TotalEntries = entries.size();
  end.CentralSize = central.size();
  end.CentralOffset = stored(d.RealCentralOffset);
  end.Zip64 = d.Zip64;
  end.Comment = d.ArchiveComment;
  const std::string records = EncodeEndRecords(end, end.CentralOffset + end.CentralSize);
  Put(Out, records);
  return d.RealCentralOffset - start + static_cast<int64_t>(central.size() + records.size());
}
