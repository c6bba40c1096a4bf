/*
 * Exercises TStringList as a sorted or unsorted list, as name=value pairs, as text and comma text,
 * and as an owner of objects. Most tests fill a list, apply one kind of edit and compare its full
 * contents through Lines, which also shows that refused edits left nothing behind. Change events
 * are checked through a log of characters and object ownership through a counter raised by a
 * destructor. The order of calls matters in the sorted cases, where the settings are made before
 * the strings are added.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/core/stringlist.h"
#include "testsupport/testsupport.h"

namespace {

std::vector<std::string> Lines(const TStringList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

// Appends through Add, so on a list that is already sorted the strings land by order and duplicate
// rule, not in the order given.
void Fill(TStringList& list, const std::vector<std::string>& lines) {
  for (const std::string& s : lines) list.Add(s);
}

// Reports its own destruction by raising the caller's counter. The counter is not owned and must
// outlive the object.
class TCounted : public TObject {
public:
  explicit TCounted(int* freed) : freed_(freed) {}
  ~TCounted() override { ++*freed_; }

private:
  int* freed_;
};

}  // namespace

TEST(StringList, SortedListsHonourDuplicatesAndCaseSensitivity) {
  struct Case {
    TDuplicates duplicates;
    bool caseSensitive;
    std::vector<std::string> expected;
    bool raises;
  };
  // The strings arrive as b, A, a, c. Without case, a equals A: it is dropped, placed before its
  // equal, or refused. The refusal ends the loop, so c is missing from that result while A and b
  // stay. With case they are different strings, and A sorts first.
  const Case cases[] = {
      {dupIgnore, false, {"A", "b", "c"}, false},
      {dupAccept, false, {"a", "A", "b", "c"}, false},
      {dupError, false, {"A", "b"}, true},
      {dupError, true, {"A", "a", "b", "c"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "duplicates " << c.duplicates << " case-sensitive " << c.caseSensitive);
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(c.duplicates);
    list.SetCaseSensitive(c.caseSensitive);
    try {
      for (const char* s : {"b", "A", "a", "c"}) list.Add(s);
      // Reached only if no Add raised, so a missing error fails here and an unexpected one fails
      // in the handler.
      EXPECT_FALSE(c.raises);
    } catch (const EStringListError& e) {
      EXPECT_TRUE(c.raises);
      EXPECT_STREQ(e.what(), "String list does not allow duplicates");
    }
    EXPECT_EQ(Lines(list), c.expected);
  }
}

TEST(StringList, AddOnASortedListReturnsThePositionAndIgnoredDuplicatesTheExistingOne) {
  TStringList list;
  list.SetSorted(true);
  EXPECT_EQ(list.Add("m"), 0);
  EXPECT_EQ(list.Add("z"), 1);
  EXPECT_EQ(list.Add("a"), 0);
  // Z equals the stored z because case is ignored here, so the result is the position of z and the
  // count does not grow.
  EXPECT_EQ(list.Add("Z"), 2);
  int index = -1;
  EXPECT_TRUE(list.Find("M", index));
  EXPECT_EQ(index, 1);
  // A failed Find still sets the index, to the place where the string would go: n belongs between
  // m at 1 and z at 2.
  EXPECT_FALSE(list.Find("n", index));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(list.IndexOf("Z"), 2);
  EXPECT_EQ(list.IndexOf("q"), -1);
}

TEST(StringList, PlacingAStringOnASortedListRaisesAndChangesNothing) {
  TStringList list;
  Fill(list, {"c", "a", "b"});
  list.SetSorted(true);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "c"}));
  // Each of these names a position itself, which could break the sort order. They are refused even
  // where the index is in range.
  const std::vector<std::function<void()>> refused = {
      [&] { list.Insert(0, "x"); },
      [&] { list.SetStrings(1, "x"); },
      [&] { list.Move(0, 2); },
  };
  for (const auto& op : refused) {
    EXPECT_THROW(op(), EStringListError);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "c"}));
  }
  // Switching case sensitivity sorts again.
  TStringList mixed;
  Fill(mixed, {"b", "B", "a"});
  mixed.SetSorted(true);
  mixed.SetCaseSensitive(true);
  EXPECT_EQ(Lines(mixed), (std::vector<std::string>{"B", "a", "b"}));
}

TEST(StringList, IndexErrorsNameTheIndex) {
  TStringList list;
  Fill(list, {"a", "b"});
  // The index is the one the message must name. Exchange(0, 2) has a valid first index and must
  // report the second, and Move(7, 0) must report the first. Insert accepts the count itself as a
  // position, so its failing case is 3 for a list of two.
  const struct {
    int index;
    std::function<void()> op;
  } cases[] = {
      {-1, [&] { list.Strings(-1); }},      {2, [&] { list.Strings(2); }},
      {2, [&] { list.Delete(2); }},         {3, [&] { list.Insert(3, "x"); }},
      {-1, [&] { list.Objects(-1); }},      {5, [&] { list.SetObjects(5, nullptr); }},
      {2, [&] { list.Exchange(0, 2); }},    {7, [&] { list.Move(7, 0); }},
      {-2, [&] { list.SetStrings(-2, ""); }}, {2, [&] { list.Names(2); }},
  };
  for (const auto& c : cases) {
    try {
      c.op();
      ADD_FAILURE() << "no error for index " << c.index;
    } catch (const EStringListError& e) {
      EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(c.index) + ")");
    }
  }
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b"}));
  list.Insert(2, "end");  // one past the last is a place to insert
  EXPECT_EQ(list[2], "end");
}

TEST(StringList, NameValueLines) {
  TStringList list;
  Fill(list, {"Path=/tmp", "plain", "Expr=a=b", "empty="});
  EXPECT_EQ(list.IndexOfName("PATH"), 0);
  EXPECT_EQ(list.IndexOfName("plain"), -1);
  EXPECT_EQ(list.Names(1), "");
  // The line splits at its first equals sign, so the value of Expr keeps the second one. A line
  // with no sign has an empty name and cannot be found by name.
  EXPECT_EQ(list.Names(2), "Expr");
  EXPECT_EQ(list.Values("expr"), "a=b");
  EXPECT_EQ(list.Values("empty"), "");
  // An absent name and a name with nothing after the sign both read as empty, so Values alone
  // cannot tell them apart.
  EXPECT_EQ(list.Values("missing"), "");

  // Names match without regard to case, but the whole line is rewritten, so the name takes the
  // spelling of this call.
  list.SetValues("path", "/var");
  EXPECT_EQ(list[0], "path=/var");
  list.SetValues("New", "1");
  EXPECT_EQ(list[4], "New=1");
  // Setting an empty value removes the line. With New added and Expr gone the count is back at
  // four.
  list.SetValues("Expr", "");
  EXPECT_EQ(list.IndexOfName("Expr"), -1);
  EXPECT_EQ(list.Count(), 4);

  // A new name on a sorted list lands in order, with no stray empty line.
  TStringList sorted;
  sorted.SetSorted(true);
  sorted.SetValues("b", "2");
  sorted.SetValues("a", "1");
  EXPECT_EQ(Lines(sorted), (std::vector<std::string>{"a=1", "b=2"}));
}

TEST(StringList, TextAcceptsEveryLineBreakAndRoundTrips) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // A carriage return followed by a line feed is one break, and either alone is also one. That
  // splits x\r\r\ny into x, an empty line and y. A break at the end closes the last line without
  // starting another. The explicit lengths keep the string from stopping at its NUL.
  const Case cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"a\r\nb\rc\n\nd", {"a", "b", "c", "", "d"}},
      {"a\n", {"a"}},
      {"\n", {""}},
      {"x\r\r\ny", {"x", "", "y"}},
      {std::string("nul\0inside\n", 11), {std::string("nul\0inside", 10)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TStringList list;
    list.SetText(c.text);
    EXPECT_EQ(Lines(list), c.lines);
    std::string text = list.Text();
    // Text ends each line with a single line feed, the last included, whatever break was read.
    for (const std::string& line : c.lines) EXPECT_NE(text.find(line + "\n"), std::string::npos);
    TStringList again;
    again.SetText(text);
    EXPECT_EQ(Lines(again), c.lines);
  }
  TStringList list;
  Fill(list, {"a", "", "b"});
  EXPECT_EQ(list.Text(), "a\n\nb\n");
}

TEST(StringList, CommaTextQuotesWhatNeedsItAndRoundTrips) {
  // A list with one empty string is written as a pair of quotes, because empty text already stands
  // for a list without strings. Blanks, tabs, commas and quotes cause quoting, and a quote inside
  // is doubled.
  const std::vector<std::pair<std::vector<std::string>, std::string>> written = {
      {{}, ""},
      {{""}, "\"\""},
      {{"a", "b"}, "a,b"},
      {{"a", "b c", "d\"e", "", "f,g", "tab\t"}, "a,\"b c\",\"d\"\"e\",\"\",\"f,g\",\"tab\t\""},
      {{"a", ""}, "a,\"\""},
  };
  for (const auto& [lines, text] : written) {
    SCOPED_TRACE(text);
    TStringList list;
    Fill(list, lines);
    EXPECT_EQ(list.CommaText(), text);
    TStringList back;
    back.SetCommaText(text);
    EXPECT_EQ(Lines(back), lines);
  }
  // Reading is more lenient than writing. Spaces separate items as commas do, two commas in a row
  // enclose an empty item, and a comma at the end adds none. A missing closing quote takes the
  // rest of the text, and text right after a closing quote starts a new item.
  const std::vector<std::pair<std::string, std::vector<std::string>>> read = {
      {"a b,c", {"a", "b", "c"}},
      {"  \"x y\" , z ,", {"x y", "z"}},
      {"a,,b", {"a", "", "b"}},
      {"\"unterminated", {"unterminated"}},
      {"\"q\"tail", {"q", "tail"}},
      {"   ", {}},
  };
  for (const auto& [text, lines] : read) {
    SCOPED_TRACE(text);
    TStringList list;
    list.SetCommaText(text);
    EXPECT_EQ(Lines(list), lines);
  }
}

TEST(StringList, ChangeEventsFireAroundEachEditAndOnceForAnUpdate) {
  TStringList list;
  std::string log;
  list.OnChanging = [&](TObject* sender) {
    EXPECT_EQ(sender, &list);
    log += '<';
  };
  list.OnChange = [&](TObject*) { log += '>'; };
  list.Add("a");
  list.Delete(0);
  EXPECT_EQ(log, "<><>");
  log.clear();
  list.BeginUpdate();
  list.BeginUpdate();
  list.Add("x");
  list.EndUpdate();
  // The inner EndUpdate has closed only one of two levels, so this edit still belongs to the outer
  // update. Both additions share one pair of events.
  list.Add("y");
  list.EndUpdate();
  list.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(log, "<>");
  log.clear();
  // Replacing the contents counts as one edit, however many lines come in. The two pairs also show
  // that the extra EndUpdate did not upset the nesting count.
  list.SetText("1\n2\n3\n");
  list.SetCommaText("4,5");
  EXPECT_EQ(log, "<><>");
}

TEST(StringList, OwnedObjectsAreFreedOnceAndOthersNever) {
  int freed = 0;
  {
    TStringList owner;
    owner.SetOwnsObjects(true);
    owner.AddObject("a", new TCounted(&freed));
    owner.AddObject("b", new TCounted(&freed));
    owner.AddObject("c", new TCounted(&freed));
    owner.Delete(0);
    EXPECT_EQ(freed, 1);
    owner.SetObjects(0, new TCounted(&freed));
    EXPECT_EQ(freed, 2) << "the replaced object";
    owner.Move(1, 0);
    owner.Exchange(0, 1);
    EXPECT_EQ(freed, 2) << "moving frees nothing";

    TStringList copy;
    copy.Assign(owner);
    // Only owner frees these objects. Had the plain copy freed them too, the count after the block
    // would be more than four.
    EXPECT_EQ(copy.Objects(0), owner.Objects(0)) << "a plain list copies the pointers";
    TStringList owningCopy;
    owningCopy.SetOwnsObjects(true);
    owningCopy.Assign(owner);
    EXPECT_EQ(Lines(owningCopy), Lines(owner));
    EXPECT_EQ(owningCopy.Objects(0), nullptr) << "never two owners";
  }
  // One object went with Delete, one was replaced, and the two still held went with the list.
  EXPECT_EQ(freed, 4);

  // This object lives on the stack, so a list that does not own its objects must not delete it,
  // either in Clear or in its destructor.
  TCounted kept(&freed);
  {
    TStringList plain;
    plain.AddObject("k", &kept);
    plain.Clear();
    plain.AddObject("k", &kept);
  }
  EXPECT_EQ(freed, 4);
}

TEST(StringList, SortExchangeAndMoveReorder) {
  TStringList list;
  Fill(list, {"ccc", "a", "bb", "dd"});
  // The callback gets two positions in the list and returns a negative number if the first goes
  // before. The sizes are cast before the subtraction, because unsigned values would wrap instead
  // of going below zero.
  list.CustomSort([](TStringList& l, int a, int b) { return static_cast<int>(l[a].size()) - static_cast<int>(l[b].size()); });
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "bb", "dd", "ccc"})) << "stable for equal keys";
  list.Exchange(0, 3);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"ccc", "bb", "dd", "a"}));
  // The target is the position after the string has been taken out: ccc leaves bb, dd, a and goes
  // in at 2, before a.
  list.Move(0, 2);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"bb", "dd", "ccc", "a"}));
  list.Move(3, 0);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "bb", "dd", "ccc"}));
  list.Sort();
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "bb", "ccc", "dd"}));
}

TEST(StringList, FilesAndStreams) {
  testsupport::TempDir dir;
  TStringList list;
  Fill(list, {"first", "", "third=3"});
  list.SaveToFile(dir.File("list.txt"));
  EXPECT_EQ(testsupport::ReadFile(dir.File("list.txt")), "first\n\nthird=3\n");

  testsupport::WriteFile(dir.File("dos.txt"), "x\r\ny\r\n");
  TStringList loaded;
  // Loading replaces the contents, so this line must be gone afterwards.
  loaded.Add("old");
  loaded.LoadFromFile(dir.File("dos.txt"));
  EXPECT_EQ(Lines(loaded), (std::vector<std::string>{"x", "y"}));

  EXPECT_THROW(loaded.LoadFromFile(dir.File("missing.txt")), EFOpenError);
  EXPECT_EQ(Lines(loaded), (std::vector<std::string>{"x", "y"})) << "a failed load keeps the list";

  TMemoryStream stream;
  stream.WriteBuffer("skip|a\nb", 8);
  // Writing leaves the position at the end. Five skips the marker up to and including the bar, and
  // the last line counts although no break follows it.
  stream.SetPosition(5);
  loaded.LoadFromStream(stream);
  EXPECT_EQ(Lines(loaded), (std::vector<std::string>{"a", "b"})) << "from the current position";

  TPersistent other;
  EXPECT_THROW(loaded.Assign(other), EConvertError);
}
