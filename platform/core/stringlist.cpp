/*
 * Keeps an ordered list of strings, each with an optional object, and converts it to and from
 * lines, comma text and streams. Edits are bracketed by Changing and Changed, which fire the
 * events only while updateCount_ is zero, so a batch inside UpdateScope notifies once. While
 * sorted_ is set, Find searches by halving and AddObject picks the place, so calls such as Insert,
 * SetStrings and Move are refused. CompareStrings is the rule behind lookups and the sorted order,
 * and the two must agree. ownsObjects_ decides whether dropped objects are deleted.
 */
#include "platform/core/stringlist.h"

#include <algorithm>
#include <numeric>

#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/core/sysutils.h"

namespace {
constexpr const char* SDuplicateString = "String list does not allow duplicates";
constexpr const char* SSortedListError = "Operation not allowed on sorted list";

// The cast matters where char is signed: bytes from 0x80 up would be negative and count as blanks.
bool IsCommaTextBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool NeedsCommaTextQuotes(const std::string& s) {
  // An empty string is quoted too, so that it survives the round trip.
  return s.empty() || std::any_of(s.begin(), s.end(), [](char c) { return IsCommaTextBlank(c) || c == '"' || c == ','; });
}

// Quotes inside are doubled, as SetCommaText expects: a"b becomes "a""b".
std::string CommaTextQuoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

// Keeps one change notification for a batch of edits, even when one fails.
class UpdateScope {
public:
  // The list counts its updates, so scopes may nest and only the outermost one notifies.
  explicit UpdateScope(TStringList& list) : list_(list) { list_.BeginUpdate(); }
  ~UpdateScope() { list_.EndUpdate(); }
  UpdateScope(const UpdateScope&) = delete;
  UpdateScope& operator=(const UpdateScope&) = delete;

private:
  TStringList& list_;
};
}  // namespace

TStringList::~TStringList() {
  // Handlers are dropped first, so none is called for a list that is going away.
  OnChange = nullptr;
  OnChanging = nullptr;
  for (Item& item : items_) FreeObject(item.object);
}

int TStringList::Add(const std::string& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const std::string& S, TObject* AObject) {
  int index = Count();
  // Find sets index even on a miss, to the place that keeps the order: b goes to 1 in {a, c}. An
  // unsorted list keeps Count() and appends.
  if (sorted_ && Find(S, index)) {
    // AObject is not stored in this case; the index is that of the entry already there.
    if (duplicates_ == dupIgnore) return index;
    if (duplicates_ == dupError) throw EStringListError(SDuplicateString);
  }
  InsertItem(index, S, AObject);
  return index;
}

void TStringList::Insert(int Index, const std::string& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const std::string& S, TObject* AObject) {
  CheckNotSorted();
  // Index equal to Count() is allowed and appends.
  if (Index < 0 || Index > Count()) throw EStringListError(Format(SysConst::SListIndexError, Index));
  InsertItem(Index, S, AObject);
}

void TStringList::InsertItem(int Index, const std::string& S, TObject* AObject) {
  Changing();
  items_.insert(items_.begin() + Index, Item{S, AObject});
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  TObject* object = items_[static_cast<size_t>(Index)].object;
  items_.erase(items_.begin() + Index);
  // Freed after the erase, so the list never holds a pointer to a deleted object.
  FreeObject(object);
  Changed();
}

void TStringList::Clear() {
  if (items_.empty()) return;
  Changing();
  std::vector<Item> old;
  // Emptied before the objects are freed, so their destructors cannot meet dead entries in the
  // list.
  old.swap(items_);
  for (Item& item : old) FreeObject(item.object);
  Changed();
}

const std::string& TStringList::Strings(int Index) const {
  CheckIndex(Index);
  return items_[static_cast<size_t>(Index)].text;
}

void TStringList::SetStrings(int Index, const std::string& S) {
  CheckNotSorted();
  CheckIndex(Index);
  Changing();
  items_[static_cast<size_t>(Index)].text = S;
  Changed();
}

TObject* TStringList::Objects(int Index) const {
  CheckIndex(Index);
  return items_[static_cast<size_t>(Index)].object;
}

void TStringList::SetObjects(int Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  TObject* old = items_[static_cast<size_t>(Index)].object;
  items_[static_cast<size_t>(Index)].object = AObject;
  // Setting the same object again must not delete it.
  if (old != AObject) FreeObject(old);
  Changed();
}

