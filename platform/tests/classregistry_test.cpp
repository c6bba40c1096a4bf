// The registry of classes by name: objects made from a name, components with
// their owner, names matched without regard to case, one class a name.

#include "platform/core/classregistry.h"

#include <gtest/gtest.h>

namespace {

class TSettingsPart : public TPersistent {
public:
  // A value other than zero, so that reading 7 back shows the object was properly constructed.
  int Value = 7;
};

class TOwnedPart : public TComponent {
public:
  using TComponent::TComponent;
};

TEST(ClassRegistry, MakesObjectsByNameAndForgetsThemAgain) {
  // The registry is shared by the whole process, so the test takes both names out again before it
  // ends.
  RegisterClass(ClassOf<TSettingsPart>("TSettingsPart"));
  RegisterClass(ClassOf<TOwnedPart>("TOwnedPart"));

  const TPersistentClass* plain = GetClass("tsettingspart");
  ASSERT_NE(plain, nullptr) << "names match without regard to case";
  auto part = plain->Create(nullptr);
  ASSERT_NE(dynamic_cast<TSettingsPart*>(part.get()), nullptr);
  EXPECT_EQ(static_cast<TSettingsPart&>(*part).Value, 7);

  TComponent owner(nullptr);
  auto owned = FindClass("TOwnedPart").Create(&owner);
  ASSERT_NE(dynamic_cast<TOwnedPart*>(owned.get()), nullptr);
  EXPECT_EQ(static_cast<TComponent&>(*owned).Owner(), &owner);
  owned.reset();  // the owner is told that it went
  EXPECT_EQ(owner.ComponentCount(), 0);

  // The name differs from the registered one in case alone, which is enough to count as taken.
  EXPECT_THROW(RegisterClass(ClassOf<TOwnedPart>("TSETTINGSPART")), EFilerError) << "one class a name";
  UnRegisterClass("TSettingsPart");
  EXPECT_EQ(GetClass("TSettingsPart"), nullptr);
  EXPECT_NE(GetClass("TOwnedPart"), nullptr) << "the others stay";
  UnRegisterClass("TSettingsPart");  // no longer there: nothing happens
  // A try block instead of EXPECT_THROW, because the message is checked as well.
  try {
    FindClass("TSettingsPart");
    FAIL() << "an unknown class raises";
  } catch (const EClassNotFound& e) {
    EXPECT_STREQ(e.what(), "Class TSettingsPart not found");
  }
  UnRegisterClass("TOwnedPart");
}

TEST(ClassRegistry, AUnitRegistersItsClassOnlyWhereTheNameIsFreeAndTakesOutOnlyItsOwn) {
  {
    // The registration lasts as long as this object; the inner block ends it.
    TUnitClassRegistration unit(ClassOf<TOwnedPart>("TUnitPart"));
    ASSERT_NE(GetClass("TUnitPart"), nullptr);
    TComponent owner(nullptr);
    EXPECT_NE(dynamic_cast<TOwnedPart*>(GetClass("TUnitPart")->Create(&owner).get()), nullptr);
  }
  EXPECT_EQ(GetClass("TUnitPart"), nullptr) << "gone with the unit";

  RegisterClass(ClassOf<TSettingsPart>("TUnitPart"));
  {
    // With the name taken, this constructor leaves the registry as it was and does not raise,
    // unlike a direct RegisterClass call. Its destructor must then leave the name alone, or it
    // would remove the class registered before it.
    TUnitClassRegistration unit(ClassOf<TOwnedPart>("TUnitPart"));
    auto made = GetClass("TUnitPart")->Create(nullptr);
    EXPECT_NE(dynamic_cast<TSettingsPart*>(made.get()), nullptr) << "the class registered first stays";
  }
  EXPECT_NE(GetClass("TUnitPart"), nullptr) << "not the unit's to take out";
  UnRegisterClass("TUnitPart");
}

}  // namespace
