#pragma once
// The table of image formats: one record per file kind saying how a file of
// that kind is recognised, read and written. The I/O component's loads and
// saves, its format detection, the picture registry and the browser's image
// types all choose a format here, so a new format is one record.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "formats/ioparams.h"

class TBitmap;
class TGraphic;
class TStream;

// Readers in one argument order: stream, bitmap, parameters, progress,
// header only. They return the images in the file where the format counts
// them (TIFF pages, GIF frames), else 0.
using TImageReader = int32_t (*)(TStream& S, TBitmap& B, TIOParamsVals& P, TFilterProgress& G, bool H);
// A reader that opens the named file itself.
using TImageFileReader = int32_t (*)(const std::string& Name, TBitmap& B, TIOParamsVals& P, TFilterProgress& G);
using TImageWriter = void (*)(TStream& S, const TBitmap& B, TIOParamsVals& P, TFilterProgress& G);

// Stream data saved by the I/O component may sit behind a 12-byte block
// header: four letters, an Int32 0, the Int32 length of the data.
inline constexpr int kBlockHeaderSize = 12;
inline constexpr char kTiffBlock[] = "TIFF";
inline constexpr char kPcxBlock[] = "PCX2";
inline constexpr char kJpegBlock[] = "JFIF";
// Whether Bytes (at least 5 of them) begin with Letters and a zero byte.
bool IsBlockHeader(const uint8_t* Bytes, const char* Letters);

// One test of detection. Detection runs the tests of all formats by Order;
// a test runs only on streams larger than MoreThan bytes, and when fewer
// than Needs bytes are at hand there, detection ends without a kind.
struct TSignature {
  uint8_t Order;
  int64_t MoreThan;
  uint8_t Needs;
  // Head holds the first 16 bytes (zeros past the stream's end); tests that
  // read the stream itself restore its position.
  bool (*Test)(const uint8_t* Head, TStream& S);
};

// How the I/O component re-raises a reader's failure: as EInvalidGraphic
// with Text, after the reader's message and " : " when AfterMessage.
// Without AnyFailure only invalid-graphic failures are re-raised; others
// pass unchanged.
struct TLoadFailure {
  const char* Text = nullptr;
  bool AnyFailure = false;
  bool AfterMessage = false;
};

// What the multi-frame loader reads from a file of the format.
enum class TFrameSource : uint8_t { None, Frames, Pages, Video };

// A picture class of the platform's registry, by the format's extensions.
struct TPictureClass {
  const char* Description = nullptr;
  std::unique_ptr<TGraphic> (*Create)() = nullptr;
  // The clipboard format name the class is also registered under; none: none.
  const char* ClipboardFormat = nullptr;
};

struct TImageFormat {
  FileKind Kind = FileKind::None;
  // The kind's display name, "TIFF Bitmap (TIF)"; none for a format without a kind.
  const char* Name = nullptr;
  // The one detail FormatText shows after the name (" Group 4 Fax"); none: no detail.
  const char* (*Detail)(const TIOParamsVals& P) = nullptr;
  std::span<const char* const> Extensions{};  // lower-cased, dot included
  std::span<const TSignature> Signatures{};
  // None for the metafiles: the imaging library's metafile import draws them.
  TImageReader Read = nullptr;
  // Set when the I/O component's file load hands the reader the name.
  TImageFileReader ReadFile = nullptr;
  // None: saves under this format's extensions write BMP.
  TImageWriter Write = nullptr;
  // Images in the named file, for formats that hold several; raises when
  // the file cannot be read.
  int32_t (*CountImages)(const std::string& Name) = nullptr;
  TLoadFailure Failure{};
  // Letters of the block header before stream saves; none: no header.
  const char* BlockLetters = nullptr;
  // An aborted stream save leaves the header's 12 zero bytes.
  bool AbortLeavesBlankHeader = false;
  // The file load reports progress.
  bool LoadProgress = true;
  // The file load records FileName and FileType before it reads.
  bool NamesFileFirst = false;
  // The reader takes the view's background (to blend onto).
  void (*TakeBackground)(TIOParamsVals& P, const TRsRGB& Background) = nullptr;
  // The background a load hands to the view.
  TRsRGB (*LoadedBackground)(const TIOParamsVals& P) = nullptr;
  // Whether the file a read filled P from carries samples beside its colours
  // (an alpha channel, a transparent colour), which the reader lays over a
  // background or drops and the writer does not put back; none: never.
  bool (*ExtraSamples)(const TIOParamsVals& P) = nullptr;
  TPictureClass Picture{};
  // None: a single picture.
  TFrameSource Frames = TFrameSource::None;
  // Two frames or more play by themselves (an animated picture).
  bool Animates = false;
  // The desktop's type of the format's extensions; none: its MIME database answers.
  const char* MimeType = nullptr;
  // The page set of the save-parameters dialog; 0: the format has no page.
  uint8_t ParamsPages = 0;
  // The programs offer to open files of this format with the viewer.
  bool Associates = false;
  // The browser lists files of this format and makes thumbnails of them.
  bool Thumbnails = false;
};

std::span<const TImageFormat> ImageFormats();
// Every extension of the table (lower-cased, dot included).
std::vector<std::string> ImageExtensions();
// The file mask of every picture the programs show (the formats with a
// kind): "*.tif;*.tiff;*.gif;...", in table order.
std::string PictureFileMask();
// The file mask of the formats the browser makes thumbnails of, in table order.
std::string ThumbnailFileMask();
// The extensions the programs associate with the viewer: the formats that
// associate, by their first extension, each with its extensions in turn.
std::vector<std::string> AssociatedExtensions();
// nullptr for FileKind::None and unknown codes.
const TImageFormat* ImageFormatOfKind(FileKind Kind);
// By the lower-cased extension of the name part of a path (or of an
// extension given alone, dot included); nullptr for any other.
const TImageFormat* ImageFormatOfFile(const std::string& PathOrExt);
// The format of the image at the stream's position, judged by its first
// bytes; nullptr when none matches or the stream fails. The position is kept.
const TImageFormat* DetectImageFormat(TStream& Stream);
// Writes B as Format into the file open at Handle, which the user knows as
// FileName. A write the system refused (a full disk, a quota, a failing
// device) raises EFCreateError naming FileName and the system's reason,
// whatever the writer's own message: every writer reports a save that could
// not be written alike.
void WriteImageFile(const TImageFormat& Format, int Handle, const std::string& FileName, const TBitmap& B,
                    TIOParamsVals& P, TFilterProgress& G);
// Whether the named file holds frames to play: a video, or a file of frames
// or pages holding two or more. False when it cannot be read.
bool HoldsFrames(const std::string& Name);
// Whether a save over the named file, in the format its name stands for, puts
// back all the file holds. Not when that format is not written, nor when the
// file holds extra samples, samples deeper than 8 bits or more than one
// image, nor when it cannot be read as that format (nothing is known of it).
bool SaveKeepsFile(const std::string& FileName);
