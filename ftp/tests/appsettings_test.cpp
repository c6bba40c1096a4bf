// The FTP settings object kept in the registry and in a component stream
// file, and the published-property walk beneath it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "ftp/appsettings.h"
#include "ftp/storageutils.h"
#include "ftp/typinfoutils.h"
#include "platform/core/componentstream.h"
#include "platform/core/exceptions.h"
#include "platform/core/registry.h"
#include "platform/core/streams.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::ReadFile;
using testsupport::ScopedEnv;
using testsupport::TempDir;
using testsupport::WriteFile;

const char kKey[] = "Software\\Lumora Test\\Settings\\";

// Gives each test its own home, configuration and program folders through the environment, so that
// no test sees the settings of another.
class SettingsTest : public ::testing::Test {
protected:
  // The folders are declared before the variables because their paths initialise them; destruction
  // runs the other way, so the variables are restored before the folders go.
  TempDir home, program;
  ScopedEnv homeDir{"HOME", home.Path().c_str()};
  ScopedEnv config{"XDG_CONFIG_HOME", home.File("config").c_str()};
  ScopedEnv programDir{"LUMORA_PROGRAM_DIR", program.Path().c_str()};
};

// Gives every published value something other than its empty default, so that a lost one shows.
// The awkward cases are in here: quotes, a line break, non-ASCII bytes, a negative number and both
// ends of the int range. Name and Tag are set too, since the two kinds of storage treat them
// differently.
void Fill(TAppSettings& s) {
  s.SetName("Settings1");
  s.SetTag(3);
  s.SetDefaultTemplate("gallery \"blue\"\r\nline two");
  s.SetLeft(-40);
  s.SetTop(2147483647);
  s.SetWidth(640);
  s.SetHeight(480);
  s.SetHideStart(true);
  s.SetWindowState(2);
  s.SetOpenInitialDir("/home/u/Pictures/\xc3\xa9t\xc3\xa9");
  s.SetSaveInitialDir("/tmp/out dir");
  // The smallest int has to be computed: 2147483648 without its sign does not fit an int.
  s.SetQuickTipsLeft(-2147483647 - 1);
  s.SetQuickTipsTop(17);
}

// Leaves out Name and Tag, which the file keeps and the registry does not; the tests check them
// themselves.
void ExpectFilled(const TAppSettings& s) {
  EXPECT_EQ(s.DefaultTemplate(), "gallery \"blue\"\r\nline two");
  EXPECT_EQ(s.Left(), -40);
  EXPECT_EQ(s.Top(), 2147483647);
  EXPECT_EQ(s.Width(), 640);
  EXPECT_EQ(s.Height(), 480);
  EXPECT_TRUE(s.HideStart());
  EXPECT_EQ(s.WindowState(), 2);
  EXPECT_EQ(s.OpenInitialDir(), "/home/u/Pictures/\xc3\xa9t\xc3\xa9");
  EXPECT_EQ(s.SaveInitialDir(), "/tmp/out dir");
  EXPECT_EQ(s.QuickTipsLeft(), -2147483647 - 1);
  EXPECT_EQ(s.QuickTipsTop(), 17);
}

// A sample that includes the first and the last property in declaration order, so a load that
// stopped part of the way shows as well.
void ExpectEmpty(const TAppSettings& s) {
  EXPECT_EQ(s.DefaultTemplate(), "");
  EXPECT_EQ(s.Left(), 0);
  EXPECT_FALSE(s.HideStart());
  EXPECT_EQ(s.QuickTipsTop(), 0);
}

// Nothing here calls Save or Load. The values must be in the store once the inner scope has ended,
// and in the second object as soon as it is constructed.
TEST_F(SettingsTest, ARoundTripThroughTheRegistryKeepsEveryValue) {
  {
    TAppSettings saved(nullptr, "unused.dat", kKey, skRegistry);
    ExpectEmpty(saved);
    Fill(saved);
  }
  TRegIniFile store(kKey);
  std::vector<std::string> values;
  store.ReadSection("", values);
  EXPECT_EQ(values, (std::vector<std::string>{"DefaultTemplate", "Left", "Top", "Width", "Height", "HideStart",
                                              "WindowState", "OpenInitialDir", "SaveInitialDir", "QuickTipsLeft",
                                              "QuickTipsTop"}))
      << "declaration order, without Name and Tag";
  // Values are kept as text: true as "1", numbers in decimal with their sign.
  EXPECT_EQ(store.ReadString("", "HideStart", ""), "1");
  EXPECT_EQ(store.ReadString("", "QuickTipsLeft", ""), "-2147483648");

  TAppSettings loaded(nullptr, "unused.dat", kKey, skRegistry);
  ExpectFilled(loaded);
  // Fill set these to "Settings1" and 3, so the empty values show that the registry never held
  // them.
  EXPECT_EQ(loaded.Name(), "");
  EXPECT_EQ(loaded.Tag(), 0);
  EXPECT_FALSE(std::ifstream(program.File("unused.dat")).good());
}

