// Archives past the limits of the plain end record: 65,535 entries and more,
// and over 4 GiB, written by Info-ZIP, Python's zipfile, the engine itself,
// and by hand where only the offsets need to be large.

#include <gtest/gtest.h>

#include "testsupport/testsupport.h"
#include "zip/zipmessages.h"
#include "zip/zipmstr.h"

namespace {

using testsupport::MustRun;
using testsupport::Quote;
using testsupport::TempDir;
using testsupport::WriteFile;

struct Listed {
  std::vector<ZipDirEntry> entries;
  std::vector<int> messages;
  bool kept = false;
};

Listed List(const std::string& path) {
  TZipArchiver zip(nullptr);
  zip.Unattended = true;
  Listed out;
  zip.OnMessage = [&](TObject*, int, const std::string&) { out.messages.push_back(zip.LastErrorCode()); };
  zip.SetZipFilename(path);
  out.entries = zip.Entries();
  out.kept = !zip.ZipFilename().empty();
  return out;
}

void Python(const std::string& script, const std::string& archive) {
  MustRun("/usr/bin/python3 -c " + Quote(script) + " " + Quote(archive));
}

// Python writes an archive of 70,000 entries (with the ZIP64 end records)
// and a plain one of exactly 65,535; the engine then adds to the first.
// zipfile seeks back over every header it writes, so it writes into memory
// and the archive goes to disk in one piece.
TEST(Zip64, ManyEntriesListAndTakeAdditions) {
  TempDir dir;
  Python("import io,zipfile,sys\n"
         "for n,path in ((70000,'/many.zip'),(65535,'/plain.zip')):\n"
         "  b=io.BytesIO()\n"
         "  with zipfile.ZipFile(b,'w') as z:\n"
         "    for i in range(n): z.writestr('d/%05d.txt'%i, b'' if i%1000 else b'x'*i)\n"
         "  open(sys.argv[1]+path,'wb').write(b.getbuffer())\n",
         dir.Path());
  for (auto [file, count] : {std::pair{"many.zip", 70000}, std::pair{"plain.zip", 65535}}) {
    SCOPED_TRACE(file);
    Listed l = List(dir.File(file));
    EXPECT_TRUE(l.kept);
    EXPECT_TRUE(l.messages.empty());
    ASSERT_EQ(l.entries.size(), static_cast<size_t>(count));
    EXPECT_EQ(l.entries[65534].EntryName, "d/65534.txt");
    EXPECT_EQ(l.entries[count - 1].EntryName, "d/" + std::to_string(count - 1) + ".txt");
    EXPECT_EQ(l.entries[64000].UncompressedSize, 64000u);
  }

  WriteFile(dir.File("new.txt"), "added");
  TZipArchiver zip(nullptr);
  zip.Unattended = true;
  zip.SetZipFilename(dir.File("many.zip"));
  zip.FSpecArgs().Add(dir.File("new.txt"));
  zip.Add();
  EXPECT_EQ(zip.AddedCount(), 1);
  ASSERT_EQ(zip.Entries().size(), 70001u);
  EXPECT_EQ(zip.Entries().back().EntryName, "new.txt");
  MustRun("/usr/bin/unzip -tqq " + Quote(dir.File("many.zip")));
}

TEST(Zip64, InfoZipsForcedZip64RecordsList) {
  TempDir dir;
  WriteFile(dir.File("a.txt"), "abc");
  WriteFile(dir.File("b.bin"), std::string(70001, 'b'));
  MustRun("cd " + Quote(dir.Path()) + " && /usr/bin/zip -q -fz fz.zip a.txt b.bin");
  Listed l = List(dir.File("fz.zip"));
  EXPECT_TRUE(l.messages.empty());
  ASSERT_EQ(l.entries.size(), 2u);
  EXPECT_EQ(l.entries[1].EntryName, "b.bin");
  EXPECT_EQ(l.entries[1].UncompressedSize, 70001u);
}

// A stored entry of 5 GiB as a hole in a sparse file, then a small one: the
// sizes and the second entry's offset are in ZIP64 extra fields, the
// directory's offset in the ZIP64 end record. Python's zipfile reads the same.
const char kBigArchive[] = R"(
import struct,sys,zipfile,zlib
path=sys.argv[1]
stub=int(sys.argv[2]) if len(sys.argv)>2 else 0
big=5*1024**3+7
with open(path,'wb') as f:
  f.write(b'S'*stub)
  def local(name,size,crc,z64):
    extra=struct.pack('<HHQQ',1,16,size,size) if z64 else b''
    s=0xffffffff if z64 else size
    return struct.pack('<IHHHHHIIIHH',0x04034b50,45,0,0,0,0x21,crc,s,s,len(name),len(extra))+name+extra
  entries=[(b'huge.bin',big,0,0)]
  f.write(local(b'huge.bin',big,0,True)); f.seek(big,1)
  entries.append((b'after.txt',4,zlib.crc32(b'tail'),f.tell()-stub))
  f.write(local(b'after.txt',4,zlib.crc32(b'tail'),False)+b'tail')
  cd=f.tell()-stub
  for name,size,crc,off in entries:
    fields=[]; s=size; o=off
    if size>=0xffffffff: fields+=[size,size]; s=0xffffffff
    if off>=0xffffffff: fields+=[off]; o=0xffffffff
    extra=struct.pack('<HH%dQ'%len(fields),1,8*len(fields),*fields) if fields else b''
    f.write(struct.pack('<IHHHHHHIIIHHHHHII',0x02014b50,0x031e,45,0,0,0,0x21,crc,s,s,len(name),len(extra),0,0,0,0o100644<<16,o)+name+extra)
  size=f.tell()-stub-cd; z64=f.tell()-stub
  f.write(struct.pack('<IQHHIIQQQQ',0x06064b50,44,45,45,0,0,2,2,size,cd))
  f.write(struct.pack('<IIQI',0x07064b50,0,z64,1))
  f.write(struct.pack('<IHHHHIIH',0x06054b50,0,0,2,2,size,0xffffffff,0))
z=zipfile.ZipFile(path)
assert [(i.filename,i.file_size,i.header_offset) for i in z.infolist()]==[('huge.bin',big,stub),('after.txt',4,stub+big+58)]
assert z.read('after.txt')==b'tail'
)";

