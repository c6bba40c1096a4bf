/*
 * Loads a set of application settings when a storage kind is chosen and saves them when the object
 * is destroyed. PublishedProps pairs each setting's name with its getter and setter. The kind
 * selects the registry or a file, and any other value leaves the object without a storage.
 * AppSettingsInstance makes the shared object on demand, and TSettingsUnit releases it, which also
 * saves it, before the class is unregistered.
 */
#include "ftp/appsettings.h"

#include "ftp/storageutils.h"
#include "platform/core/exceptions.h"

namespace {

const char kSettingsKey[] = "Software\\Tavrin Software\\FTP\\";
const char kSettingsFile[] = "App.dat";
const char kClassName[] = "TAppSettings";

// Null until first asked for and again after a release; a later call then makes a new object,
// loaded afresh.
std::unique_ptr<TAppSettings, TComponentFree> instance;

}  // namespace

TAppSettings::TAppSettings(TComponent* AOwner) : TComponent(AOwner) {}

TAppSettings::TAppSettings(TComponent* AOwner, const std::string& FileName, const std::string& Key, uint8_t Kind)
    : TComponent(AOwner), key_(Key), fileName_(FileName) {
  // The key and file name must be set by now, because making the storage reads them.
  SetStorageKind(Kind);
}

TAppSettings::~TAppSettings() {
  // An object made by the one-argument constructor has no storage unless a kind was set later.
  // Exceptions are caught below because one leaving a destructor would end the program.
  if (!storage_) return;
  try {
    storage_->Save(*this);
  } catch (const Exception&) {
    // Nothing to tell at the end; the settings stored before stay.
  }
}

const TPropList& TAppSettings::PublishedProps() const {
  using C = TAppSettings;
  // Built once, on the first call, and shared by all objects: the entries hold member pointers,
  // not values.
  static const TPropList props = [] {
    TPropList p = ComponentProps();
    p.push_back(StringProp<C>("DefaultTemplate", &C::DefaultTemplate, &C::SetDefaultTemplate));
    p.push_back(IntegerProp<C>("Left", &C::Left, &C::SetLeft));
    p.push_back(IntegerProp<C>("Top", &C::Top, &C::SetTop));
    p.push_back(IntegerProp<C>("Width", &C::Width, &C::SetWidth));
    p.push_back(IntegerProp<C>("Height", &C::Height, &C::SetHeight));
    p.push_back(BooleanProp<C>("HideStart", &C::HideStart, &C::SetHideStart));
    p.push_back(IntegerProp<C>("WindowState", &C::WindowState, &C::SetWindowState));
    p.push_back(StringProp<C>("OpenInitialDir", &C::OpenInitialDir, &C::SetOpenInitialDir));
    p.push_back(StringProp<C>("SaveInitialDir", &C::SaveInitialDir, &C::SetSaveInitialDir));
    p.push_back(IntegerProp<C>("QuickTipsLeft", &C::QuickTipsLeft, &C::SetQuickTipsLeft));
    p.push_back(IntegerProp<C>("QuickTipsTop", &C::QuickTipsTop, &C::SetQuickTipsTop));
    return p;
  }();
  return props;
}

void TAppSettings::CreateStorage() {
  // The earlier storage goes without a save, and an unknown kind leaves none in its place.
  storage_.reset();
  if (storageKind_ == skRegistry) storage_ = std::make_unique<TStorageReg>(key_);
  else if (storageKind_ == skFile) storage_ = std::make_unique<TStorageCfg>(fileName_);
}

void TAppSettings::SetStorageKind(uint8_t Value) {
  storageKind_ = Value;
  CreateStorage();
  // Replaces the values held in memory, so changes not yet saved can be lost here.
  if (storage_) storage_->Load(*this);
}

void TAppSettings::Assign(const TPersistent& Source) {
  const auto* from = dynamic_cast<const TAppSettings*>(&Source);
  if (!from) return TComponent::Assign(Source);
  defaultTemplate_ = from->defaultTemplate_;
  left_ = from->left_;
  top_ = from->top_;
  width_ = from->width_;
  height_ = from->height_;
  hideStart_ = from->hideStart_;
  windowState_ = from->windowState_;
  openInitialDir_ = from->openInitialDir_;
  saveInitialDir_ = from->saveInitialDir_;
  quickTipsLeft_ = from->quickTipsLeft_;
  quickTipsTop_ = from->quickTipsTop_;
  // The kind only: loading now would undo what was just copied.
  if (storageKind_ != from->storageKind_) {
    // The new storage uses this object's own key and file name, which Assign does not copy.
    storageKind_ = from->storageKind_;
    CreateStorage();
  }
}

TAppSettings* AppSettingsInstance(int Release) {
  // The release runs the destructor, and that is what saves the settings.
  if (Release == 1) {
    instance.reset();
    return nullptr;
  }
  if (!instance) instance.reset(new TAppSettings(nullptr, kSettingsFile, kSettingsKey, skRegistry));
  return instance.get();
}

TSettingsUnit::TSettingsUnit() {
  // registered_ stays false here, so the destructor won't remove a registration made by someone
  // else.
  if (GetClass(kClassName)) return;
  RegisterClass(ClassOf<TAppSettings>(kClassName));
  registered_ = true;
}

TSettingsUnit::~TSettingsUnit() {
  // The object goes first, while its class is still registered.
  AppSettingsInstance(1);
  if (registered_) UnRegisterClass(kClassName);
}
