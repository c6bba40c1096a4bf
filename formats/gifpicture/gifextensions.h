#pragma once
// GIF extension blocks: graphic control, plain text, comment and application
// extensions (the animation loop and any other application kept as raw
// sub-blocks), and the two registries that pick a class for a block.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/gifpicture/gifitem.h"
#include "platform/core/stringlist.h"

class TGIFSubImage;
class TGIFExtension;

// A class of extension: how to make one and how to refine the choice by
// looking at the block (a class operation of the block model).
struct TGIFExtensionClass {
  const char* Name;
  std::unique_ptr<TGIFExtension> (*Create)(TGIFSubImage* Frame);
  // The stream stands after the label; returns the class to use, nullptr
  // for none, Self to stop refining. Restoring the position is the caller's.
  const TGIFExtensionClass* (*ResolveClass)(const TGIFExtensionClass* Self, TStream& Stream);
};

class TGIFExtension : public TGIFItem {
public:
  explicit TGIFExtension(TGIFSubImage* Frame);
  TGIFSubImage* Frame() const { return frame_; }
  virtual uint8_t Label() const = 0;
  virtual const TGIFExtensionClass& Class() const = 0;
  int FormatVersion() const override { return gv89a; }

protected:
  // Reads "!" and the label, raising when they are not this block's.
  void ReadIntroducer(TStream& Stream);
  // Reads "!" and returns the label after it.
  static uint8_t ReadLabel(TStream& Stream);
  void WriteIntroducer(TStream& Stream);

  TGIFSubImage* frame_;
};

enum : uint8_t {
  bsPlainTextExtension = 0x01,
  bsGraphicControlExtension = 0xF9,
  bsCommentExtension = 0xFE,
  bsApplicationExtension = 0xFF,
};

#pragma pack(push, 1)
struct TGIFGCERec {
  uint8_t BlockSize = 4;
  uint8_t PackedFields = 0;  // bit 0 transparent, bit 1 user input, bits 2-4 disposal
  uint16_t DelayTime = 0;    // hundredths of a second, little-endian in the file
  uint8_t TransparentColorIndex = 0;
  uint8_t Terminator = 0;
};
struct TGIFPlainTextExtensionRec {
  uint8_t BlockSize = 12;
  uint16_t Left = 0, Top = 0, Width = 0, Height = 0;
  uint8_t CellWidth = 0, CellHeight = 0, TextFGColorIndex = 0, TextBGColorIndex = 0;
};
#pragma pack(pop)
static_assert(sizeof(TGIFGCERec) == 6 && sizeof(TGIFPlainTextExtensionRec) == 13);

enum TDisposalMethod : uint8_t {
  dmNone = 0, dmNoDisposal = 1, dmBackground = 2, dmPrevious = 3,
};

class TGIFGraphicControlExtension : public TGIFExtension {
public:
  explicit TGIFGraphicControlExtension(TGIFSubImage* Frame);
  ~TGIFGraphicControlExtension() override;
  static const TGIFExtensionClass& StaticClass();
  const TGIFExtensionClass& Class() const override { return StaticClass(); }
  uint8_t Label() const override { return bsGraphicControlExtension; }
  void SaveToStream(TStream& Stream) override;
  void LoadFromStream(TStream& Stream) override;
  void Assign(const TPersistent& Source) override;

  bool Transparent() const { return (GCEBlock.PackedFields & 0x01) != 0; }
  // Also marks the frame transparent or not.
  void SetTransparent(bool Value);
  uint8_t TransparentColorIndex() const { return GCEBlock.TransparentColorIndex; }
  // An index beyond the frame's colours warns and stores 0.
  void SetTransparentColorIndex(uint8_t Value);
  uint16_t Delay() const { return GCEBlock.DelayTime; }
  void SetDelay(uint16_t Value) { GCEBlock.DelayTime = Value; }
  bool UserInput() const { return (GCEBlock.PackedFields & 0x02) != 0; }
  uint8_t Disposal() const { return (GCEBlock.PackedFields >> 2) & 7; }
  void SetDisposal(uint8_t Value) {
    GCEBlock.PackedFields = static_cast<uint8_t>((GCEBlock.PackedFields & ~0x1C) | ((Value & 7) << 2));
  }

  TGIFGCERec GCEBlock;
};

class TGIFTextExtension : public TGIFExtension {
public:
  explicit TGIFTextExtension(TGIFSubImage* Frame);
  static const TGIFExtensionClass& StaticClass();
  const TGIFExtensionClass& Class() const override { return StaticClass(); }
  uint8_t Label() const override { return bsPlainTextExtension; }
  void SaveToStream(TStream& Stream) override;
  void LoadFromStream(TStream& Stream) override;
  void Assign(const TPersistent& Source) override;

  TStringList Lines;
  TGIFPlainTextExtensionRec TextBlock;
};

