// The device-change fan-out: handlers in order, errors shown without
// stopping the others, and the drive list refreshed on request.

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/exceptions.h"
#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/messageloop.h"
#include "platform/shell/devicenotify.h"
#include "platform/shell/tests/shelltestenv.h"
#include "shellctl/devicechangehandler.h"

namespace {

class DeviceChange : public ShellTestEnv {
protected:
  void SetUp() override {
    ShellTestEnv::SetUp();
    SetDispatchExceptionHandler([this](std::exception_ptr e) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& x) {
        shown_.push_back(x.what());
      }
    });
  }
  void TearDown() override {
    for (const void* owner : {static_cast<const void*>(&calls_), static_cast<const void*>(&shown_), static_cast<const void*>(this)})
      DeviceChangeHandler()->UnregisterHandler(owner);
    SetDispatchExceptionHandler(nullptr);
    ShellTestEnv::TearDown();
  }
  // A device change is posted on to the handlers: one pump delivers it.
  void Pump() { ProcessPendingMessages(); }

  std::vector<std::string> calls_, shown_;
};

TEST_F(DeviceChange, HandlersRunInOrderAndAClassLibraryErrorDoesNotStopTheOthers) {
  TScDeviceChangeHandler* h = DeviceChangeHandler();
  h->RegisterHandler(&calls_, [this](TObject* sender, TMessage& m) {
    EXPECT_EQ(sender, DeviceChangeHandler());
    calls_.push_back("first " + std::to_string(m.WParam));
  });
  h->RegisterHandler(&shown_, [](TObject*, TMessage&) { throw Exception("Device gone"); });
  h->RegisterHandler(this, [this](TObject*, TMessage&) { calls_.push_back("third"); });
  SimulateDeviceChange(DBT_DEVICEARRIVAL);
  EXPECT_TRUE(calls_.empty()) << "the work waits for a posted message";
  Pump();
  EXPECT_EQ(calls_, (std::vector<std::string>{"first 32768", "third"}));
  EXPECT_EQ(shown_, std::vector<std::string>{"Device gone"});

  h->SetActive(false);
  SimulateDeviceChange(DBT_DEVICEREMOVECOMPLETE);
  Pump();
  EXPECT_EQ(calls_.size(), 2u) << "inactive";
  h->SetActive(true);
}

TEST_F(DeviceChange, AnyOtherErrorEndsTheDispatch) {
  TScDeviceChangeHandler* h = DeviceChangeHandler();
  h->RegisterHandler(&shown_, [](TObject*, TMessage&) { throw std::runtime_error("not ours"); });
  h->RegisterHandler(this, [this](TObject*, TMessage&) { calls_.push_back("after"); });
  SimulateDeviceChange(DBT_DEVICEARRIVAL);
  Pump();
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(shown_, std::vector<std::string>{"not ours"}) << "caught at the message boundary";
}

TEST_F(DeviceChange, ANewVolumeInTheMountTableArrivesAndTheDriveListFollowsValidation) {
  Sh("mkdir -p $T/stick");
  // The known volumes start from this test's table, not from whatever table an
  // earlier test of this process left them at.
  CheckVolumeChanges();
  Pump();
  TScDeviceChangeHandler* h = DeviceChangeHandler();
  h->RegisterHandler(this, [this](TObject*, TMessage& m) { calls_.push_back(std::to_string(m.WParam)); });
  ASSERT_EQ(LogicalVolumes().size(), 1u);
  SetMountTable("/dev/root / ext4 rw 0 0\n/dev/sdb1 " + temp_.File("stick") + " vfat rw 0 0\n");
  CheckVolumeChanges();
  Pump();
  EXPECT_EQ(calls_, std::vector<std::string>{"32768"});
  EXPECT_EQ(LogicalVolumes().size(), 2u);

  // The cached list is kept until the drives folder is validated, and not while a refresh runs.
  testsupport::WriteFile(temp_.File("mounts"), "/dev/root / ext4 rw 0 0\n");
  BeginDeviceRefresh();
  ValidateDrivesFolder();
  EXPECT_EQ(LogicalVolumes().size(), 2u);
  EndDeviceRefresh();
  ValidateDrivesFolder();
  EXPECT_EQ(LogicalVolumes().size(), 1u);
}

}  // namespace