// The stream holds the component itself, so here Name and Tag do come back, unlike from the
// registry.
TEST_F(SettingsTest, ARoundTripThroughAFileKeepsEveryValue) {
  const std::string file = home.File("App.dat");
  {
    TAppSettings saved(nullptr, file, kKey, skFile);
    Fill(saved);
  }
  TAppSettings loaded(nullptr, file, kKey, skFile);
  ExpectFilled(loaded);
  EXPECT_EQ(loaded.Name(), "Settings1");
  EXPECT_EQ(loaded.Tag(), 3);
  // The default "none" tells a missing value from a stored one.
  TRegIniFile store(kKey);
  EXPECT_EQ(store.ReadString("", "Left", "none"), "none") << "nothing went to the registry";

  // The file names its class: with the class registered, reading it makes one.
  TSettingsUnit unit;
  TFileStream stream(file, fmOpenRead);
  // With no instance to fill, the reader has to create the object from the class name in the
  // stream.
  std::unique_ptr<TComponent, TComponentFree> made(ReadComponent(stream, nullptr));
  auto* settings = dynamic_cast<TAppSettings*>(made.get());
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->Storage(), nullptr) << "made by the registry: it keeps itself nowhere";
  ExpectFilled(*settings);
}

// Goes through the order of lookup: the own file is missing, so the defaults are read; then the
// own file wins; then neither is there.
TEST_F(SettingsTest, WithoutItsFileTheDefaultsOfTheProgramFolderAreReadAndTheFileWritten) {
  {
    TAppSettings defaults(nullptr);
    Fill(defaults);
    TFileStream out(program.File("DefaultPro.dat"), fmCreate);
    WriteComponent(out, defaults);
  }
  const std::string shipped = ReadFile(program.File("DefaultPro.dat"));
  const std::string file = home.File("App.dat");
  {
    TAppSettings settings(nullptr, file, kKey, skFile);
    ExpectFilled(settings);
    // Reading the defaults leaves the name of the own file in place, so the change below is saved
    // there.
    EXPECT_EQ(static_cast<TStorageCfg*>(settings.Storage())->FileName(), file);
    settings.SetWidth(1024);
  }
  EXPECT_EQ(ReadFile(program.File("DefaultPro.dat")), shipped) << "the defaults are never written";
  TAppSettings again(nullptr, file, kKey, skFile);
  EXPECT_EQ(again.Width(), 1024);
  // This value came from the defaults and was not changed, so the new file holds all the settings
  // and not only the width.
  EXPECT_EQ(again.Left(), -40);

  // Neither file: nothing read, and the settings go to their own file.
  ::unlink(program.File("DefaultPro.dat").c_str());
  const std::string fresh = home.File("Fresh.dat");
  {
    TAppSettings settings(nullptr, fresh, kKey, skFile);
    ExpectEmpty(settings);
    settings.SetHeight(77);
  }
  // The temporary lives to the end of the statement, long enough to be asked for its height.
  EXPECT_EQ(TAppSettings(nullptr, fresh, kKey, skFile).Height(), 77);
}

// Each damaged file must load as empty settings, clear the file name and still hold the same bytes
// after the object is gone.
TEST_F(SettingsTest, ADamagedFileIsRefusedAndNeverSavedOver) {
  std::string whole;
  {
    // A valid stream made in memory, from which the damaged ones are cut.
    TAppSettings s(nullptr);
    Fill(s);
    TMemoryStream m;
    WriteComponent(m, s);
    whole.assign(reinterpret_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size()));
  }
  // The last case starts with a valid stream and is at least 1048576 + 5 bytes long, past the
  // limit of 1048576 whatever the stream's own length, so its size alone refuses it.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut short", whole.substr(0, whole.size() / 2)},
      {"garbage", std::string(4096, '\xA5')},
      {"a string claiming 2 GB", whole.substr(0, 4) + "\xff\xff\xff\x7f" + "TApp"},
      {"empty", ""},
      {"far too large for settings", whole + std::string((1 << 20) + 5, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = home.File("damaged.dat");
    WriteFile(file, c.bytes);
    {
      TAppSettings s(nullptr, file, kKey, skFile);
      ExpectEmpty(s);
      EXPECT_EQ(static_cast<TStorageCfg*>(s.Storage())->FileName(), "");
      // The name is now empty and this test puts no DefaultPro.dat in the program folder, so a
      // second load finds nothing to read.
      EXPECT_FALSE(s.Storage()->Load(s));
      // A change worth saving: had the name been kept, it would replace the damaged file at the
      // end of this scope.
      s.SetLeft(5);
    }
    EXPECT_EQ(ReadFile(file), c.bytes);
  }
}

