// Components written to a stream and read back through their published
// properties; damaged streams raise and change nothing.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/classregistry.h"
#include "platform/core/component.h"
#include "platform/core/componentstream.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/core/typinfo.h"

namespace {

enum TShade { shLight, shMedium, shDark };

// A published object that is not a component, used as the nested part of TPanelState.
class TLook : public TPersistent, public IPublishedProps {
public:
  const char* ClassName() const override { return "TLook"; }
  // The list is built on the first call and shared by all instances. The bounds given for Shade
  // are what a value read from a stream is held against.
  const TPropList& PublishedProps() const override {
    static const TPropList props = {StringProp<TLook>("Face", &TLook::Face, &TLook::SetFace),
                                    EnumProp<TLook, TShade>("Shade", &TLook::Shade, &TLook::SetShade, shLight, shDark)};
    return props;
  }
  const std::string& Face() const { return face_; }
  void SetFace(const std::string& v) { face_ = v; }
  TShade Shade() const { return shade_; }
  void SetShade(TShade v) { shade_ = v; }

private:
  std::string face_ = "Sans";
  TShade shade_ = shLight;
};

// Publishes one property of each kind the stream has to deal with: integer, boolean, string,
// nested object and event.
class TPanelState : public TComponent, public IPublishedProps {
public:
  explicit TPanelState(TComponent* AOwner) : TComponent(AOwner) {}
  const char* ClassName() const override { return "TPanelState"; }
  const TPropList& PublishedProps() const override {
    static const TPropList props = [] {
      // Starts from the properties common to components, so Name and Tag travel with the ones
      // added here.
      TPropList p = ComponentProps();
      p.push_back(IntegerProp<TPanelState>("Width", &TPanelState::Width, &TPanelState::SetWidth));
      p.push_back(BooleanProp<TPanelState>("Docked", &TPanelState::Docked, &TPanelState::SetDocked));
      p.push_back(StringProp<TPanelState>("Title", &TPanelState::Title, &TPanelState::SetTitle));
      // There is a getter but no setter: reading fills the existing TLook in place and does not
      // replace it.
      p.push_back(ClassProp<TPanelState>("Look", &TPanelState::Look));
      p.push_back(MethodProp("OnChange"));
      return p;
    }();
    return props;
  }
  int Width() const { return width_; }
  void SetWidth(int v) { width_ = v; }
  bool Docked() const { return docked_; }
  void SetDocked(bool v) { docked_ = v; }
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& v) { title_ = v; }
  TLook* Look() { return &look_; }

private:
  int width_ = 0;
  bool docked_ = false;
  std::string title_;
  TLook look_;
};

std::string Written(TPanelState& state) {
  TMemoryStream s;
  WriteComponent(s, state);
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

// The position goes back to 0 because writing leaves it at the end. With a null instance,
// ReadComponent makes the object itself and gives it to owner.
TComponent* ReadFrom(const std::string& bytes, TComponent* instance, TComponent* owner = nullptr) {
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  s.SetPosition(0);
  return ReadComponent(s, instance, owner);
}

TEST(ComponentStream, EveryStoredPropertyComesBackNestedObjectsToo) {
  TPanelState out(nullptr);
  out.SetName("Panel1");
  out.SetTag(-7);
  // The smallest 32-bit integer, written as a subtraction because 2147483648 does not fit an int
  // literal.
  out.SetWidth(-2147483647 - 1);
  out.SetDocked(true);
  // The explicit length 8 keeps the embedded zero byte; without it the string would end after "a".
  out.SetTitle(std::string("a\0b\r\n\"'\xff", 8));
  out.Look()->SetFace("Serif");
  out.Look()->SetShade(shDark);
  const std::string bytes = Written(out);

  TPanelState in(nullptr);
  EXPECT_EQ(ReadFrom(bytes, &in), &in);
  EXPECT_EQ(in.Name(), "Panel1");
  EXPECT_EQ(in.Tag(), -7);
  EXPECT_EQ(in.Width(), out.Width());
  EXPECT_TRUE(in.Docked());
  EXPECT_EQ(in.Title(), out.Title());
  EXPECT_EQ(in.Look()->Face(), "Serif");
  EXPECT_EQ(in.Look()->Shade(), shDark);

  // Without an instance the class registry makes one of the class named.
  EXPECT_THROW(ReadFrom(bytes, nullptr), EClassNotFound);
  RegisterClass(ClassOf<TPanelState>("TPanelState"));
  TComponent owner(nullptr);
  auto* made = dynamic_cast<TPanelState*>(ReadFrom(bytes, nullptr, &owner));
  // Unregistered before the assertion, so a failure there cannot leave the class behind for later
  // tests. The object made belongs to owner and is freed with it.
  UnRegisterClass("TPanelState");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Owner(), &owner);
  EXPECT_EQ(made->Look()->Face(), "Serif");
}

