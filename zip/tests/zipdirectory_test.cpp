// The directory reader against archives written by Info-ZIP's zip and
// Python's zipfile, and against hand-made hostile ones.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/streams.h"
#include "testsupport/testsupport.h"
#include "zip/zipmessages.h"
#include "zip/zipmstr.h"

namespace {

using testsupport::MustRun;
using testsupport::Quote;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Checks how the archiver lists a zip directory, and which message it gives when it cannot or when
// something is odd. ListWithMessages opens a file with a new archiver and returns names, comment,
// message ids and whether the file name was kept; the tests compare that with what they wrote.
// Sound archives come from Python and Info-ZIP. Build makes small ones by hand and remembers where
// their parts begin, so that a test can overwrite one field and expect one particular message.
struct Listing {
  std::vector<std::string> names;
  std::string comment;
  std::vector<int> messages;  // ids of every message shown
  bool kept = false;  // ZipFilename still set
};

Listing ListWithMessages(const std::string& path, CodePageOpts codePage = cpAuto) {
  TZipArchiver zip(nullptr);
  zip.Unattended = true;
  zip.CodePage = codePage;
  Listing out;
  int updates = 0;
  // The handlers have to be in place before SetZipFilename, because the listing happens inside
  // that call.
  zip.OnDirUpdate = [&](TObject*) { ++updates; };
  // The handler gets the text, so the id is fetched from LastErrorCode while the message is being
  // shown.
  zip.OnMessage = [&](TObject*, int, const std::string&) { out.messages.push_back(zip.LastErrorCode()); };
  zip.SetZipFilename(path);
  // One update per opened name, whether the listing succeeds, fails or finds no file.
  EXPECT_EQ(updates, 1);
  for (const ZipDirEntry& e : zip.Entries()) out.names.push_back(e.EntryName);
  out.comment = zip.ArchiveComment();
  out.kept = !zip.ZipFilename().empty();
  return out;
}

// Python writes the reference archives: names in several scripts, a
// comment, folders.
void Python(const std::string& script) { MustRun("/usr/bin/python3 -c " + Quote(script)); }

TEST(ZipDirectory, ListsArchivesOfOtherArchiversWithTheirWarnings) {
  TempDir dir;
  const std::string base = dir.File("base.zip");
  Python("import zipfile\n"
         "with zipfile.ZipFile('" + base + "','w',zipfile.ZIP_DEFLATED) as z:\n"
         "  z.comment=b'c'*100\n"
         "  z.writestr('dir/sub/b.txt','abc'*1000)\n"
         "  z.writestr('\u00fc \u0395\u03bb \u0434\u0430 \u30c6.txt','u')\n"
         "  z.writestr('empty/','')\n");
  const std::string zipped = ReadFile(base);
  // Bytes missing to the next multiple of 512: a size of 700 gives 512 - 188 = 324, and the outer
  // remainder turns 512 into 0 for a size that already fits.
  const size_t pad = (512 - zipped.size() % 512) % 512;
  // With a pad of 0 zeros.zip would equal base.zip and prove nothing.
  ASSERT_GT(pad, 0u);
  // The 1,000 bytes in front shift everything, while the offsets stored in the archive still count
  // from its old start. The reader has to work out the difference and warns about it.
  WriteFile(dir.File("stub.zip"), std::string(1000, 'M') + zipped);
  WriteFile(dir.File("text.zip"), zipped + "trailing words, not zeros");
  WriteFile(dir.File("zeros.zip"), zipped + std::string(pad, '\0'));
  WriteFile(dir.File("many-zeros.zip"), zipped + std::string(pad + 512, '\0'));

  const std::vector<std::string> names = {"dir/sub/b.txt", "\u00fc \u0395\u03bb \u0434\u0430 \u30c6.txt", "empty/"};
  struct Case {
    const char* file;
    std::vector<int> messages;
  } cases[] = {
      {"base.zip", {}},
      {"stub.zip", {LI_WrongZipStruct}},
      {"text.zip", {LI_GarbageAtEOF}},
      // Zero bytes that fill up the last 512-byte block are no garbage.
      {"zeros.zip", {}},
      {"many-zeros.zip", {LI_GarbageAtEOF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Listing l = ListWithMessages(dir.File(c.file));
    // Whatever stands before or after the archive, names, order and comment come out the same; the
    // warning alone differs.
    EXPECT_EQ(l.names, names);
    EXPECT_EQ(l.comment, std::string(100, 'c'));
    EXPECT_EQ(l.messages, c.messages);
    EXPECT_TRUE(l.kept);
  }
}

TEST(ZipDirectory, ListsInfoZipArchivesAndTheEmptyOne) {
  TempDir dir;
  WriteFile(dir.File("a.txt"), "alpha");
  WriteFile(dir.File("b.txt"), std::string(70001, 'b'));
  // With -z zip reads the archive comment from standard input, hence the echo.
  MustRun("cd " + Quote(dir.Path()) + " && echo 'the comment' | /usr/bin/zip -q -z info.zip a.txt b.txt");
  Listing l = ListWithMessages(dir.File("info.zip"));
  EXPECT_EQ(l.names, (std::vector<std::string>{"a.txt", "b.txt"}));
  // Just the 11 characters of the text are compared, since a line ending may follow them.
  EXPECT_EQ(l.comment.substr(0, 11), "the comment");
  EXPECT_TRUE(l.messages.empty());

  Python("import zipfile\nzipfile.ZipFile('" + dir.File("empty.zip") + "','w').close()");
  // An empty archive is nothing but the end record, 22 bytes without a comment.
  EXPECT_EQ(ReadFile(dir.File("empty.zip")).size(), 22u);
  Listing empty = ListWithMessages(dir.File("empty.zip"));
  EXPECT_TRUE(empty.names.empty());
  EXPECT_TRUE(empty.messages.empty());
  EXPECT_TRUE(empty.kept);

  // A name with no file behind it is no error: the list is empty and no message appears.
  Listing missing = ListWithMessages(dir.File("not-there.zip"));
  EXPECT_TRUE(missing.names.empty());
  EXPECT_TRUE(missing.messages.empty());
}

// A stored archive of the given entries, written here byte by byte so that
// single fields can be made hostile.
struct Built {
  std::string bytes;
  // Offsets of the first central header and of the end record; tests add the fixed field positions
  // to them.
  size_t centralStart = 0, endStart = 0;
};

// Zip fields are little-endian, so 0x1234 is appended as 34 12. Put32 keeps to that by writing the
// low half first.
void Put16(std::string& s, uint16_t v) { s += static_cast<char>(v & 0xFF), s += static_cast<char>(v >> 8); }
void Put32(std::string& s, uint32_t v) { Put16(s, static_cast<uint16_t>(v)), Put16(s, static_cast<uint16_t>(v >> 16)); }
// Overwrites in place and never lengthens the string, so the field has to lie inside it already.
void Set16(std::string& s, size_t at, uint16_t v) { s[at] = static_cast<char>(v & 0xFF), s[at + 1] = static_cast<char>(v >> 8); }
void Set32(std::string& s, size_t at, uint32_t v) { Set16(s, at, static_cast<uint16_t>(v)), Set16(s, at + 2, static_cast<uint16_t>(v >> 16)); }

// Writes local headers with their data, then the central directory, then the end record, as the
// later parts need offsets known from the earlier ones. Every entry holds the four bytes "data",
// stored. The CRC fields stay zero, so the result is meant for listing, not for extraction.
Built Build(const std::vector<std::pair<std::string, uint8_t>>& entries, uint16_t flags = 0) {
  Built b;
  std::vector<uint32_t> offsets;
  for (const auto& [name, host] : entries) {
    offsets.push_back(static_cast<uint32_t>(b.bytes.size()));
    Put32(b.bytes, 0x04034B50);
    Put16(b.bytes, 10), Put16(b.bytes, flags), Put16(b.bytes, 0), Put32(b.bytes, 0), Put32(b.bytes, 0);
    Put32(b.bytes, 4), Put32(b.bytes, 4), Put16(b.bytes, static_cast<uint16_t>(name.size())), Put16(b.bytes, 0);
    b.bytes += name + "data";
  }
  b.centralStart = b.bytes.size();
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& [name, host] = entries[i];
    Put32(b.bytes, 0x02014B50);
    // The high byte of this field names the system the entry was made on: host 3 (Unix) gives
    // 0x0314. The reader decides from it whether a name needs converting.
    Put16(b.bytes, static_cast<uint16_t>(host << 8 | 20)), Put16(b.bytes, 10), Put16(b.bytes, flags);
    Put16(b.bytes, 0), Put32(b.bytes, 0), Put32(b.bytes, 0), Put32(b.bytes, 4), Put32(b.bytes, 4);
    Put16(b.bytes, static_cast<uint16_t>(name.size())), Put16(b.bytes, 0), Put16(b.bytes, 0), Put16(b.bytes, 0);
    Put16(b.bytes, 0), Put32(b.bytes, 0), Put32(b.bytes, offsets[i]);
    b.bytes += name;
  }
  b.endStart = b.bytes.size();
  Put32(b.bytes, 0x06054B50), Put16(b.bytes, 0), Put16(b.bytes, 0);
  Put16(b.bytes, static_cast<uint16_t>(entries.size())), Put16(b.bytes, static_cast<uint16_t>(entries.size()));
  Put32(b.bytes, static_cast<uint32_t>(b.endStart - b.centralStart)), Put32(b.bytes, static_cast<uint32_t>(b.centralStart));
  Put16(b.bytes, 0);
  return b;
}

TEST(ZipDirectory, ConvertsNamesFromTheOemCodePageOnlyWhereTheirOriginAsks) {
  TempDir dir;
  // The literal is split because a hex escape takes all hex digits that follow, and the c of "che"
  // is one.
  const std::string dos = "K\x81" "che";  // code page 437: "Küche"
  struct Case {
    uint8_t host;
    uint16_t flags;
    CodePageOpts codePage;
    std::string expected;
  } cases[] = {
      {0, 0, cpAuto, "K\u00fcche"},   // MS-DOS
      {3, 0, cpAuto, dos},            // Unix: kept
      {3, 0, cpOEM, "K\u00fcche"},    // converted when asked
      {0, 0, cpNone, dos},
      {6, 0, cpNone, "K\u00fcche"},   // HPFS always
      {0, 0x0800, cpAuto, dos},       // flagged as UTF-8: never
  };
  for (const Case& c : cases) {
    Built b = Build({{dos, c.host}, {"a\\b.txt", c.host}}, c.flags);
    WriteFile(dir.File("n.zip"), b.bytes);
    Listing l = ListWithMessages(dir.File("n.zip"), c.codePage);
    ASSERT_EQ(l.names.size(), 2u);
    EXPECT_EQ(l.names[0], c.expected) << int(c.host) << " " << c.codePage;
    // Backslashes become slashes in all six cases, whatever the host, the flag or the code page
    // option.
    EXPECT_EQ(l.names[1], "a/b.txt");
  }
}

TEST(ZipDirectory, HostileArchivesEndInOneMessageAndNoListing) {
  TempDir dir;
  const Built good = Build({{"one.txt", 3}, {"two.txt", 3}});
  WriteFile(dir.File("good.zip"), good.bytes);
  // The unspoiled archive has to list first, so that a failure below comes from the changed field.
  ASSERT_EQ(ListWithMessages(dir.File("good.zip")).names.size(), 2u);
  const size_t end = good.endStart, central = good.centralStart;
  // A central header has 46 fixed bytes, and "one.txt" adds 7. The local parts take 2 * 41 = 82
  // bytes, so the second header starts at 82 + 53 = 135 and the end record at 188.
  const size_t secondCentral = central + 46 + 7;
  // Lengths and offsets are made to point outside their part. A comment length of 10 would need
  // 188 + 22 + 10 = 220 bytes where the file has 210; a name of 400 bytes from 181 runs far past
  // the directory's end at 188. The overlap moves the second local header from 41 to 2, inside the
  // first entry.
  struct Case {
    const char* what;
    std::function<void(std::string&)> spoil;
    int message;
  } cases[] = {
      {"not a zip", [](std::string& s) { s = std::string(5000, 'x'); }, DS_NoValidZip},
      {"too short", [](std::string& s) { s = "PK\x05\x06"; }, DS_NoValidZip},
      {"comment past the end", [&](std::string& s) { Set16(s, end + 20, 10); }, DS_NoValidZip},
      {"directory larger than the file", [&](std::string& s) { Set32(s, end + 12, 0x7FFFFFFF); }, LI_ReadZipError},
      {"more entries than written", [&](std::string& s) { Set16(s, end + 10, 3), Set16(s, end + 8, 3); }, DS_CEHBadRead},
      {"wrong central signature", [&](std::string& s) { s[secondCentral] = 'Q'; }, DS_CEHWrongSig},
      {"name past the directory", [&](std::string& s) { Set16(s, secondCentral + 28, 400); }, DS_CENameLen},
      {"extra field past the directory", [&](std::string& s) { Set16(s, secondCentral + 30, 400); }, LI_ReadZipError},
      {"comment past the directory", [&](std::string& s) { Set16(s, secondCentral + 32, 400); }, DS_CECommentLen},
      {"local header past the directory", [&](std::string& s) { Set32(s, secondCentral + 42, 0x7FFFFFF0); }, DS_LOHBadRead},
      {"overlapping entries", [&](std::string& s) { Set32(s, secondCentral + 42, 2); }, DS_LOHBadRead},
      {"zip64 marker without its records", [&](std::string& s) { Set32(s, end + 16, 0xFFFFFFFF); }, DS_EOCBadRead},
      {"directory on another disk", [&](std::string& s) { Set16(s, end + 6, 1); }, DS_NoValidZip},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new copy for each case, so that spoiled fields do not add up.
    std::string bytes = good.bytes;
    c.spoil(bytes);
    WriteFile(dir.File("bad.zip"), bytes);
    Listing l = ListWithMessages(dir.File("bad.zip"));
    EXPECT_TRUE(l.names.empty());
    // The reader stops at the first error: one id, no second message on top, and no entries read
    // so far.
    EXPECT_EQ(l.messages, std::vector<int>{c.message});
    EXPECT_FALSE(l.kept);
  }
}

TEST(ZipMessages, TextsFormatTheirValueAndNameMissingIds) {
  EXPECT_EQ(EZipArchiver(DS_DriveNoMount, std::string("/mnt/x")).Message(), "Drive /mnt/x is NOT defined");
  EXPECT_EQ(EZipArchiver(11038, 3).Message(), "This is the 3th disk in a backup set,\nplease insert the last disk of this set");
  // A value of the wrong kind for its text is not formatted in.
  EXPECT_EQ(EZipArchiver(11038, "x").Message(), ZipMessageText(11038));
  EXPECT_EQ(ZipMessageText(4242), "ZipMsgXX.res is probably not bound to executable\nMissing String ID is: 4242");
  // The second argument false sets DisplayMessage, which a handler can ask before showing the
  // text.
  EXPECT_FALSE(EZipArchiver(DS_NoValidZip, false).DisplayMessage());
}

}  // namespace
