/*
 * Writes a component's stored properties as a tree of tagged values and reads them back in three
 * passes. Reading first parses the rest of the stream into TStreamedObject nodes that know nothing
 * of the class, then Check matches each node against the target's properties, and Apply calls the
 * setters. Apply relies on Check having accepted the same tree for the same target. Writer and
 * parser share the tag values and the depth limit, so a format change has to be made on both
 * sides.
 */
#include "platform/core/componentstream.h"

#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/classregistry.h"
#include "platform/core/component.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/core/sysutils.h"
#include "platform/core/typinfo.h"

namespace {

const char kSignature[4] = {'L', 'C', 'S', '1'};
enum TValueKind : uint8_t { vkEnd = 0, vkOrdinal = 1, vkString = 2, vkObject = 3 };
// Objects inside objects: deeper than this is a loop or a damaged stream.
constexpr int kMaxDepth = 32;

[[noreturn]] void Damaged() { throw EReadError("Invalid stream format"); }

// ------------------------------------------------------------------ writing

void WriteOrdinal(TStream& s, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  const uint8_t bytes[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                            static_cast<uint8_t>(u >> 24)};
  s.WriteBuffer(bytes, 4);
}

void WriteString(TStream& s, const std::string& v) {
  if (v.size() > INT32_MAX) throw EWriteError("A string is too long for a component stream");
  WriteOrdinal(s, static_cast<int32_t>(v.size()));
  s.WriteBuffer(v.data(), static_cast<int64_t>(v.size()));
}

void WriteKind(TStream& s, TValueKind k) { s.WriteBuffer(&k, 1); }

void WriteProperties(TStream& s, TObject& object, int depth) {
  if (depth > kMaxDepth) throw EWriteError("Objects nest too deeply for a component stream");
  for (const TPropInfo& p : GetPropList(object)) {
    if (!p.Stored) continue;
    if (p.IsOrdinal()) {
      WriteKind(s, vkOrdinal);
      WriteString(s, p.Name);
      WriteOrdinal(s, p.GetOrd(object));
    } else if (p.Kind == tkString) {
      WriteKind(s, vkString);
      WriteString(s, p.Name);
      WriteString(s, p.GetStr(object));
    } else if (p.Kind == tkClass) {
      TObject* inner = p.GetObject(object);
      // A null object leaves no trace in the stream, since reading fills objects that are already
      // there and never creates or clears them.
      if (!inner) continue;
      WriteKind(s, vkObject);
      WriteString(s, p.Name);
      WriteProperties(s, *inner, depth + 1);
    }
  }
  WriteKind(s, vkEnd);
}

// ------------------------------------------------------------------ reading

struct TStreamedObject;
struct TStreamedProp {
  std::string name;
  TValueKind kind;
  int32_t ordinal = 0;
  std::string text;
  std::unique_ptr<TStreamedObject> object;
};
struct TStreamedObject {
  std::vector<TStreamedProp> props;
};

class TParser {
public:
  // The parser takes everything from the current position to the end of the stream as its own, and
  // left_ counts down from there.
  explicit TParser(TStream& s) : s_(s), left_(s.Size() - s.Position()) {}

