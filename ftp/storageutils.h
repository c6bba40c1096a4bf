#pragma once
// Where a component's published properties are kept: in the registry
// (TStorageReg) or in a component stream file (TStorageCfg).

#include <string>

#include "platform/core/object.h"

class TComponent;

class TStorage : public TObject {
public:
  virtual void Save(TComponent& Object) = 0;
  // False when nothing could be read.
  virtual bool Load(TComponent& Object) = 0;
};

// Under HKEY_CURRENT_USER\Key.
class TStorageReg : public TStorage {
public:
  explicit TStorageReg(std::string Key) : key_(std::move(Key)) {}
  const std::string& Key() const { return key_; }
  // Raises ERegistryException when the registry cannot be written.
  void Save(TComponent& Object) override;
  // False when the registry holds something it cannot read.
  bool Load(TComponent& Object) override;

private:
  std::string key_;
};

// A component stream file. Loading reads the file or, when there is none,
// the defaults in "DefaultPro.dat" in the program folder; saving replaces
// the file (never the defaults) whole, and a failure leaves the one that
// was there. A file that cannot be read (damaged, not a stream of this
// component, too large for settings) is never saved over: the file name is
// cleared.
class TStorageCfg : public TStorage {
public:
  explicit TStorageCfg(std::string FileName) : fileName_(std::move(FileName)) {}
  // The file saved to; empty when there is none.
  const std::string& FileName() const { return fileName_; }
  void Save(TComponent& Object) override;
  bool Load(TComponent& Object) override;

private:
  std::string fileName_;
};
