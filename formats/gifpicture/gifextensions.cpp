/*
 * Reads, writes and copies GIF extension blocks and chooses which class handles each one. The
 * choice starts from the label byte: a registry gives a class, and that class may look further
 * into the block and name a more particular one, as application blocks do by their identifier. The
 * chosen class then creates an object that loads itself from the introducer onwards. Loading and
 * saving share one set of helpers for length-prefixed sub-blocks, so data of an unregistered label
 * or application can be written back as it came. The two registries are shared by the whole
 * process, and later entries take precedence over earlier ones.
 */
#include "formats/gifpicture/gifextensions.h"

#include <algorithm>
#include <cstring>

#include "formats/gifpicture/gifpicture.h"
#include "formats/gifpicture/gifsubimage.h"
#include "platform/core/byteorder.h"
#include "platform/core/streams.h"

namespace {

constexpr uint8_t kExtensionIntroducer = '!';

// Builds the descriptor of a class that needs no refining: its resolver returns Self without
// touching the stream, which ends the search in ResolveExtensionClass. The lambdas capture
// nothing, so they convert to the plain function pointers the struct holds.
template <class T>
const TGIFExtensionClass MakeClass(const char* Name) {
  return TGIFExtensionClass{
      Name, [](TGIFSubImage* Frame) -> std::unique_ptr<TGIFExtension> { return std::make_unique<T>(Frame); },
      [](const TGIFExtensionClass* Self, TStream&) { return Self; }};
}

// Copies exactly 11 bytes and leaves out the closing NUL, so Text must be at least 11 characters
// long.
TGIFApplicationRec Identifier(const char* Text) {
  TGIFApplicationRec id{};
  std::memcpy(id.data(), Text, id.size());
  return id;
}

// Class is a borrowed pointer. The descriptor must live as long as the registry, which the
// function-local statics returned by StaticClass do.
struct ExtensionEntry {
  uint8_t Label;
  const TGIFExtensionClass* Class;
};
struct AppEntry {
  TGIFApplicationRec Identifier;
  const TGIFExtensionClass* Class;
};

// The list is built on first call, so another source file may register a class during its own
// static initialisation without depending on the order in which files are initialised.
std::vector<ExtensionEntry>& ExtensionRegistry() {
  static std::vector<ExtensionEntry> list = {
      {bsPlainTextExtension, &TGIFTextExtension::StaticClass()},
      {bsGraphicControlExtension, &TGIFGraphicControlExtension::StaticClass()},
      {bsCommentExtension, &TGIFCommentExtension::StaticClass()},
      {bsApplicationExtension, &TGIFApplicationExtension::StaticClass()},
  };
  return list;
}

std::vector<AppEntry>& AppExtensionRegistry() {
  // Both identifiers lead to the same class, which keeps the identifier it loaded and so saves the
  // block under the name it came with.
  static std::vector<AppEntry> list = {
      {Identifier("NETSCAPE2.0"), &TGIFAppExtNSLoop::StaticClass()},
      {Identifier("ANIMEXTS1.0"), &TGIFAppExtNSLoop::StaticClass()},
  };
  return list;
}

// The application block's size byte picks the class: 10 identifier bytes
// (an old writer's) or 11 with a known identifier or not.
const TGIFExtensionClass* ResolveApplication(const TGIFExtensionClass* Self, TStream& Stream) {
  const int64_t start = Stream.Position();
  const int size = ReadByteOrEnd(Stream);
  // Ten bytes cannot match an 11-byte registry key, so this size goes straight to the raw class.
  // With fewer than ten bytes left the block is given up, and nullptr tells the caller that no
  // class can read it.
  if (size == 10) return BytesLeft(Stream) >= 10 ? &TGIFUnknownAppExtension::StaticClass() : nullptr;
  if (size >= 11 && BytesLeft(Stream) >= 11) {
    TGIFApplicationRec id{};
    Stream.ReadBuffer(id.data(), 11);
    // A longer first block has bytes after the identifier, so it is not looked up even when its
    // first 11 bytes are a registered name.
    if (size > 11) return &TGIFUnknownAppExtension::StaticClass();  // kept as raw blocks
    const TGIFExtensionClass* known = FindAppExtension(id);
    return known ? known : &TGIFUnknownAppExtension::StaticClass();
  }
  // Sizes below 10 and identifiers cut short by the end of the stream come here. Returning Self
  // stops the refining, and the descriptor's Create then makes a raw application block.
  Stream.SetPosition(start);
  return Self;
}

// Sub-blocks until a zero length or the end of the stream.
template <class Visit>
void ForEachSubBlock(TStream& Stream, Visit&& visit) {
  // The visitor must consume exactly length bytes. If it took fewer or more, the next length would
  // be read from the middle of the data.
  for (int length; (length = ReadByteOrEnd(Stream)) > 0;) visit(length);
}

// Count is cut to what is left, so a truncated file leaves the stream at its end and not beyond
// it.
void SkipBytes(TStream& Stream, int64_t Count) { Stream.Seek(std::min(Count, BytesLeft(Stream)), TSeekOrigin::soCurrent); }

}  // namespace

