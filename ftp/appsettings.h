#pragma once
// TAppSettings: the application settings the FTP units carry, kept through
// a storage of either kind: loaded when made, saved when freed.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/classregistry.h"
#include "platform/core/component.h"
#include "platform/core/typinfo.h"

class TStorage;

enum : uint8_t { skRegistry = 0, skFile = 1 };

class TAppSettings : public TComponent, public IPublishedProps {
public:
  // As the class registry makes one: no storage, nothing loaded or saved.
  explicit TAppSettings(TComponent* AOwner);
  // Kind skRegistry keeps the settings under HKEY_CURRENT_USER\Key, skFile
  // in the file FileName.
  TAppSettings(TComponent* AOwner, const std::string& FileName, const std::string& Key, uint8_t Kind);
  ~TAppSettings() override;

  // The eleven values and the storage kind of another TAppSettings; anything
  // else as the base does.
  void Assign(const TPersistent& Source) override;

  uint8_t StorageKind() const { return storageKind_; }
  // Makes the storage of that kind (in place of any earlier one) and loads
  // the settings through it.
  void SetStorageKind(uint8_t Value);
  TStorage* Storage() const { return storage_.get(); }
  const std::string& Key() const { return key_; }
  const std::string& FileName() const { return fileName_; }

  const char* ClassName() const override { return "TAppSettings"; }
  const TPropList& PublishedProps() const override;

  const std::string& DefaultTemplate() const { return defaultTemplate_; }
  void SetDefaultTemplate(const std::string& Value) { defaultTemplate_ = Value; }
  int Left() const { return left_; }
  void SetLeft(int Value) { left_ = Value; }
  int Top() const { return top_; }
  void SetTop(int Value) { top_ = Value; }
  int Width() const { return width_; }
  void SetWidth(int Value) { width_ = Value; }
  int Height() const { return height_; }
  void SetHeight(int Value) { height_ = Value; }
  bool HideStart() const { return hideStart_; }
  void SetHideStart(bool Value) { hideStart_ = Value; }
  int WindowState() const { return windowState_; }
  void SetWindowState(int Value) { windowState_ = Value; }
  const std::string& OpenInitialDir() const { return openInitialDir_; }
  void SetOpenInitialDir(const std::string& Value) { openInitialDir_ = Value; }
  const std::string& SaveInitialDir() const { return saveInitialDir_; }
  void SetSaveInitialDir(const std::string& Value) { saveInitialDir_ = Value; }
  int QuickTipsLeft() const { return quickTipsLeft_; }
  void SetQuickTipsLeft(int Value) { quickTipsLeft_ = Value; }
  int QuickTipsTop() const { return quickTipsTop_; }
  void SetQuickTipsTop(int Value) { quickTipsTop_ = Value; }

private:
  void CreateStorage();

  std::string defaultTemplate_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool hideStart_ = false;
  int windowState_ = 0;
  std::string openInitialDir_, saveInitialDir_;
  int quickTipsLeft_ = 0, quickTipsTop_ = 0;

  std::string key_, fileName_;
  uint8_t storageKind_ = skRegistry;
  std::unique_ptr<TStorage> storage_;
};

// Release 1 frees the settings object and returns nullptr; otherwise it is
// made on first call (in the registry under "Software\Tavrin Software\FTP\",
// file name "App.dat") and returned.
TAppSettings* AppSettingsInstance(int Release = 0);

// The unit's life: the class is registered while it lasts (unless a class
// of its name already is), and the settings object, when one was made, is
// released at its end. One lives in each program's main.
class TSettingsUnit {
public:
  TSettingsUnit();
  ~TSettingsUnit();
  TSettingsUnit(const TSettingsUnit&) = delete;
  TSettingsUnit& operator=(const TSettingsUnit&) = delete;

private:
  bool registered_ = false;
};
