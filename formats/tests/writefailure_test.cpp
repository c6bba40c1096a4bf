// Every writer of the format table raises when the disk takes no more bytes,
// never reporting success over a file that holds nothing usable; saved as a
// file, each names the file and the system's reason. The codecs with errors
// of their own also refuse an empty picture with them.

#include <gtest/gtest.h>

#include <string>

#include "formats/imageformats.h"
#include "formats/registration.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

// A stream whose disk is full from the first byte.
class TFullDisk : public TMemoryStream {
public:
  int64_t Write(const void*, int64_t) override { return 0; }
};

// The codecs with errors of their own, and the start of their message.
struct TWriterMessage {
  FileKind Kind;
  const char* Prefix;
};

const TWriterMessage kMessages[] = {
    {FileKind::PNG, "Error on creating PNG"},
    {FileKind::JPEG, "Unrecognized JPeg - JPEG error #"},
};

const TWriterMessage* MessageOf(FileKind Kind) {
  for (const TWriterMessage& m : kMessages)
    if (m.Kind == Kind) return &m;
  return nullptr;
}

TEST(CodecWrite, EveryWriterRaisesOnAFullDiskAndOwnErrorsSayTheirCodec) {
  RegisterImageFormats();
  TBitmap empty, small;
  small.SetSize(5, 3);
  TFullDisk full;
  TMemoryStream fine;
  for (const TImageFormat& format : ImageFormats()) {
    if (!format.Write) continue;
    SCOPED_TRACE(format.Extensions[0]);
    const TWriterMessage* own = MessageOf(format.Kind);
    const std::pair<TStream*, const TBitmap*> cases[] = {{&full, &small}, {&fine, &empty}};
    for (const auto& [stream, bitmap] : cases) {
      if (bitmap->Empty() && !own) continue;
      SCOPED_TRACE(bitmap->Empty() ? "empty picture" : "full disk");
      TIOParamsVals p;
      TFilterProgress g = NullProgress;
      try {
        format.Write(*stream, *bitmap, p, g);
        ADD_FAILURE() << "no error";
      } catch (const Exception& e) {
        if (own) {
          EXPECT_EQ(e.Message().rfind(own->Prefix, 0), 0u) << e.Message();
        }
      }
    }
    // A real full disk: every write to /dev/full fails with ENOSPC.
    TFileStream device("/dev/full", fmCreate);
    const std::string name = std::string("/pictures/photo") + format.Extensions[0];
    TIOParamsVals p;
    TFilterProgress g = NullProgress;
    try {
      WriteImageFile(format, device.Handle(), name, small, p, g);
      ADD_FAILURE() << "no error";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message(), "Cannot create file \"" + name + "\". No space left on device");
    }
  }
}

}  // namespace