// The frame is borrowed and may be null, in which case the item has no image either. Methods that
// use frame_ test it first.
TGIFExtension::TGIFExtension(TGIFSubImage* Frame)
    : TGIFItem(Frame ? Frame->Image() : nullptr), frame_(Frame) {}

uint8_t TGIFExtension::ReadLabel(TStream& Stream) {
  uint8_t head[2];
  ReadExactly(Stream, head, 2);
  if (head[0] != kExtensionIntroducer) RaiseGIFError("Invalid extension introducer");
  return head[1];
}

void TGIFExtension::ReadIntroducer(TStream& Stream) {
  if (ReadLabel(Stream) != Label()) RaiseGIFError("Internal error: Extension Instance does not match Extension Label");
}

void TGIFExtension::WriteIntroducer(TStream& Stream) {
  const uint8_t head[2] = {kExtensionIntroducer, Label()};
  Stream.WriteBuffer(head, 2);
}

// Graphic control

TGIFGraphicControlExtension::TGIFGraphicControlExtension(TGIFSubImage* Frame) : TGIFExtension(Frame) {
  // The first graphic control made for a frame becomes the frame's own; a later one leaves that
  // pointer alone.
  if (frame_ && !frame_->GraphicControl) frame_->GraphicControl = this;
}

TGIFGraphicControlExtension::~TGIFGraphicControlExtension() {
  if (!frame_) return;
  if (Transparent()) frame_->IsTransparent = false;
  // Clears the frame's pointer only when it refers to this object, so destroying a second control
  // does not detach the first. The frame must still be alive at this point.
  if (frame_->GraphicControl == this) frame_->GraphicControl = nullptr;
}

const TGIFExtensionClass& TGIFGraphicControlExtension::StaticClass() {
  static const TGIFExtensionClass c = MakeClass<TGIFGraphicControlExtension>("TGIFGraphicControlExtension");
  return c;
}

void TGIFGraphicControlExtension::SaveToStream(TStream& Stream) {
  WriteIntroducer(Stream);
  // The fields are laid out by hand and the delay goes through StoreLE16, so the file is
  // little-endian whatever the machine's byte order. A delay of 300 (0x012C) is written as 2C 01.
  uint8_t block[6] = {GCEBlock.BlockSize, GCEBlock.PackedFields, 0, 0, GCEBlock.TransparentColorIndex,
                      GCEBlock.Terminator};
  StoreLE16(block + 2, GCEBlock.DelayTime);
  Stream.WriteBuffer(block, 6);
}

void TGIFGraphicControlExtension::LoadFromStream(TStream& Stream) {
  ReadIntroducer(Stream);
  // Zeroed first because a short read is tolerated with a warning: fields the stream did not reach
  // become 0 instead of holding stray bytes.
  uint8_t block[6] = {};
  if (Stream.Read(block, 6) != 6) Warning(1, sPrematureEnd);
  GCEBlock.BlockSize = block[0];
  GCEBlock.PackedFields = block[1];
  GCEBlock.DelayTime = LoadLE16(block + 2);
  GCEBlock.TransparentColorIndex = block[4];
  GCEBlock.Terminator = block[5];
  if (Transparent() && frame_) frame_->IsTransparent = true;
}