int TStringList::IndexOf(const std::string& S) const {
  if (sorted_) {
    int index;
    return Find(S, index) ? index : -1;
  }
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(items_[static_cast<size_t>(i)].text, S) == 0) return i;
  return -1;
}

int TStringList::IndexOfName(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& line = items_[static_cast<size_t>(i)].text;
    size_t eq = line.find('=');
    // Lines without '=' have no name and are passed over. Each line is tried in turn even in a
    // sorted list, whose order is that of whole lines, not names.
    if (eq != std::string::npos && CompareStrings(line.substr(0, eq), Name) == 0) return i;
  }
  return -1;
}

std::string TStringList::Names(int Index) const {
  const std::string& line = Strings(Index);
  size_t eq = line.find('=');
  return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

std::string TStringList::Values(const std::string& Name) const {
  int i = IndexOfName(Name);
  if (i < 0) return {};
  const std::string& line = items_[static_cast<size_t>(i)].text;
  // Cuts at the first '=', so "a=b=c" has the value "b=c". IndexOfName matched the line, so there
  // is one to find.
  return line.substr(line.find('=') + 1);
}

void TStringList::SetValues(const std::string& Name, const std::string& Value) {
  int i = IndexOfName(Name);
  // An empty Value removes the entry instead of storing "Name=".
  if (Value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  std::string line = Name + "=" + Value;
  // A new line goes through Add, so a sorted list never holds a placeholder.
  if (i < 0) Add(line);
  else SetStrings(i, line);
}

std::string TStringList::Text() const {
  std::string out;
  // The last line gets its "\n" too. That lets SetText tell an empty list ("") from one empty
  // string ("\n").
  for (const Item& item : items_) out += item.text + "\n";
  return out;
}

void TStringList::SetText(const std::string& Value) {
  UpdateScope update(*this);
  Clear();
  size_t p = 0;
  while (p < Value.size()) {
    size_t end = Value.find_first_of("\r\n", p);
    if (end == std::string::npos) end = Value.size();
    Add(Value.substr(p, end - p));
    p = end;
    // One CR and then one LF are skipped, so CRLF is a single line end: "a\r\n\nb" gives "a", ""
    // and "b".
    if (p < Value.size() && Value[p] == '\r') ++p;
    if (p < Value.size() && Value[p] == '\n') ++p;
  }
}

std::string TStringList::CommaText() const {
  std::string out;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (i > 0) out += ',';
    const std::string& s = items_[i].text;
    out += NeedsCommaTextQuotes(s) ? CommaTextQuoted(s) : s;
  }
  return out;
}

void TStringList::SetCommaText(const std::string& Value) {
  UpdateScope update(*this);
  Clear();
  const size_t n = Value.size();
  size_t p = 0;
  while (p < n && IsCommaTextBlank(Value[p])) ++p;
  // Blanks part items as commas do, and two commas in a row enclose an empty item: a, "b c",,d
  // gives "a", "b c", "" and "d".
  while (p < n) {
    std::string s;
    if (Value[p] == '"') {
      // Doubled quotes stand for one; an unclosed quote runs to the end.
      for (++p; p < n; ++p) {
        // At a doubled quote p steps to the second one, which is then added to s; a lone quote is
        // skipped and closes the item.
        if (Value[p] == '"') {
          if (p + 1 < n && Value[p + 1] == '"') ++p;
          else {
            ++p;
            break;
          }
        }
        s += Value[p];
      }
    } else {
      size_t start = p;
      while (p < n && !IsCommaTextBlank(Value[p]) && Value[p] != ',') ++p;
      s = Value.substr(start, p - start);
    }
    Add(s);
    while (p < n && IsCommaTextBlank(Value[p])) ++p;
    if (p < n && Value[p] == ',') {
      do ++p;
      while (p < n && IsCommaTextBlank(Value[p]));
    }
  }
}

void TStringList::SetSorted(bool Value) {
  if (Value == sorted_) return;
  // Must run before sorted_ is set, because CustomSort does nothing on a sorted list.
  if (Value) Sort();
  sorted_ = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (Value == caseSensitive_) return;
  // Set before sorting, so that CompareStrings follows the new rule. SortItems is called directly,
  // as Sort would do nothing while sorted_ is set.
  caseSensitive_ = Value;
  // The order depends on the comparison, so a sorted list sorts again.
  if (sorted_) SortItems([](TStringList& l, int a, int b) { return l.CompareStrings(l[a], l[b]); });
}

// Needs items in CompareStrings order. Index becomes the first item not below S: in {a, c}, "b"
// gives 1 and false, "c" gives 1 and true.
bool TStringList::Find(const std::string& S, int& Index) const {
  auto it = std::lower_bound(items_.begin(), items_.end(), S,
                             [this](const Item& item, const std::string& s) { return CompareStrings(item.text, s) < 0; });
  Index = static_cast<int>(it - items_.begin());
  return it != items_.end() && CompareStrings(it->text, S) == 0;
}

void TStringList::Sort() {
  CustomSort([](TStringList& l, int a, int b) { return l.CompareStrings(l[a], l[b]); });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  if (!sorted_ && Count() > 1) SortItems(Compare);
}

void TStringList::SortItems(const TStringListSortCompare& Compare) {
  Changing();
  std::vector<int> order(items_.size());
  std::iota(order.begin(), order.end(), 0);
  // Sorts indexes and leaves the items in place, since Compare reads them from the list by index;
  // {c, a, b} gives the order 1, 2, 0. Being stable, it keeps equal items in their former order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Compare(*this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  for (int i : order) sorted.push_back(std::move(items_[static_cast<size_t>(i)]));
  items_.swap(sorted);
  Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(items_[static_cast<size_t>(Index1)], items_[static_cast<size_t>(Index2)]);
  Changed();
}

void TStringList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  // Checked before anything moves, so a refused move loses nothing.
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  CheckNotSorted();
  Changing();
  auto first = items_.begin();
  // NewIndex is where the item ends up: in {a, b, c, d}, Move(0, 2) gives b, c, a, d and Move(2,
  // 0) gives c, a, b, d.
  if (CurIndex < NewIndex) std::rotate(first + CurIndex, first + CurIndex + 1, first + NewIndex + 1);
  else std::rotate(first + NewIndex, first + CurIndex, first + CurIndex + 1);
  Changed();
}

