#pragma once
// A dialog control of the imaging dialogs in a shown window, its surface
// read back and real mouse input sent to it: the view tests' fixture.

#include "imaging/tests/rasterview_testutil.h"

namespace boxtest {

template <class Control>
using Fixture = viewtest::Fixture<Control>;

}  // namespace boxtest
