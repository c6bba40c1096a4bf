#pragma once
// The JPEG picture class of the picture registry: keeps the file's bytes and
// decodes them into a bitmap when the pixels are first wanted.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/graphic.h"

class TBitmap;

class TJPEGImage : public TGraphic {
public:
  TJPEGImage();
  ~TJPEGImage() override;

  int Width() const override;
  int Height() const override;
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;
  std::unique_ptr<TGraphic> Clone() const override;
  // A bitmap source is compressed with the default settings when saved.
  void Assign(const TPersistent& source) override;

  // The decoded pixels (pf24bit), made on first use.
  const TBitmap& Bitmap() const;
  const TBitmap* DrawingBitmap() const override { return &Bitmap(); }

private:
  void ReadHeader() const;

  std::vector<uint8_t> data_;
  mutable std::unique_ptr<TBitmap> bitmap_;
  mutable int width_ = -1, height_ = -1;
};
