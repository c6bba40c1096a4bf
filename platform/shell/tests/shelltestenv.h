#pragma once
// A home folder, XDG folders and a mount table of the test's own, so that the
// namespace never sees the real home folder or the machine's mounts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/shell/idlist.h"
#include "platform/shell/shellapi.h"
#include "platform/shell/volumes.h"
#include "testsupport/testsupport.h"

class ShellTestEnv : public ::testing::Test {
protected:
  void SetUp() override {
    home_ = temp_.File("home");
    testsupport::MustRun("mkdir -p " + testsupport::Quote(home_) + " " + testsupport::Quote(temp_.File("config")) +
                         " " + testsupport::Quote(temp_.File("data")));
    env_.push_back(std::make_unique<testsupport::ScopedEnv>("HOME", home_.c_str()));
    env_.push_back(std::make_unique<testsupport::ScopedEnv>("XDG_CONFIG_HOME", temp_.File("config").c_str()));
    env_.push_back(std::make_unique<testsupport::ScopedEnv>("XDG_DATA_HOME", temp_.File("data").c_str()));
    // Type names and dates are the locale's.
    env_.push_back(std::make_unique<testsupport::ScopedEnv>("LC_ALL", "C.UTF-8"));
    SetMountTable("/dev/root / ext4 rw 0 0\n");
    env_.push_back(std::make_unique<testsupport::ScopedEnv>("LUMORA_MOUNTINFO", temp_.File("mounts").c_str()));
    InvalidateVolumes();
  }
  void TearDown() override {
    env_.clear();
    InvalidateVolumes();
  }

  void SetMountTable(const std::string& text) {
    testsupport::WriteFile(temp_.File("mounts"), text);
    InvalidateVolumes();
  }
  // Runs a shell command with the test's folders in $H (home) and $T (the temporary root).
  void Sh(const std::string& script) {
    testsupport::MustRun("H=" + testsupport::Quote(home_) + " T=" + testsupport::Quote(temp_.Path()) + " /bin/sh -c " +
                         testsupport::Quote(script));
  }
  // The absolute list of a path; fails the test when it does not parse.
  PIDL Parse(const std::string& path) {
    PIDL pidl = nullptr;
    HRESULT hr = SHParseDisplayName(path, &pidl);
    EXPECT_EQ(hr, S_OK) << path;
    return pidl;
  }

  testsupport::TempDir temp_;
  std::string home_;

private:
  std::vector<std::unique_ptr<testsupport::ScopedEnv>> env_;
};

// An owned list, freed with the shell's allocator.
struct PidlHolder {
  explicit PidlHolder(PIDL p = nullptr) : pidl(p) {}
  ~PidlHolder() { ILFree(pidl); }
  PidlHolder(const PidlHolder&) = delete;
  PidlHolder& operator=(const PidlHolder&) = delete;
  PIDL pidl;
};

// A held interface, released at the end of the scope.
template <class T>
struct ComHolder {
  ~ComHolder() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
  T** operator&() { return &p; }
  void** Out() { return reinterpret_cast<void**>(&p); }
  T* p = nullptr;
};

// The text of a name record about pidl; a record holding an allocated copy is freed.
inline std::string Text(PCIDL pidl, STRRET& s) {
  switch (s.uType) {
    case STRRET_WSTR: {
      std::string t = s.pOleStr;
      CoTaskMemFree(s.pOleStr);
      return t;
    }
    case STRRET_OFFSET: return reinterpret_cast<const char*>(pidl) + s.uOffset;
    default: return s.cStr;
  }
}
