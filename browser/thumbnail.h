#pragma once
// The preview panel: a picture shrunk to the panel under a title, with the
// file's size and times.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gui/extctrls.h"
#include "platform/gui/image.h"

class TThumbNail;

// The picture control. ShrinkToSize keeps only a picture fitted to a box.
class TThumbImage : public TImage {
public:
  explicit TThumbImage(TComponent* AOwner) : TImage(AOwner) {}
  bool Modified() const { return modified_; }
  void ShrinkToSize(int Width, int Height);

private:
  bool modified_ = false;
};

class TThumbTitle : public TPanel {
public:
  explicit TThumbTitle(TComponent* AOwner) : TPanel(AOwner) {}
};

class TThumbNail : public TPanel {
public:
  using TTitleNotify = std::function<void(TObject* Sender, const std::string& FileName, std::string& ThumbNailTitle)>;

  explicit TThumbNail(TComponent* AOwner);
  ~TThumbNail() override;

  const std::string& Filename() const { return filename_; }
  // Loads the file; a failing load keeps the previous picture.
  void SetFilename(const std::string& Value);
  const std::string& Title() const;
  void SetTitle(const std::string& Value);
  TColor TitleColor() const { return title_->Color(); }
  void SetTitleColor(TColor Value);
  // Loads are synchronous: ready once one has completed.
  bool ImageReady() const { return imageReady_; }
  TTitleNotify OnGetTitle;
  // The room for the picture (16-bit as published).
  uint16_t ClientWidth() const { return clientWidth_; }
  uint16_t ClientHeight() const { return clientHeight_; }
  int32_t FileSize() const { return fileSize_; }
  const std::string& FileAccessed() const { return fileAccessed_; }
  const std::string& FIleCreated() const { return fileCreated_; }
  const std::string& FileChanged() const { return fileChanged_; }
  bool Asbutton() const { return asButton_; }
  void SetAsbutton(bool Value) { asButton_ = Value; }
  bool MinimizeMemory() const { return minimizeMemory_; }
  void SetMinimizeMemory(bool Value);

  TThumbImage& Image() { return *image_; }
  virtual void LayoutImage();

protected:
  void Resize() override;

private:
  void ReadFileInfo(const std::string& FileName);
  void Shrink();

  TThumbImage* image_;
  TThumbTitle* title_;
  std::string filename_;
  bool titleSet_ = false, destroying_ = false, imageReady_ = false;
  uint16_t clientWidth_ = 0, clientHeight_ = 0;
  int32_t fileSize_ = 0;
  std::string fileAccessed_, fileCreated_, fileChanged_;
  bool asButton_ = false, minimizeMemory_ = false;
};