TEST(Zip64, AnArchiveOver4GiBLists) {
  TempDir dir;
  Python(kBigArchive, dir.File("big.zip"));
  Listed l = List(dir.File("big.zip"));
  EXPECT_TRUE(l.messages.empty());
  ASSERT_EQ(l.entries.size(), 2u);
  EXPECT_EQ(l.entries[0].UncompressedSize, 5ull * 1024 * 1024 * 1024 + 7);
  EXPECT_EQ(l.entries[0].CompressedSize, 5ull * 1024 * 1024 * 1024 + 7);
  EXPECT_EQ(l.entries[1].EntryName, "after.txt");
  EXPECT_EQ(l.entries[1].RelOffLocalHdr, 5ull * 1024 * 1024 * 1024 + 7 + 58);

  // Behind a stub the ZIP64 end record is found beside its locator.
  MustRun("/usr/bin/python3 -c " + Quote(kBigArchive) + " " + Quote(dir.File("stub.zip")) + " 3001");
  Listed stub = List(dir.File("stub.zip"));
  EXPECT_EQ(stub.messages, std::vector<int>{LI_WrongZipStruct});
  EXPECT_EQ(stub.entries.size(), 2u);
}

TEST(Zip64, BrokenZip64RecordsEndInOneMessage) {
  TempDir dir;
  Python(kBigArchive, dir.File("big.zip"));
  const std::string good = dir.File("big.zip");
  struct Case {
    const char* name;
    const char* python;  // changes the bytes of the archive's tail, t
    int message;
  } cases[] = {
      {"locator points nowhere, record gone", "t[-98:-94]=b'XXXX'", DS_EOCBadRead},
      {"extra field too short", "i=t.rfind(b'huge.bin')+8; t[i+2:i+4]=b'\\x08\\x00'", DS_CEExtraLen},
      {"count beyond the directory", "i=t.rfind(b'PK\\x06\\x06'); t[i+32:i+40]=(10**6).to_bytes(8,'little')",
       DS_CEHBadRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bad = dir.File("bad.zip");
    MustRun("cp --sparse=always " + Quote(good) + " " + Quote(bad));
    Python(std::string("import sys,os\nf=open(sys.argv[1],'r+b'); f.seek(-400,2); t=bytearray(f.read())\n") +
               c.python + "\nf.seek(-400,2); f.write(t)\n",
           bad);
    Listed l = List(bad);
    EXPECT_FALSE(l.kept);
    EXPECT_EQ(l.messages, std::vector<int>{c.message});
  }
}

}  // namespace
