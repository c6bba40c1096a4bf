#pragma once
// Where a shell control is: an absolute item list (nil for the Desktop) or a
// special folder, resolved on first use. Forms keep it as the binary
// property "Pidl":
//   kind byte: 0 a list, anything else a special folder;
//   special folder: its CSIDL byte;
//   list: its 32-bit little-endian size (terminator included, 0 for none)
//   and its bytes.

#include <cstdint>

#include "platform/core/object.h"
#include "platform/core/streams.h"
#include "platform/shell/shelltypes.h"

class TScShellLocator : public TPersistent {
public:
  enum TKind : uint8_t { lkPidl = 0, lkSpecialFolder = 1 };

  TScShellLocator() = default;
  ~TScShellLocator() override;
  TScShellLocator(const TScShellLocator&) = delete;
  TScShellLocator& operator=(const TScShellLocator&) = delete;

  TKind Kind() const { return kind_; }
  uint8_t Csidl() const { return csidl_; }
  // The list (nil for the Desktop); a special folder's location is looked
  // up once and kept.
  PCIDL GetPidl();
  // Takes a copy (an empty list is the Desktop, kept as nil); fires OnChange
  // when the place changes. A comparison that fails counts as no change.
  void SetPidl(PCIDL pidl);
  void Clear() { SetPidl(nullptr); }
  void SetSpecialFolder(uint8_t csidl);
  // The path of the place (the desktop folder for the Desktop; empty for a
  // virtual folder).
  std::string GetPath();
  // A path that does not parse makes the locator the Desktop.
  void SetPath(const std::string& path);

  // Another locator's place; nil forgets a held list. Anything else raises
  // the class library's conversion error.
  void Assign(const TPersistent& Source) override;
  void Assign(const TScShellLocator* Source);
  bool IsEqual(const TScShellLocator& Other) const;

  // Whether "Pidl" is written at all: not for the Desktop as a list.
  bool StoresPidl() const { return kind_ != lkPidl || pidl_; }
  // Reading does not fire OnChange. A record whose list is not a whole,
  // well-formed list of this namespace (or claims more than 1 MiB) makes the
  // locator the Desktop; a stream that ends early raises EReadError.
  void ReadPidl(TStream& stream);
  void WritePidl(TStream& stream) const;

  // Set by the owning control.
  TNotifyEvent OnChange;

protected:
  virtual void Changed();

private:
  void FreePidl();

  TKind kind_ = lkPidl;
  PIDL pidl_ = nullptr;
  uint8_t csidl_ = 0;
};