// The starting values differ from those in the damaged streams, so a property set before the
// damage was found would show. A reader that applied values as it went would fail here.
void ExpectRefusedUnchanged(const std::string& bytes) {
  TPanelState in(nullptr);
  in.SetTitle("kept");
  in.Look()->SetFace("kept");
  EXPECT_THROW(ReadFrom(bytes, &in), EReadError);
  EXPECT_EQ(in.Title(), "kept");
  EXPECT_EQ(in.Look()->Face(), "kept");
  EXPECT_EQ(in.Width(), 0);
}

// Least significant byte first: 300, or 0x12C, becomes 2C 01 00 00.
std::string Le32(uint32_t v) {
  return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
}
// A string is its length in four bytes followed by its bytes, with no terminator.
std::string Str(const std::string& s) { return Le32(static_cast<uint32_t>(s.size())) + s; }
// Signature, class name and component name. The properties follow, each as a kind byte, a name and
// a value: kind 1 carries an integer, 2 a string and 3 a nested object. A zero byte ends an
// object's list.
std::string Header() { return "LCS1" + Str("TPanelState") + Str("P"); }

TEST(ComponentStream, DamagedStreamsRaiseAndChangeNothing) {
  TPanelState out(nullptr);
  out.SetWidth(300);
  out.SetTitle("title");
  out.Look()->SetFace("Serif");
  const std::string whole = Written(out);
  // Cut anywhere, the stream is refused.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    ExpectRefusedUnchanged(whole.substr(0, cut));
  }
  // Opens forty objects inside one another and closes none of them.
  std::string nested;
  for (int i = 0; i < 40; ++i) nested += std::string(1, '\3') + Str("Look");
  // Each case spoils one thing in an otherwise well-formed stream. For the enumeration, shDark is
  // 2, so 3 is just past the range; its two zero bytes close Look and then the panel.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"another signature", "LCS2" + whole.substr(4)},
      {"another class", "LCS1" + Str("TLook") + Str("P") + std::string(1, '\0')},
      {"a string longer than the stream", Header() + std::string(1, '\2') + Str("Title") + Le32(0xFFFFFFF0u) + "x"},
      {"a negative length", Header() + std::string(1, '\2') + Str("Title") + Le32(0x80000000u) + "x"},
      {"an unknown kind", Header() + std::string(1, '\7') + Str("Width") + Le32(1) + std::string(1, '\0')},
      {"an unknown property", Header() + std::string(1, '\1') + Str("Height") + Le32(1) + std::string(1, '\0')},
      {"a string for an integer", Header() + std::string(1, '\2') + Str("Width") + Str("1") + std::string(1, '\0')},
      {"an enumeration out of range",
       Header() + std::string(1, '\3') + Str("Look") + std::string(1, '\1') + Str("Shade") + Le32(3) +
           std::string(2, '\0')},
      {"the name as a property", Header() + std::string(1, '\2') + Str("Name") + Str("x") + std::string(1, '\0')},
      {"objects nested without end", Header() + nested},
      {"bytes after the end", whole + "junk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRefusedUnchanged(c.bytes);
  }
}

}  // namespace