void TGIFGraphicControlExtension::Assign(const TPersistent& Source) {
  const auto* gce = dynamic_cast<const TGIFGraphicControlExtension*>(&Source);
  if (!gce) return TGIFExtension::Assign(Source);
  GCEBlock = gce->GCEBlock;
  // The frame's flag follows the copied block only if this is the control the frame points to.
  if (frame_ && frame_->GraphicControl == this) frame_->IsTransparent = Transparent();
}

void TGIFGraphicControlExtension::SetTransparent(bool Value) {
  // Changes bit 0 alone, keeping user input and disposal: 0x09 becomes 0x08 when Value is false.
  GCEBlock.PackedFields = static_cast<uint8_t>(Value ? GCEBlock.PackedFields | 1 : GCEBlock.PackedFields & ~1);
  if (frame_) frame_->IsTransparent = Value;
}

void TGIFGraphicControlExtension::SetTransparentColorIndex(uint8_t Value) {
  const int count = frame_ ? frame_->ActiveColors().Count() : 0;
  // With no frame, or a frame without colours, there is nothing to check against and the index is
  // stored as given. With 16 colours, 15 is accepted and 16 becomes 0.
  if (count > 0 && Value >= count) {
    Warning(1, sInvalidColor);
    Value = 0;
  }
  GCEBlock.TransparentColorIndex = Value;
}

// Plain text

TGIFTextExtension::TGIFTextExtension(TGIFSubImage* Frame) : TGIFExtension(Frame) {}

const TGIFExtensionClass& TGIFTextExtension::StaticClass() {
  static const TGIFExtensionClass c = MakeClass<TGIFTextExtension>("TGIFTextExtension");
  return c;
}

void TGIFTextExtension::SaveToStream(TStream& Stream) {
  WriteIntroducer(Stream);
  // One size byte plus 12 bytes of fields, at fixed offsets that LoadFromStream mirrors. A change
  // to one layout must be made in both.
  uint8_t block[13] = {TextBlock.BlockSize};
  StoreLE16(block + 1, TextBlock.Left);
  StoreLE16(block + 3, TextBlock.Top);
  StoreLE16(block + 5, TextBlock.Width);
  StoreLE16(block + 7, TextBlock.Height);
  block[9] = TextBlock.CellWidth;
  block[10] = TextBlock.CellHeight;
  block[11] = TextBlock.TextFGColorIndex;
  block[12] = TextBlock.TextBGColorIndex;
  Stream.WriteBuffer(block, 13);
  WriteTextBlocks(Stream, Lines);
}

void TGIFTextExtension::LoadFromStream(TStream& Stream) {
  ReadIntroducer(Stream);
  uint8_t block[13];
  ReadExactly(Stream, block, 13);
  TextBlock.BlockSize = block[0];
  TextBlock.Left = LoadLE16(block + 1);
  TextBlock.Top = LoadLE16(block + 3);
  TextBlock.Width = LoadLE16(block + 5);
  TextBlock.Height = LoadLE16(block + 7);
  TextBlock.CellWidth = block[9];
  TextBlock.CellHeight = block[10];
  TextBlock.TextFGColorIndex = block[11];
  TextBlock.TextBGColorIndex = block[12];
  ReadTextBlocks(Stream, Lines);
}

// Another kind of source is passed to the base class; the same pattern is used by the other Assign
// methods here.
void TGIFTextExtension::Assign(const TPersistent& Source) {
  const auto* text = dynamic_cast<const TGIFTextExtension*>(&Source);
  if (!text) return TGIFExtension::Assign(Source);
  TextBlock = text->TextBlock;
  Lines.Assign(text->Lines);
}

// Comment

const TGIFExtensionClass& TGIFCommentExtension::StaticClass() {
  static const TGIFExtensionClass c = MakeClass<TGIFCommentExtension>("TGIFCommentExtension");
  return c;
}

void TGIFCommentExtension::SaveToStream(TStream& Stream) {
  WriteIntroducer(Stream);
  WriteTextBlocks(Stream, Lines);
}

