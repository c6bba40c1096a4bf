#pragma once
// Published properties: what the class library's run-time type information
// tells of a class, kept as an explicit table by each class that publishes
// any. Component streams and the registry helpers walk the table in
// declaration order.

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/object.h"

enum TTypeKind { tkUnknown, tkInteger, tkEnumeration, tkString, tkClass, tkMethod };

struct TPropInfo {
  std::string Name;
  TTypeKind Kind = tkUnknown;
  // Integers and enumerations (Booleans among them) by their ordinal, which
  // lies in MinValue..MaxValue.
  std::function<int32_t(const TObject&)> GetOrd;
  std::function<void(TObject&, int32_t)> SetOrd;
  int32_t MinValue = INT32_MIN, MaxValue = INT32_MAX;
  std::function<std::string(const TObject&)> GetStr;
  std::function<void(TObject&, const std::string&)> SetStr;
  // The object a class property holds; nullptr when it holds none.
  std::function<TObject*(TObject&)> GetObject;
  // False for what a component stream keeps elsewhere (a component's Name).
  bool Stored = true;

  bool IsOrdinal() const { return Kind == tkInteger || Kind == tkEnumeration; }
};

using TPropList = std::vector<TPropInfo>;

// Classes that publish properties derive from this as well.
class IPublishedProps {
public:
  virtual ~IPublishedProps() = default;
  // The name the class is registered under.
  virtual const char* ClassName() const = 0;
  virtual const TPropList& PublishedProps() const = 0;
};

// The class's name; "" for a class that publishes nothing.
std::string GetClassName(const TObject& Object);

// The published properties of the object's class; none when it publishes none.
const TPropList& GetPropList(const TObject& Object);
// The property of that name (without regard to case); nullptr when none.
const TPropInfo* GetPropInfo(const TObject& Object, const std::string& Name);

// Table entries from a class's getter and setter. An integer is any int,
// an enumeration an enum or bool (its range from First to Last).
template <class C, class Get, class Set>
TPropInfo IntegerProp(std::string Name, Get Getter, Set Setter) {
  TPropInfo p{std::move(Name), tkInteger};
  p.GetOrd = [Getter](const TObject& o) { return static_cast<int32_t>((static_cast<const C&>(o).*Getter)()); };
  p.SetOrd = [Setter](TObject& o, int32_t v) { (static_cast<C&>(o).*Setter)(v); };
  return p;
}

template <class C, class V, class Get, class Set>
TPropInfo EnumProp(std::string Name, Get Getter, Set Setter, V First, V Last) {
  TPropInfo p{std::move(Name), tkEnumeration};
  p.MinValue = static_cast<int32_t>(First);
  p.MaxValue = static_cast<int32_t>(Last);
  p.GetOrd = [Getter](const TObject& o) { return static_cast<int32_t>((static_cast<const C&>(o).*Getter)()); };
  p.SetOrd = [Setter](TObject& o, int32_t v) { (static_cast<C&>(o).*Setter)(static_cast<V>(v)); };
  return p;
}

template <class C, class Get, class Set>
TPropInfo BooleanProp(std::string Name, Get Getter, Set Setter) {
  return EnumProp<C, bool>(std::move(Name), Getter, Setter, false, true);
}

template <class C, class Get, class Set>
TPropInfo StringProp(std::string Name, Get Getter, Set Setter) {
  TPropInfo p{std::move(Name), tkString};
  p.GetStr = [Getter](const TObject& o) { return std::string((static_cast<const C&>(o).*Getter)()); };
  p.SetStr = [Setter](TObject& o, const std::string& v) { (static_cast<C&>(o).*Setter)(v); };
  return p;
}

template <class C, class Get>
TPropInfo ClassProp(std::string Name, Get Getter) {
  TPropInfo p{std::move(Name), tkClass};
  p.GetObject = [Getter](TObject& o) -> TObject* { return (static_cast<C&>(o).*Getter)(); };
  return p;
}

// An event: published, but neither streamed nor kept in the registry here.
inline TPropInfo MethodProp(std::string Name) { return TPropInfo{std::move(Name), tkMethod}; }

// What every component publishes: Name (not stored as a property) and Tag.
TPropList ComponentProps();
