/*
 * The base Assign refuses any source, naming both objects' run-time types, so copying needs an
 * override.
 */
#include "platform/core/object.h"

#include <typeinfo>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"

void TPersistent::Assign(const TPersistent& Source) {
  throw EConvertError(Format(SysConst::SAssignError, typeid(Source).name(), typeid(*this).name()));
}
