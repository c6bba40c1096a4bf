/*
 * Keeps one process-wide list of classes, searched by name without regard to case. Registering,
 * removing and looking up each take the list's mutex for their own duration, and FindClass relies
 * on GetClass for it.
 */
#include "platform/core/classregistry.h"

#include <algorithm>
#include <list>
#include <mutex>

#include "platform/core/sysutils.h"

namespace {

// A list, so that the entries GetClass hands out stay where they are while
// others come and go.
struct TClassList {
  std::mutex lock;
  std::list<TPersistentClass> classes;

  // Call with lock held; the iterator is only protected for as long as that lasts.
  std::list<TPersistentClass>::iterator Find(const std::string& Name) {
    return std::find_if(classes.begin(), classes.end(),
                        [&](const TPersistentClass& c) { return SameText(c.ClassName, Name); });
  }
};

TClassList& Classes() {
  // Built on first use, so static registration objects can run in whatever order their units
  // start. The list is complete before their constructors finish, and is therefore destroyed after
  // them.
  static TClassList list;
  return list;
}

}  // namespace

void RegisterClass(const TPersistentClass& AClass) {
  TClassList& list = Classes();
  std::lock_guard<std::mutex> hold(list.lock);
  if (list.Find(AClass.ClassName) != list.classes.end())
    throw EFilerError("A class named " + AClass.ClassName + " already exists");
  list.classes.push_back(AClass);
}

void UnRegisterClass(const std::string& ClassName) {
  TClassList& list = Classes();
  std::lock_guard<std::mutex> hold(list.lock);
  if (auto it = list.Find(ClassName); it != list.classes.end()) list.classes.erase(it);
}

const TPersistentClass* GetClass(const std::string& ClassName) {
  TClassList& list = Classes();
  std::lock_guard<std::mutex> hold(list.lock);
  auto it = list.Find(ClassName);
  // The pointer outlives the lock and stays good until this class is unregistered.
  return it == list.classes.end() ? nullptr : &*it;
}

const TPersistentClass& FindClass(const std::string& ClassName) {
  if (const TPersistentClass* found = GetClass(ClassName)) return *found;
  throw EClassNotFound("Class " + ClassName + " not found");
}

TUnitClassRegistration::TUnitClassRegistration(const TPersistentClass& AClass) : name_(AClass.ClassName) {
  TClassList& list = Classes();
  std::lock_guard<std::mutex> hold(list.lock);
  // registered_ stays false here, so the destructor leaves the earlier registration alone.
  if (list.Find(name_) != list.classes.end()) return;
  list.classes.push_back(AClass);
  registered_ = true;
}

TUnitClassRegistration::~TUnitClassRegistration() {
  if (registered_) UnRegisterClass(name_);
}
