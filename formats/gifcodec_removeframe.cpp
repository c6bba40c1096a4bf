/*
 * Copies a GIF block by block, without decoding pixels, and leaves out one image with its graphic
 * control. GifCopyWithoutFrame hands WalkGifBlocks two callbacks that share a running image
 * number, which decides whether a block is copied or skipped. GifRemoveFrame collects the copy in
 * memory, so the source file is only replaced once it has been read.
 */
#include <array>
#include <memory>
#include <vector>

#include "formats/gifcodec.h"
#include "formats/gifcodec_blocks.h"
#include "platform/core/streams.h"

namespace {

// Copies up to Count bytes; false when the file ended first.
bool CopyBytes(TStream& In, TStream& Out, int64_t Count) {
  std::vector<uint8_t> buffer(static_cast<size_t>(Count));
  const int64_t got = In.Read(buffer.data(), Count);
  Out.WriteBuffer(buffer.data(), got);
  return got == Count;
}

// Copies data sub-blocks up to and including the terminator; a block that
// runs past the end of the file copies what is left.
void CopySubBlocks(TStream& In, TStream& Out) {
  for (;;) {
    const int length = ReadGifByte(In);
    if (length < 0) return;
    const uint8_t lengthByte = static_cast<uint8_t>(length);
    Out.WriteBuffer(&lengthByte, 1);
    if (length == 0 || !CopyBytes(In, Out, length)) return;
  }
}

void WriteByte(TStream& Out, uint8_t Value) { Out.WriteBuffer(&Value, 1); }

}  // namespace

int32_t GifCopyWithoutFrame(TStream& In, TStream& Out, int32_t Index) {
  int32_t kept = 0;
  GifHeader header = ReadGifHeader(In);
  // The copy is marked 89a whatever the input said, since graphic control extensions belong to
  // that version.
  header[3] = '8';
  header[4] = '9';
  header[5] = 'a';
  Out.WriteBuffer(header.data(), kGifHeaderBytes);
  if (header[10] & 0x80) CopyBytes(In, Out, 3 * GifTableEntries(header[10]));

  int32_t image = 0;
  WalkGifBlocks(
      In,
      [&](uint8_t Label) {
        // Here image is the number of the next image, so this control belongs to the frame being
        // dropped; other extensions before it are kept.
        if (Label == kGifGraphicControlLabel && image == Index) {
          SkipGifSubBlocks(In);
        } else {
          WriteByte(Out, kGifExtensionIntroducer);
          WriteByte(Out, Label);
          CopySubBlocks(In, Out);
        }
        return true;
      },
      [&] {
        // Zero-filled, so a descriptor cut before its packed byte claims no local table.
        std::array<uint8_t, kGifDescriptorBytes> descriptor{};
        const int64_t got = In.Read(descriptor.data(), kGifDescriptorBytes);
        const bool local = (descriptor[8] & 0x80) != 0;
        const int tableBytes = local ? 3 * GifTableEntries(descriptor[8]) : 0;
        if (image == Index) {
          if (got == kGifDescriptorBytes) {
            In.Seek(tableBytes, TSeekOrigin::soCurrent);
            SkipGifImageData(In);
          }
        } else {
          ++kept;
          WriteByte(Out, kGifImageSeparator);
          Out.WriteBuffer(descriptor.data(), got);
          if (got == kGifDescriptorBytes && CopyBytes(In, Out, tableBytes)) {
            const int codeSize = ReadGifByte(In);
            if (codeSize >= 0) {
              WriteByte(Out, static_cast<uint8_t>(codeSize));
              CopySubBlocks(In, Out);
            }
          }
        }
        ++image;
        return got == kGifDescriptorBytes;
      });
  // The walk consumes the trailer without a callback, and a cut input has none, so it is written
  // here.
  WriteByte(Out, kGifTrailer);
  return kept;
}

int32_t GifRemoveFrame(const std::string& Name, int32_t Index, bool Save) {
  TMemoryStream copy;
  int32_t kept = 0;
  {
    // Closed at the end of this scope, before SaveToFile writes to the same name.
    TFileStream in(Name, fmOpenRead | fmShareDenyWrite);
    kept = GifCopyWithoutFrame(in, copy, Index);
  }
  if (Save) copy.SaveToFile(Name);
  return kept;
}
