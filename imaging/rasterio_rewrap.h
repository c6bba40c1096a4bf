#pragma once
// How TRasterIO re-raises codec failures with its own texts: the codec's
// failure stays reachable as the nested exception.

#include <exception>

#include "platform/core/exceptions.h"

// Invalid-graphic failures only; any other exception passes unchanged.
template <class F>
void RewrapInvalidGraphic(const char* Text, F&& Operation) {
  try {
    Operation();
  } catch (const EInvalidGraphic&) {
    std::throw_with_nested(EInvalidGraphic(Text));
  }
}

template <class F>
void RewrapAnyFailure(const char* Text, F&& Operation) {
  try {
    Operation();
  } catch (const std::exception&) {
    std::throw_with_nested(EInvalidGraphic(Text));
  }
}