class TGIFCommentExtension : public TGIFExtension {
public:
  explicit TGIFCommentExtension(TGIFSubImage* Frame) : TGIFExtension(Frame) {}
  static const TGIFExtensionClass& StaticClass();
  const TGIFExtensionClass& Class() const override { return StaticClass(); }
  uint8_t Label() const override { return bsCommentExtension; }
  void SaveToStream(TStream& Stream) override;
  void LoadFromStream(TStream& Stream) override;
  void Assign(const TPersistent& Source) override;

  TStringList Lines;
};

using TGIFApplicationRec = std::array<uint8_t, 11>;  // 8 identifier, 3 authentication bytes

class TGIFApplicationExtension : public TGIFExtension {
public:
  explicit TGIFApplicationExtension(TGIFSubImage* Frame) : TGIFExtension(Frame) {}
  static const TGIFExtensionClass& StaticClass();
  const TGIFExtensionClass& Class() const override { return StaticClass(); }
  uint8_t Label() const override { return bsApplicationExtension; }
  void SaveToStream(TStream& Stream) override;
  void LoadFromStream(TStream& Stream) override;

  TGIFApplicationRec Identifier{};
  // The first block's size byte and what follows the identifier in it: a
  // block is written back as it was read, 10 or more bytes long.
  uint8_t IdentifierBlockSize = 11;
  std::vector<uint8_t> IdentifierTail;

protected:
  virtual void WriteSubBlocks(TStream& Stream) = 0;
  virtual void ReadSubBlocks(TStream& Stream) = 0;
};

// The animation loop count of "NETSCAPE2.0" and "ANIMEXTS1.0".
class TGIFAppExtNSLoop : public TGIFApplicationExtension {
public:
  explicit TGIFAppExtNSLoop(TGIFSubImage* Frame);
  static const TGIFExtensionClass& StaticClass();
  const TGIFExtensionClass& Class() const override { return StaticClass(); }
  void Assign(const TPersistent& Source) override;

  uint16_t LoopCount = 0;
  uint32_t BufferBytes = 0;

protected:
  void WriteSubBlocks(TStream& Stream) override;
  void ReadSubBlocks(TStream& Stream) override;
};

// One data sub-block kept as it was read.
struct TGIFBlock {
  std::vector<uint8_t> Data;  // 1 to 255 bytes
};

// Sub-blocks kept byte for byte.
void ReadRawBlocks(TStream& Stream, std::vector<TGIFBlock>& Blocks);
void WriteRawBlocks(TStream& Stream, const std::vector<TGIFBlock>& Blocks);

// An extension of a label no class is registered for: decoders pass over
// what they do not know, so it is kept as it came and written back so.
class TGIFUnknownExtension : public TGIFExtension {
public:
  explicit TGIFUnknownExtension(TGIFSubImage* Frame) : TGIFExtension(Frame) {}
  static const TGIFExtensionClass& StaticClass();
  const TGIFExtensionClass& Class() const override { return StaticClass(); }
  uint8_t Label() const override { return label_; }
  void SaveToStream(TStream& Stream) override;
  void LoadFromStream(TStream& Stream) override;
  void Assign(const TPersistent& Source) override;

  std::vector<TGIFBlock> RawBlocks;

private:
  uint8_t label_ = 0;
};

// Any other application: its sub-blocks kept byte for byte.
class TGIFUnknownAppExtension : public TGIFApplicationExtension {
public:
  explicit TGIFUnknownAppExtension(TGIFSubImage* Frame) : TGIFApplicationExtension(Frame) {}
  static const TGIFExtensionClass& StaticClass();
  const TGIFExtensionClass& Class() const override { return StaticClass(); }
  void Assign(const TPersistent& Source) override;
  void LoadFromStream(TStream& Stream) override;

  std::vector<TGIFBlock> RawBlocks;

protected:
  void WriteSubBlocks(TStream& Stream) override;
  void ReadSubBlocks(TStream& Stream) override;
};

// The registries, searched from the last entry registered.
void RegisterExtension(uint8_t Label, const TGIFExtensionClass& Class);
void RegisterAppExtension(const TGIFApplicationRec& Identifier, const TGIFExtensionClass& Class);
const TGIFExtensionClass* FindExtension(uint8_t Label);
const TGIFExtensionClass* FindAppExtension(const TGIFApplicationRec& Identifier);
// The class for the extension after the "!" at the stream's position:
// TGIFUnknownExtension for a label without one, nullptr at the stream's end
// or for a block no class can read; the position is kept.
const TGIFExtensionClass* ResolveExtensionClass(TStream& Stream);

// Sub-block text: each line cut into blocks of at most 255 bytes.
void WriteTextBlocks(TStream& Stream, const TStringList& Lines);
void ReadTextBlocks(TStream& Stream, TStringList& Lines);
