/*
 * Looks up an object's published properties and class name at run time. A cross-cast finds whether
 * the object also derives from IPublishedProps, and name lookups then scan that class's table.
 */
#include "platform/core/typinfo.h"

#include "platform/core/component.h"
#include "platform/core/sysutils.h"

const TPropList& GetPropList(const TObject& Object) {
  // Static, so the returned reference stays valid after the call.
  static const TPropList none;
  const auto* published = dynamic_cast<const IPublishedProps*>(&Object);
  return published ? published->PublishedProps() : none;
}

std::string GetClassName(const TObject& Object) {
  const auto* published = dynamic_cast<const IPublishedProps*>(&Object);
  return published ? published->ClassName() : "";
}

const TPropInfo* GetPropInfo(const TObject& Object, const std::string& Name) {
  for (const TPropInfo& p : GetPropList(Object))
    if (SameText(p.Name, Name)) return &p;
  return nullptr;
}

TPropList ComponentProps() {
  TPropInfo name{"Name", tkString};
  // The cast is unchecked: these entries may be used only on objects that are TComponents.
  name.GetStr = [](const TObject& o) { return static_cast<const TComponent&>(o).Name(); };
  name.SetStr = [](TObject& o, const std::string& v) { static_cast<TComponent&>(o).SetName(v); };
  name.Stored = false;
  TPropInfo tag{"Tag", tkInteger};
  tag.GetOrd = [](const TObject& o) { return static_cast<int32_t>(static_cast<const TComponent&>(o).Tag()); };
  tag.SetOrd = [](TObject& o, int32_t v) { static_cast<TComponent&>(o).SetTag(v); };
  return {name, tag};
}
