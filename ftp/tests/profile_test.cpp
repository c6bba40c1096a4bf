// FTP server profiles in the registry and their scrambled passwords.

#include <gtest/gtest.h>

#include <algorithm>

#include "ftp/passwordscramble.h"
#include "ftp/profile.h"
#include "platform/core/registry.h"
#include "platform/core/stringlist.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::ScopedEnv;
using testsupport::TempDir;

class ProfileTest : public ::testing::Test {
protected:
  TempDir home;
  ScopedEnv homeDir{"HOME", home.Path().c_str()};
  ScopedEnv config{"XDG_CONFIG_HOME", home.File("config").c_str()};
};

std::string EveryByte() {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  return all;
}

TEST(PasswordScramble, RoundTripsEveryByteAndHidesTheText) {
  const std::string all = EveryByte();
  EXPECT_EQ(DecodePassword(EncodePassword(all)), all);
  const std::string word = "s3cret p\u00e4ss";
  EXPECT_NE(EncodePassword(word), word);
  EXPECT_EQ(EncodePassword(""), "");
  std::string kept = word;
  PasswordScramble(kept, "");
  EXPECT_EQ(kept, word);
  // The stream is fixed by the key alone: the first byte of "a" scrambles as
  // the first byte of "ab".
  EXPECT_EQ(EncodePassword("a")[0], EncodePassword("ab")[0]);
}

TEST_F(ProfileTest, SavedProfilesLoadBackWithEveryPassword) {
  // Every byte value twice, so that the scrambled form surely holds a zero byte.
  const std::string password = EveryByte() + EveryByte() + "\u00fcml\u00e4ut";
  ASSERT_NE(EncodePassword(password).find('\0'), std::string::npos);
  TProfile p;
  p.SetHostName("ftp.example.org");
  p.SetHostDirName("/pub/pictures");
  p.SetPassword(password);
  p.SetPort("2121");
  p.SetUsername("anna");
  p.SetPassiveMode(false);
  p.SetProxyServer("proxy");
  p.SetUseProxyServer(true);
  p.Save("Work");

  TProfile q;
  q.Load("work");
  EXPECT_EQ(q.Password, password);
  EXPECT_EQ(q.HostName, "ftp.example.org");
  EXPECT_EQ(q.HostDirName, "/pub/pictures");
  EXPECT_EQ(q.Port, "2121");
  EXPECT_EQ(q.Username, "anna");
  EXPECT_FALSE(q.PassiveMode);
  EXPECT_EQ(q.ProxyServer, "proxy");
  EXPECT_TRUE(q.UseProxyServer);

  // The registry holds the password scrambled, never in clear.
  TRegIniFile store("Software\\Tavrin Software\\FTP\\Profiles\\");
  EXPECT_EQ(store.ReadString("Work", "Password", ""), EncodePassword(password));
  EXPECT_EQ(store.ReadString("Work", "PassiveMode", ""), "0");
  EXPECT_EQ(testsupport::ReadFile(home.File("config/lumora/registry")).find("s3cret"), std::string::npos);

  // A value removed loads as not passive, though a new profile is passive.
  store.DeleteKey("Work", "PassiveMode");
  p.SetPassiveMode(true);
  q.Load("Work");
  EXPECT_FALSE(q.PassiveMode);
  EXPECT_TRUE(TProfile().PassiveMode);
  p.SetPassword("");
  p.Save("Work");
  EXPECT_EQ(store.ReadString("Work", "Password", "x"), "");
}

TEST_F(ProfileTest, ListingFindsTheCurrentServerAndDeletingForgetsTheProfile) {
  TStringList names;
  EXPECT_EQ(ListProfiles(names), -1);
  EXPECT_EQ(names.Count(), 0);

  TProfile p;
  p.Save("Alpha");
  p.Save("Beta");
  p.Load("alpha");  // loading makes it the current server
  EXPECT_EQ(ListProfiles(names), 0);
  EXPECT_EQ(names.Count(), 2);

  p.Delete("Alpha");
  EXPECT_EQ(p.Name, "Untitled");
  EXPECT_EQ(p.Port, "21");
  EXPECT_EQ(ListProfiles(names), -1);
  ASSERT_EQ(names.Count(), 1);
  EXPECT_EQ(names[0], "Beta");
}

// Every name the check lets through is one the registry keeps: a name of
// every byte value it allows, and the odd names users give.
TEST_F(ProfileTest, EveryValidNameSavesAndListsBack) {
  std::string everyByte;
  for (int c = 1; c < 256; ++c)
    if (IsValidName(std::string(1, static_cast<char>(c)))) everyByte += static_cast<char>(c);
  EXPECT_EQ(everyByte.size(), 255u - 32 - 9) << "all but the control characters and the nine of paths";
  const std::vector<std::string> names = {everyByte, " spaced ", "..", std::string(5000, 'n')};
  for (const std::string& name : names) {
    ASSERT_TRUE(IsValidName(name));
    TProfile p;
    p.SetUsername(name);
    ASSERT_NO_THROW(p.Save(name)) << testing::PrintToString(name);
    TProfile q;
    q.Load(name);
    EXPECT_EQ(q.Username, name);
  }
  TStringList listed;
  ListProfiles(listed);
  std::vector<std::string> back;
  for (int i = 0; i < listed.Count(); ++i) back.push_back(listed[i]);
  std::sort(back.begin(), back.end());
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(back, sorted);
}

TEST(ProfileNames, RefuseTheCharactersOfPathsAndSayWhich) {
  for (const char* ok : {"", "My Server", "\u00e9t\u00e9", "a.b-c"}) EXPECT_TRUE(IsValidName(ok)) << ok;
  for (const char* bad : {"a|b", "c:", "x/y", "x\\y", "*", "?", "\"q\"", "<", ">", "tab\there", "nl\nUsername=hacked",
                          "evil]\r\n[p1", "del\x7f", "bell\a"})
    EXPECT_FALSE(IsValidName(bad)) << bad;
  EXPECT_FALSE(IsValidName(std::string("nul\0x", 5)));
  EXPECT_EQ(InvalidNameMessage("profile"),
            "Sorry, a profile name cannot contain any of the following characters:\r\n\\, /, :, *, ?, \", <, >");
  EXPECT_EQ(ProfileExistsMessage("Home"), "The server profile name \"Home\" already exists. Please select another name.");
  TStringList list;
  list.Add("One");
  list.Add("Two");
  EXPECT_EQ(IndexOfText(list, "tWO"), 1);
  EXPECT_EQ(IndexOfText(list, "Three"), -1);
  EXPECT_EQ(CurrentProfile(), CurrentProfile());
  EXPECT_EQ(CurrentProfile()->Name, "Untitled");
  EXPECT_EQ(CurrentProfile(1), nullptr);
}

}  // namespace
