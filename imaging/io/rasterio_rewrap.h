#pragma once
// How TRasterIO re-raises a reader's failure with its own text, in the style
// the format's record gives; the reader's failure stays reachable as the
// nested exception.

#include <exception>
#include <string>

#include "formats/imageformats.h"
#include "platform/core/exceptions.h"

template <class F>
void RaiseAsLoadFailure(const TLoadFailure& Failure, F&& Read) {
  try {
    Read();
  } catch (const std::exception& e) {
    if (!Failure.AnyFailure && !dynamic_cast<const EInvalidGraphic*>(&e)) throw;
    std::throw_with_nested(
        EInvalidGraphic(Failure.AfterMessage ? std::string(e.what()) + " : " + Failure.Text : Failure.Text));
  }
}
