#include "kernel/system/vsystem_serial.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "kernel/containers/memory_mgr.h"
#include "kernel/system/vsystem_test_support.h"
#include "kernel/values/varray_value.h"

namespace {

// A pseudo-terminal whose terminal side stands for a serial device.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
      const char* name = ptsname(master_);
      if (name) device_ = name;
    }
  }
  ~PseudoTerminal() {
    if (master_ >= 0) ::close(master_);
  }
  const std::string& device() const { return device_; }

 private:
  int master_ = -1;
  std::string device_;
};

TEST(SerialPortsTest, ListsFreeTerminalsOnly) {
  CreateGlobalMemoryMgr();
  qz_test::TempFolder folder;
  PseudoTerminal first, second;
  ASSERT_FALSE(first.device().empty());
  ASSERT_FALSE(second.device().empty());
  // COM1 and COM3 are terminals; COM3 is held by another program; COM4 is a
  // plain file; COM2 does not exist.
  ASSERT_EQ(::symlink(first.device().c_str(), folder.Join("ttyS0").c_str()), 0);
  ASSERT_EQ(::symlink(second.device().c_str(), folder.Join("ttyS2").c_str()), 0);
  ::close(::open(folder.Join("ttyS3").c_str(), O_CREAT | O_WRONLY, 0600));
  const int holder = ::open(second.device().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

  VArrayLong numbers;
  VArrayString names;
  numbers.AppendLong(42, false);  // emptied first
  ListSerialPorts(folder.path().c_str(), &numbers, &names);
  ASSERT_EQ(numbers.GetCount(), 1);
  ASSERT_EQ(names.GetCount(), 1);
  EXPECT_EQ(numbers.GetLong(1), 1);
  VText name;
  names.GetString(&name, nullptr, 1);
  char text[16];
  name.ToCString(text, sizeof text, kEncodingAnsi);
  EXPECT_STREQ(text, "COM1");

  // Once the other program lets it go, the port is listed too.
  ::close(holder);
  ListSerialPorts(folder.path().c_str(), &numbers, &names);
  ASSERT_EQ(numbers.GetCount(), 2);
  EXPECT_EQ(numbers.GetLong(2), 3);

  // A port opened exclusively is in use, also for a privileged process.
  const int exclusive = ::open(first.device().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(exclusive, 0);
  ASSERT_EQ(::ioctl(exclusive, TIOCEXCL), 0);
  ListSerialPorts(folder.path().c_str(), &numbers, &names);
  ASSERT_EQ(numbers.GetCount(), 1);
  EXPECT_EQ(numbers.GetLong(1), 3);
  ::close(exclusive);
}

}  // namespace