  void Bytes(void* to, int64_t count) {
    // The count is compared with left_ before the read, and a read that returns fewer bytes is
    // treated as damage too.
    if (count > left_ || s_.Read(to, count) != count) Damaged();
    left_ -= count;
  }
  int32_t Ordinal() {
    uint8_t b[4];
    Bytes(b, 4);
    // The top byte is made unsigned before the shift, because 0x80 shifted by 24 does not fit a
    // signed int.
    return static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24));
  }
  std::string String() {
    const int32_t size = Ordinal();
    // Tested before the string is allocated: a length of 2,000,000,000 with 10 bytes left raises
    // the error without asking for that memory.
    if (size < 0 || size > left_) Damaged();
    std::string v(static_cast<size_t>(size), '\0');
    Bytes(v.data(), size);
    return v;
  }
  std::unique_ptr<TStreamedObject> Object(int depth) {
    if (depth > kMaxDepth) Damaged();
    auto object = std::make_unique<TStreamedObject>();
    for (;;) {
      uint8_t kind;
      Bytes(&kind, 1);
      if (kind == vkEnd) return object;
      if (kind > vkObject) Damaged();
      TStreamedProp p;
      p.kind = static_cast<TValueKind>(kind);
      p.name = String();
      if (kind == vkOrdinal) p.ordinal = Ordinal();
      else if (kind == vkString) p.text = String();
      else p.object = Object(depth + 1);
      object->props.push_back(std::move(p));
    }
  }
  bool AtEnd() const { return left_ == 0; }

private:
  TStream& s_;
  int64_t left_;
};

// Every streamed property names a property of the object's class, of a
// kind that takes the value.
void Check(const TStreamedObject& streamed, TObject& object) {
  for (const TStreamedProp& sp : streamed.props) {
    // Looked up by name in the live object, so the order of the properties in the stream need not
    // match that of the class.
    const TPropInfo* p = GetPropInfo(object, sp.name);
    if (!p || !p->Stored) throw EReadError(Format("Property %s does not exist", sp.name));
    const bool fits = (sp.kind == vkOrdinal && p->IsOrdinal() && sp.ordinal >= p->MinValue &&
                       sp.ordinal <= p->MaxValue) ||
                      (sp.kind == vkString && p->Kind == tkString) ||
                      (sp.kind == vkObject && p->Kind == tkClass && p->GetObject(object));
    if (!fits) throw EReadError(Format("Invalid property value for %s", sp.name));
    if (sp.object) Check(*sp.object, *p->GetObject(object));
  }
}

// Runs only after Check, and so dereferences the property and the inner object without testing
// them. A name that occurs twice is set twice, and the later value stays.
void Apply(const TStreamedObject& streamed, TObject& object) {
  for (const TStreamedProp& sp : streamed.props) {
    const TPropInfo& p = *GetPropInfo(object, sp.name);
    if (sp.kind == vkOrdinal) p.SetOrd(object, sp.ordinal);
    else if (sp.kind == vkString) p.SetStr(object, sp.text);
    else Apply(*sp.object, *p.GetObject(object));
  }
}

}  // namespace

void WriteComponent(TStream& Stream, TComponent& Instance) {
  Stream.WriteBuffer(kSignature, 4);
  WriteString(Stream, GetClassName(Instance));
  WriteString(Stream, Instance.Name());
  WriteProperties(Stream, Instance, 0);
}

TComponent* ReadComponent(TStream& Stream, TComponent* Instance, TComponent* Owner) {
  TParser parser(Stream);
  char signature[4];
  parser.Bytes(signature, 4);
  if (std::memcmp(signature, kSignature, 4) != 0) Damaged();
  const std::string className = parser.String();
  const std::string name = parser.String();
  const std::unique_ptr<TStreamedObject> streamed = parser.Object(0);
  // Bytes after the last property count as damage, so a component must be the last thing in its
  // stream.
  if (!parser.AtEnd()) Damaged();

  // Holds a newly made component until release() below; when Check, Apply or SetName throws, it is
  // deleted here, and its destructor takes it off its owner's list. It stays null when the caller
  // passed an Instance.
  std::unique_ptr<TPersistent> made;
  if (!Instance) {
    made = FindClass(className).Create(Owner);
    Instance = dynamic_cast<TComponent*>(made.get());
    if (!Instance) throw EReadError(Format("Class %s is not a component", className));
  } else if (!SameText(GetClassName(*Instance), className)) {
    Damaged();
  }
  Check(*streamed, *Instance);
  Apply(*streamed, *Instance);
  Instance->SetName(name);
  made.release();
  return Instance;
}
