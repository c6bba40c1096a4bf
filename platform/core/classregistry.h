#pragma once
// The class library's registry of persistent classes by name: code that
// reads a class name (from a stream of settings or a form) makes an object
// of that class through it. A class is its name and a factory; names match
// case-insensitively, as the class library's do.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/component.h"
#include "platform/core/exceptions.h"

struct TPersistentClass {
  std::string ClassName;
  // A new object of the class; a component gets Owner, other classes ignore it.
  std::function<std::unique_ptr<TPersistent>(TComponent* Owner)> Create;
};

// The registry entry of class T under Name.
template <class T>
TPersistentClass ClassOf(const std::string& Name) {
  static_assert(std::is_base_of_v<TPersistent, T>);
  return TPersistentClass{Name, [](TComponent* Owner) -> std::unique_ptr<TPersistent> {
                            if constexpr (std::is_constructible_v<T, TComponent*>)
                              return std::make_unique<T>(Owner);
                            else
                              return std::make_unique<T>();
                          }};
}

class EFilerError : public Exception {
public:
  using Exception::Exception;
};
class EClassNotFound : public EFilerError {
public:
  using EFilerError::EFilerError;
};

// Raises EFilerError "A class named X already exists" when another class has the name.
void RegisterClass(const TPersistentClass& AClass);
// Forgets the class of that name; nothing when none is registered.
void UnRegisterClass(const std::string& ClassName);
// nullptr when no class of that name is registered.
const TPersistentClass* GetClass(const std::string& ClassName);
// As GetClass, but raises EClassNotFound "Class X not found".
const TPersistentClass& FindClass(const std::string& ClassName);

// A unit's registration of its class, for a static object of the unit:
// registers the class at start unless a class of that name is registered
// already, and at the end takes out only what it registered.
class TUnitClassRegistration {
public:
  explicit TUnitClassRegistration(const TPersistentClass& AClass);
  ~TUnitClassRegistration();
  TUnitClassRegistration(const TUnitClassRegistration&) = delete;
  TUnitClassRegistration& operator=(const TUnitClassRegistration&) = delete;

private:
  std::string name_;
  bool registered_ = false;
};