void TStringList::BeginUpdate() {
  // Called before the count rises, since Changing is silent while it is above zero.
  if (updateCount_ == 0) Changing();
  ++updateCount_;
}

void TStringList::EndUpdate() {
  if (updateCount_ == 0) return;
  // Lowered before the test, so that Changed sees zero and fires.
  if (--updateCount_ == 0) Changed();
}

void TStringList::LoadFromStream(TStream& Stream) {
  std::string data;
  char buffer[65536];
  // Gathers all the data first, so a line or a CRLF split between two blocks stays whole. Reading
  // starts at the stream's current position.
  for (int64_t got; (got = Stream.Read(buffer, sizeof buffer)) > 0;) data.append(buffer, static_cast<size_t>(got));
  SetText(data);
}

void TStringList::SaveToStream(TStream& Stream) const {
  std::string text = Text();
  Stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

void TStringList::LoadFromFile(const std::string& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TStringList::SaveToFile(const std::string& FileName) const {
  TFileStream stream(FileName, fmCreate);
  SaveToStream(stream);
}

void TStringList::Assign(const TPersistent& Source) {
  const auto* source = dynamic_cast<const TStringList*>(&Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // Clearing would otherwise empty the source as well.
  if (source == this) return;
  UpdateScope update(*this);
  Clear();
  // An owning list takes only the texts, or it would delete objects the source still holds.
  // AddObject applies this list's own sorting and duplicate rules.
  for (const Item& item : source->items_) AddObject(item.text, ownsObjects_ ? nullptr : item.object);
}

int TStringList::CompareStrings(const std::string& a, const std::string& b) const {
  if (!caseSensitive_) return CompareText(a, b);
  int c = a.compare(b);
  // Reduces the result of compare, which may be any number, to -1, 0 or 1.
  return (c > 0) - (c < 0);
}

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) throw EStringListError(Format(SysConst::SListIndexError, Index));
}

void TStringList::CheckNotSorted() const {
  if (sorted_) throw EStringListError(SSortedListError);
}

void TStringList::FreeObject(TObject* AObject) {
  if (ownsObjects_) delete AObject;
}

void TStringList::Changing() {
  if (updateCount_ == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  if (updateCount_ == 0 && OnChange) OnChange(this);
}