void TGIFCommentExtension::LoadFromStream(TStream& Stream) {
  ReadIntroducer(Stream);
  ReadTextBlocks(Stream, Lines);
}

void TGIFCommentExtension::Assign(const TPersistent& Source) {
  const auto* comment = dynamic_cast<const TGIFCommentExtension*>(&Source);
  if (!comment) return TGIFExtension::Assign(Source);
  Lines.Assign(comment->Lines);
}

// Application

const TGIFExtensionClass& TGIFApplicationExtension::StaticClass() {
  // A block its size byte leaves unrefined is read as raw blocks, which
  // refuses the sizes no application block has.
  static const TGIFExtensionClass c{
      "TGIFApplicationExtension",
      [](TGIFSubImage* Frame) -> std::unique_ptr<TGIFExtension> { return std::make_unique<TGIFUnknownAppExtension>(Frame); },
      ResolveApplication};
  return c;
}

void TGIFApplicationExtension::SaveToStream(TStream& Stream) {
  WriteIntroducer(Stream);
  Stream.WriteBuffer(&IdentifierBlockSize, 1);
  // Writes 10 or 11 identifier bytes according to the size byte, and the tail follows. The size
  // byte counts both, so code that changes IdentifierTail must update IdentifierBlockSize too, or
  // readers will lose their place.
  Stream.WriteBuffer(Identifier.data(), std::min<int>(IdentifierBlockSize, 11));
  if (!IdentifierTail.empty()) Stream.WriteBuffer(IdentifierTail.data(), static_cast<int64_t>(IdentifierTail.size()));
  WriteSubBlocks(Stream);
}

void TGIFApplicationExtension::LoadFromStream(TStream& Stream) {
  ReadIntroducer(Stream);
  const int size = ReadByteOrEnd(Stream);
  if (size < 0) RaiseGIFError(sPrematureEnd);
  if (size < 10) RaiseGIFError("Unsupported Application Extension block size");
  // A 10-byte block leaves the eleventh byte unread, so it must be cleared of any earlier value.
  Identifier.fill(0);
  ReadExactly(Stream, Identifier.data(), std::min(size, 11));
  // A cut file keeps what there is of the rest, as skipping it would.
  IdentifierTail.assign(static_cast<size_t>(std::max(size - 11, 0)), 0);
  // The tail shrinks to the bytes really read, and the size byte is then computed from it. For a
  // size of 14 with one byte left after the identifier, the tail holds 1 byte and the size becomes
  // 12, so a later save stays consistent.
  IdentifierTail.resize(static_cast<size_t>(Stream.Read(IdentifierTail.data(), static_cast<int64_t>(IdentifierTail.size()))));
  IdentifierBlockSize = static_cast<uint8_t>(std::min(size, 11) + static_cast<int>(IdentifierTail.size()));
  ReadSubBlocks(Stream);
}

TGIFAppExtNSLoop::TGIFAppExtNSLoop(TGIFSubImage* Frame) : TGIFApplicationExtension(Frame) {
  // The leading :: is needed because the member Identifier hides the helper function of that name.
  // Loading replaces this default with the identifier in the file.
  Identifier = ::Identifier("NETSCAPE2.0");
}

const TGIFExtensionClass& TGIFAppExtNSLoop::StaticClass() {
  static const TGIFExtensionClass c = MakeClass<TGIFAppExtNSLoop>("TGIFAppExtNSLoop");
  return c;
}

void TGIFAppExtNSLoop::Assign(const TPersistent& Source) {
  const auto* loop = dynamic_cast<const TGIFAppExtNSLoop*>(&Source);
  if (!loop) return TGIFApplicationExtension::Assign(Source);
  Identifier = loop->Identifier;
  LoopCount = loop->LoopCount;
  BufferBytes = loop->BufferBytes;
}

