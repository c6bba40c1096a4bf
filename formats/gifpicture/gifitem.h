#pragma once
// The GIF picture library's common ground: its exception, the item and list
// bases every block of the block model derives from, and the byte reads the
// block readers share.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/object.h"

class TStream;
class TGIFPicture;

class GIFException : public EInvalidGraphic {
public:
  using EInvalidGraphic::EInvalidGraphic;
};

// Every error of the library goes through here.
[[noreturn]] void RaiseGIFError(const std::string& Message);

// Format versions an item needs.
enum TGIFVersion : int { gvUnknown = 0, gv87a = 1, gv89a = 2 };

// Messages shared by several blocks.
inline constexpr const char* sPrematureEnd = "Premature end of data";
inline constexpr const char* sInvalidColor = "Invalid color index";
inline constexpr const char* sColorNotInTable = "Color not in color table";

class TGIFItem : public TPersistent {
public:
  explicit TGIFItem(TGIFPicture* Image) : image_(Image) {}
  TGIFPicture* Image() const { return image_; }
  virtual int FormatVersion() const { return gv87a; }
  // Passes a non-fatal complaint to the image's OnWarning, with this item as sender.
  void Warning(int Severity, const std::string& Message);
  virtual void SaveToStream(TStream& Stream) = 0;
  virtual void LoadFromStream(TStream& Stream) = 0;
  void SaveToFile(const std::string& FileName);
  void LoadFromFile(const std::string& FileName);

protected:
  TGIFPicture* image_;
};

// An owning, ordered list of items.
template <class T>
class TGIFList : public TPersistent {
public:
  explicit TGIFList(TGIFPicture* Image) : image_(Image) {}
  TGIFPicture* Image() const { return image_; }
  int Count() const { return static_cast<int>(items_.size()); }
  T* Items(int Index) const { return items_.at(static_cast<size_t>(Index)).get(); }
  T* operator[](int Index) const { return Items(Index); }
  int Add(std::unique_ptr<T> Item) {
    items_.push_back(std::move(Item));
    return Count() - 1;
  }
  void Insert(int Index, std::unique_ptr<T> Item) { items_.insert(items_.begin() + Index, std::move(Item)); }
  int IndexOf(const T* Item) const {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i].get() == Item) return static_cast<int>(i);
    return -1;
  }
  void DeleteItem(int Index) { Detach(Index).reset(); }
  // Removes the item without freeing it; the caller owns it then.
  std::unique_ptr<T> Detach(int Index) {
    std::unique_ptr<T> item = std::move(items_.at(static_cast<size_t>(Index)));
    items_.erase(items_.begin() + Index);
    return item;
  }
  // Items are freed last first, so that none outlives what it refers to.
  void FreeAll() {
    while (!items_.empty()) DeleteItem(Count() - 1);
  }
  void SaveToStream(TStream& Stream) {
    for (auto& item : items_) item->SaveToStream(Stream);
  }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

protected:
  TGIFPicture* image_;
  std::vector<std::unique_ptr<T>> items_;
};

// One byte, or -1 at the end of the stream.
int ReadByteOrEnd(TStream& Stream);
// Exactly Count bytes, else GIFException "Premature end of data".
void ReadExactly(TStream& Stream, void* Buffer, int64_t Count);
// Bytes between the position and the end of the stream.
int64_t BytesLeft(TStream& Stream);
// Skips one byte back.
void StepBack(TStream& Stream);
