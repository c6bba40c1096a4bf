#include "platform/graphics/icon.h"

#include "platform/core/exceptions.h"

namespace {
TIcon::LoadHook& Hook() {
  static TIcon::LoadHook hook;
  return hook;
}
}  // namespace

void TIcon::SetStreamHook(LoadHook load) { Hook() = std::move(load); }

void TIcon::LoadFromStream(TStream& stream) {
  if (!Hook()) throw EInvalidGraphic("Icon image is not valid");
  Hook()(*this, stream);
  Changed();
}

void TIcon::SaveToStream(TStream&) const { throw EInvalidGraphicOperation("Icons cannot be saved"); }

std::unique_ptr<TGraphic> TIcon::Clone() const {
  auto copy = std::make_unique<TIcon>();
  copy->Image.Assign(Image);
  copy->Mask.Assign(Mask);
  return copy;
}