void TGIFAppExtNSLoop::WriteSubBlocks(TStream& Stream) {
  // Length 3, id 1, then the loop count in two bytes: a count of 5 gives 3 1 5 0.
  uint8_t loop[4] = {3, 1, 0, 0};
  StoreLE16(loop + 2, LoopCount);
  Stream.WriteBuffer(loop, 4);
  // The buffer sub-block is optional: zero stands for its absence, and ReadSubBlocks leaves
  // BufferBytes alone when there is none.
  if (BufferBytes != 0) {
    uint8_t buffer[6] = {5, 2};
    StoreLE32(buffer + 2, BufferBytes);
    Stream.WriteBuffer(buffer, 6);
  }
  const uint8_t terminator = 0;
  Stream.WriteBuffer(&terminator, 1);
}

void TGIFAppExtNSLoop::ReadSubBlocks(TStream& Stream) {
  ForEachSubBlock(Stream, [&](int length) {
    const int id = ReadByteOrEnd(Stream);
    if (id < 0) return;  // the stream's end ends the blocks
    uint8_t value[4];
    // The low three bits select the meaning, so an id of 0x41 is also read as a loop count. If a
    // kind occurs twice, the later value stands.
    if ((id & 7) == 1) {
      if (length < 3) RaiseGIFError("Invalid GIF data");
      ReadExactly(Stream, value, 2);
      LoopCount = LoadLE16(value);
      // The id and the two value bytes account for 3 of the length; extra bytes are passed over so
      // that the next length byte is found.
      SkipBytes(Stream, length - 3);
    } else if ((id & 7) == 2) {
      if (length < 5) RaiseGIFError("Invalid GIF data");
      ReadExactly(Stream, value, 4);
      BufferBytes = LoadLE32(value);
      SkipBytes(Stream, length - 5);
    } else {
      // An unfamiliar id is skipped, less the one byte already read, and is not kept for saving.
      SkipBytes(Stream, length - 1);
    }
  });
}

// Unknown application

const TGIFExtensionClass& TGIFUnknownAppExtension::StaticClass() {
  static const TGIFExtensionClass c = MakeClass<TGIFUnknownAppExtension>("TGIFUnknownAppExtension");
  return c;
}

void TGIFUnknownAppExtension::Assign(const TPersistent& Source) {
  const auto* app = dynamic_cast<const TGIFUnknownAppExtension*>(&Source);
  if (!app) return TGIFApplicationExtension::Assign(Source);
  Identifier = app->Identifier;
  IdentifierBlockSize = app->IdentifierBlockSize;
  IdentifierTail = app->IdentifierTail;
  RawBlocks = app->RawBlocks;
}

void TGIFUnknownAppExtension::LoadFromStream(TStream& Stream) {
  // ReadRawBlocks appends, so blocks from an earlier load have to go before the base class reads
  // the new ones.
  RawBlocks.clear();
  TGIFApplicationExtension::LoadFromStream(Stream);
}

void TGIFUnknownAppExtension::WriteSubBlocks(TStream& Stream) { WriteRawBlocks(Stream, RawBlocks); }

void TGIFUnknownAppExtension::ReadSubBlocks(TStream& Stream) { ReadRawBlocks(Stream, RawBlocks); }

// Unknown label

const TGIFExtensionClass& TGIFUnknownExtension::StaticClass() {
  static const TGIFExtensionClass c = MakeClass<TGIFUnknownExtension>("TGIFUnknownExtension");
  return c;
}

void TGIFUnknownExtension::SaveToStream(TStream& Stream) {
  WriteIntroducer(Stream);
  WriteRawBlocks(Stream, RawBlocks);
}

void TGIFUnknownExtension::LoadFromStream(TStream& Stream) {
  // Uses ReadLabel and not ReadIntroducer because this object has no label to compare with until
  // the stream supplies it.
  label_ = ReadLabel(Stream);
  RawBlocks.clear();
  ReadRawBlocks(Stream, RawBlocks);
}

void TGIFUnknownExtension::Assign(const TPersistent& Source) {
  const auto* unknown = dynamic_cast<const TGIFUnknownExtension*>(&Source);
  if (!unknown) return TGIFExtension::Assign(Source);
  label_ = unknown->label_;
  RawBlocks = unknown->RawBlocks;
}

