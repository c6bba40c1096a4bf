/*
 * Supplies the error, warning, file and byte-reading helpers that the GIF blocks build on.
 */
#include "formats/gifpicture/gifitem.h"

#include "formats/gifpicture/gifpicture.h"
#include "platform/core/streams.h"

void RaiseGIFError(const std::string& Message) { throw GIFException(Message); }

// Without an image there is nobody to tell, and the warning is dropped.
void TGIFItem::Warning(int Severity, const std::string& Message) {
  if (image_) image_->Warning(this, Severity, Message);
}

void TGIFItem::SaveToFile(const std::string& FileName) {
  TFileStream stream(FileName, fmCreate);
  SaveToStream(stream);
}

void TGIFItem::LoadFromFile(const std::string& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

int ReadByteOrEnd(TStream& Stream) {
  uint8_t b = 0;
  return Stream.Read(&b, 1) == 1 ? b : -1;
}

void ReadExactly(TStream& Stream, void* Buffer, int64_t Count) {
  if (Stream.Read(Buffer, Count) != Count) RaiseGIFError(sPrematureEnd);
}

int64_t BytesLeft(TStream& Stream) {
  const int64_t left = Stream.Size() - Stream.Position();
  return left > 0 ? left : 0;
}

// Undoes a one-byte read so the next reader sees that byte again. After ReadByteOrEnd returned -1
// nothing was consumed, so callers test for that first.
void StepBack(TStream& Stream) { Stream.Seek(-1, TSeekOrigin::soCurrent); }