// Repeated calls give the same object. Passing 1 releases it, which saves its values and returns
// nullptr; the next plain call makes a new one that reads them back.
TEST_F(SettingsTest, TheInstanceLivesInTheFtpKeyUntilReleased) {
  TAppSettings* s = AppSettingsInstance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(AppSettingsInstance(), s);
  EXPECT_EQ(s->Key(), "Software\\Tavrin Software\\FTP\\");
  EXPECT_EQ(s->FileName(), "App.dat");
  EXPECT_EQ(s->StorageKind(), skRegistry);
  s->SetOpenInitialDir("/pictures");
  EXPECT_EQ(AppSettingsInstance(1), nullptr);
  TRegIniFile store("Software\\Tavrin Software\\FTP\\");
  EXPECT_EQ(store.ReadString("", "OpenInitialDir", ""), "/pictures");
  EXPECT_EQ(AppSettingsInstance()->OpenInitialDir(), "/pictures");
  // Released again so that the instance does not outlive the test's temporary folders.
  AppSettingsInstance(1);
}

// The target starts out on the registry and must end up with a file storage, so Assign has to
// replace the storage along with the values.
TEST_F(SettingsTest, AssignCopiesTheValuesAndTheKind) {
  TAppSettings from(nullptr, home.File("from.dat"), kKey, skFile);
  Fill(from);
  TAppSettings to(nullptr, "", kKey, skRegistry);
  to.Assign(from);
  ExpectFilled(to);
  EXPECT_EQ(to.StorageKind(), skFile);
  EXPECT_NE(dynamic_cast<TStorageCfg*>(to.Storage()), nullptr);
  EXPECT_EQ(to.Name(), "") << "only the published values";
  // A plain component is no settings object, so there is nothing to copy from it and the call
  // raises.
  TComponent other(nullptr);
  EXPECT_THROW(to.Assign(other), EConvertError);
}

// A class of the test's own with an object inside an object.
class TInner : public TPersistent, public IPublishedProps {
public:
  const char* ClassName() const override { return "TInner"; }
  const TPropList& PublishedProps() const override {
    // Align takes 0 to 5, which the test of nested objects oversteps. OnClick is listed but has no
    // value to store.
    static const TPropList p = {StringProp<TInner>("Caption", &TInner::Caption, &TInner::SetCaption),
                                EnumProp<TInner, int>("Align", &TInner::Align, &TInner::SetAlign, 0, 5),
                                MethodProp("OnClick")};
    return p;
  }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v) { caption_ = v; }
  int Align() const { return align_; }
  void SetAlign(int v) { align_ = v; }

private:
  std::string caption_;
  int align_ = 0;
};

class TOuter : public TComponent, public IPublishedProps {
public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TOuter"; }
  const TPropList& PublishedProps() const override {
    // Built once, on the first call: the properties of every component come first, then the
    // class's own.
    static const TPropList p = [] {
      TPropList list = ComponentProps();
      list.push_back(IntegerProp<TOuter>("Count", &TOuter::Count, &TOuter::SetCount));
      list.push_back(ClassProp<TOuter>("Header", &TOuter::Header));
      list.push_back(ClassProp<TOuter>("Missing", &TOuter::Missing));
      return list;
    }();
    return p;
  }
  int Count() const { return count_; }
  void SetCount(int v) { count_ = v; }
  TInner* Header() { return &header_; }
  // An object property may be null; the walk has to pass over it.
  TInner* Missing() { return nullptr; }

private:
  int count_ = 0;
  TInner header_;
};

TEST_F(SettingsTest, NestedObjectsGoToSubkeysNamedAfterTheirProperty) {
  TOuter out(nullptr);
  out.SetName("Outer1");
  out.SetTag(9);
  out.SetCount(12);
  out.Header()->SetCaption("Title");
  out.Header()->SetAlign(4);
  WritePropsToRegistry(out, kKey);

  TRegIniFile store(kKey);
  std::vector<std::string> top, sub, keys;
  store.ReadSection("", top);
  store.ReadSection("Header", sub);
  store.ReadSections(keys);
  // Header became a subkey and the null Missing left no trace, so Count is the only value at the
  // top.
  EXPECT_EQ(top, std::vector<std::string>{"Count"});
  EXPECT_EQ(sub, (std::vector<std::string>{"Caption", "Align"}));
  EXPECT_EQ(keys, std::vector<std::string>{"Header"});
  EXPECT_EQ(store.ReadString("Header", "Align", ""), "4");

  store.WriteString("Header", "Align", "99");  // outside the type's range
  TOuter in(nullptr);
  // Set to 2 beforehand so that the three outcomes can be told apart: 99 if the stored value were
  // taken, 2 if it were skipped, 0 as expected below.
  in.Header()->SetAlign(2);
  ReadPropsFromRegistry(kKey, in);
  EXPECT_EQ(in.Count(), 12);
  EXPECT_EQ(in.Header()->Caption(), "Title");
  EXPECT_EQ(in.Header()->Align(), 0);
  EXPECT_EQ(in.Name(), "");
  EXPECT_EQ(in.Tag(), 0);
}

}  // namespace