// Adds to Blocks without clearing it. The closing zero is consumed but not stored, and
// WriteRawBlocks supplies it again.
void ReadRawBlocks(TStream& Stream, std::vector<TGIFBlock>& Blocks) {
  ForEachSubBlock(Stream, [&](int length) {
    TGIFBlock block;
    block.Data.resize(static_cast<size_t>(length));
    ReadExactly(Stream, block.Data.data(), length);
    Blocks.push_back(std::move(block));
  });
}

// Each block must hold 1 to 255 bytes. The length is a single byte, and a zero would end the
// sequence for a reader before the remaining blocks.
void WriteRawBlocks(TStream& Stream, const std::vector<TGIFBlock>& Blocks) {
  for (const TGIFBlock& block : Blocks) {
    const auto length = static_cast<uint8_t>(block.Data.size());
    Stream.WriteBuffer(&length, 1);
    Stream.WriteBuffer(block.Data.data(), length);
  }
  const uint8_t terminator = 0;
  Stream.WriteBuffer(&terminator, 1);
}

// Registries

void RegisterExtension(uint8_t Label, const TGIFExtensionClass& Class) { ExtensionRegistry().push_back({Label, &Class}); }

// Nothing is replaced: the new entry goes at the back, where the search begins, so it overrides an
// earlier one with the same identifier.
void RegisterAppExtension(const TGIFApplicationRec& Identifier, const TGIFExtensionClass& Class) {
  AppExtensionRegistry().push_back({Identifier, &Class});
}

const TGIFExtensionClass* FindExtension(uint8_t Label) {
  const auto& list = ExtensionRegistry();
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->Label == Label) return it->Class;
  return nullptr;
}

// All 11 bytes must match, including the last three, so the same name with another version is not
// found.
const TGIFExtensionClass* FindAppExtension(const TGIFApplicationRec& Identifier) {
  const auto& list = AppExtensionRegistry();
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->Identifier == Identifier) return it->Class;
  return nullptr;
}

const TGIFExtensionClass* ResolveExtensionClass(TStream& Stream) {
  const int64_t start = Stream.Position();
  const TGIFExtensionClass* cls = nullptr;
  const int label = ReadByteOrEnd(Stream);
  if (label >= 0) {
    // Typical path: label 0xFF finds the application class, whose resolver reads size 11 and
    // "NETSCAPE2.0" and returns the loop class. That class returns itself and the loop below
    // stops.
    cls = FindExtension(static_cast<uint8_t>(label));
    if (!cls) cls = &TGIFUnknownExtension::StaticClass();
  }
  // Each class may hand over to a more particular one; the one that keeps itself wins.
  for (int guard = 0; cls && guard < 16; ++guard) {
    // The limit of 16 rounds ends the search even if registered classes hand over to each other in
    // a circle. A null result also ends it and is returned as it is.
    const TGIFExtensionClass* refined = cls->ResolveClass(cls, Stream);
    if (refined == cls) break;
    cls = refined;
  }
  // Resolvers may leave the stream anywhere, so the position is restored here for whichever class
  // was chosen.
  Stream.SetPosition(start);
  return cls;
}

// Text sub-blocks

void WriteTextBlocks(TStream& Stream, const TStringList& Lines) {
  for (int i = 0; i < Lines.Count(); ++i) {
    const std::string& line = Lines[i];
    // A line of 600 characters becomes blocks of 255, 255 and 90. An empty line writes nothing,
    // since its zero length would read as the terminator.
    for (size_t at = 0; at < line.size(); at += 255) {
      const auto length = static_cast<uint8_t>(std::min<size_t>(255, line.size() - at));
      Stream.WriteBuffer(&length, 1);
      Stream.WriteBuffer(line.data() + at, length);
    }
  }
  const uint8_t terminator = 0;
  Stream.WriteBuffer(&terminator, 1);
}

// Each sub-block becomes one line, as the file does not mark where lines were cut. A line longer
// than 255 characters therefore comes back as several, and empty lines do not come back.
void ReadTextBlocks(TStream& Stream, TStringList& Lines) {
  Lines.Clear();
  ForEachSubBlock(Stream, [&](int length) {
    std::string line(static_cast<size_t>(length), '\0');
    ReadExactly(Stream, line.data(), length);
    Lines.Add(line);
  });
}
