#include "shell/serial/serial_ports.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "processes/ini_profile.h"
#include "shell/serial/serial_config.h"
#include "shell/serial/serial_ports_int.h"

namespace fs = std::filesystem;

namespace {

TEST(SerialConfigTest, WordsDecodeAsTabled) {
  struct Case {
    int32_t word;
    int32_t rate;
    uint8_t bits;
    SerialParity parity;
    SerialStopBits stop;
  };
  const Case cases[] = {
      {0x4C0A, 9600, 8, SerialParity::kNone, SerialStopBits::kOne},
      {0xF000 | 0x400 | 380, 300, 7, SerialParity::kEven, SerialStopBits::kTwo},
      {0x8800 | 0x1000 | 1021, 230400, 6, SerialParity::kOdd, SerialStopBits::kOneAndHalf},
      {0x2000 | 1022, 115200, 0, SerialParity::kNone, SerialStopBits::kOne},  // 0x2000 alone: none
      {0x0C00 | 0, 57600, 8, SerialParity::kNone, SerialStopBits::kOne},
      {0x0C00 | 3, 0, 8, SerialParity::kNone, SerialStopBits::kOne},  // no such rate code
  };
  for (const Case& c : cases) {
    const SerialSettings s = DecodeSerialConfiguration(c.word);
    EXPECT_EQ(s.baudRate, c.rate) << std::hex << c.word;
    EXPECT_EQ(s.dataBits, c.bits) << std::hex << c.word;
    EXPECT_EQ(s.parity, c.parity) << std::hex << c.word;
    EXPECT_EQ(s.stopBits, c.stop) << std::hex << c.word;
  }
}

TEST(SerialConfigTest, PortCodesNamePortAndFlow) {
  struct Case {
    int32_t code;
    int16_t port;
    SerialFlow flow;
  };
  const Case cases[] = {
      {112, 12, SerialFlow::kNone},    {212, 12, SerialFlow::kXonXoff},
      {305, 5, SerialFlow::kHardware}, {0, 2, SerialFlow::kNone},
      {1, 1, SerialFlow::kNone},       {21, 1, SerialFlow::kXonXoff},
      {30, 2, SerialFlow::kHardware},  {7, 0, SerialFlow::kNone},
      {100, 0, SerialFlow::kNone},     {91, 1, SerialFlow::kNone},
      {-3, 0, SerialFlow::kNone},
  };
  for (const Case& c : cases) {
    const SerialPortChoice choice = DecodeSerialPortCode(c.code);
    EXPECT_EQ(choice.port, c.port) << c.code;
    EXPECT_EQ(choice.flow, c.flow) << c.code;
  }
}

// A pseudo-terminal pair: the terminal side stands for a serial device, the
// test talks to the other.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
      if (const char* name = ptsname(master_)) device_ = name;
    }
  }
  ~PseudoTerminal() { CloseMaster(); }
  void CloseMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }
  const std::string& device() const { return device_; }
  int master() const { return master_; }
  // The terminal side's settings, as any program opening the device sees them.
  termios Settings() const {
    termios t{};
    const int fd = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(tcgetattr(fd, &t), 0);
    ::close(fd);
    return t;
  }

 private:
  int master_ = -1;
  std::string device_;
};

class SerialPortsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "qz_serial_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    SetIniFolder(dir_);
    ASSERT_FALSE(pty_.device().empty());
    ASSERT_FALSE(other_.device().empty());
  }
  void TearDown() override {
    SerialChannelsDisposeAll();
    SetIniFolder("");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Map(const std::string& lines) { std::ofstream(dir_ + "/Qz.INI") << "[Serial]\n" << lines; }
  static void ExpectError(int32_t systemError, int32_t code, const char* text) {
    int32_t s = -1, c = -1;
    const char* t = nullptr;
    EXPECT_EQ(GetErreurPortSerieN(&s, &c, &t), systemError != 0 || code != 0 ? 1 : 0);
    EXPECT_EQ(s, systemError);
    EXPECT_EQ(c, code);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t, text);
  }

  std::string dir_;
  PseudoTerminal pty_;
  PseudoTerminal other_;
};

TEST_F(SerialPortsTest, PortCode112OpensPort12At9600EightNoneOne) {
  Map("COM12=" + pty_.device() + "\n");
  SerOpenN(3, 112, 0x4C0A);
  ExpectError(0, 0, "");
  SerialChannelInfo info;
  ASSERT_TRUE(SerialChannelGetInfo(3, &info));
  EXPECT_TRUE(info.open);
  EXPECT_EQ(info.port, 12);
  EXPECT_EQ(info.driverNumber, -28);
  const termios t = pty_.Settings();
  EXPECT_EQ(cfgetospeed(&t), speed_t{B9600});
  EXPECT_EQ(cfgetispeed(&t), speed_t{B9600});
  EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t{CS8});
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);

  // Bytes both ways; none waiting reads nothing without waiting.
  uint32_t waiting = 99;
  SerGetBufN(3, &waiting);
  EXPECT_EQ(waiting, 0u);
  ASSERT_EQ(::write(pty_.master(), "hello", 5), 5);
  for (int i = 0; i < 100 && waiting < 5; ++i) {
    SerGetBufN(3, &waiting);
    if (waiting < 5) ::usleep(1000);
  }
  EXPECT_EQ(waiting, 5u);
  uint8_t buffer[16] = {};
  uint32_t count = sizeof buffer;
  SerReadN(3, &count, buffer);
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(std::memcmp(buffer, "hello", 5), 0);
  count = 3;
  EXPECT_EQ(SerWriteN(3, &count, reinterpret_cast<const uint8_t*>("abc")), 3);
  char got[8] = {};
  ssize_t n = -1;
  for (int i = 0; i < 100 && n <= 0; ++i) {
    n = ::read(pty_.master(), got, sizeof got);
    if (n <= 0) ::usleep(1000);
  }
  EXPECT_EQ(n, 3);
  EXPECT_EQ(std::string(got, 3), "abc");
  ExpectError(0, 0, "");
}

TEST_F(SerialPortsTest, ShortCodesNamePortsOneAndTwo) {
  Map("COM1=" + pty_.device() + "\nCOM2=" + other_.device() + "\n");
  struct Case {
    int32_t code;
    int16_t port;
    const PseudoTerminal* device;
    bool xon;
  };
  const Case cases[] = {{0, 2, &other_, false}, {1, 1, &pty_, false}, {21, 1, &pty_, true}};
  for (const Case& c : cases) {
    // 19200 bauds, 8 bits, two stop bits (a pseudo-terminal keeps no
    // parity and no other data size: those are checked by the decoding).
    SerOpenN(1, c.code, 0xC000 | 0xC00 | 4);
    ExpectError(0, 0, "");
    SerialChannelInfo info;
    ASSERT_TRUE(SerialChannelGetInfo(1, &info));
    EXPECT_TRUE(info.open) << c.code;
    EXPECT_EQ(info.port, c.port) << c.code;
    const termios t = c.device->Settings();
    EXPECT_EQ(cfgetospeed(&t), speed_t{B19200}) << c.code;
    EXPECT_EQ(t.c_cflag & (CSIZE | CSTOPB), tcflag_t{CS8 | CSTOPB}) << c.code;
    EXPECT_EQ((t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), c.xon) << c.code;
  }
}

TEST_F(SerialPortsTest, Code11OnlyClosesTheChannel) {
  Map("COM12=" + pty_.device() + "\n");
  SerOpenN(2, 112, 0x4C0A);
  SerialChannelInfo info;
  ASSERT_TRUE(SerialChannelGetInfo(2, &info));
  ASSERT_TRUE(info.open);
  SerOpenN(2, 11, 0x4C0A);
  ASSERT_TRUE(SerialChannelGetInfo(2, &info));
  EXPECT_FALSE(info.open);
  ExpectError(0, 0, "");
  // A channel never opened is not made by code 11.
  SerOpenN(9, 11, 0);
  EXPECT_FALSE(SerialChannelGetInfo(9, &info));
  // Closing the closed channel again fails.
  SerCloseN(2);
  ExpectError(0, -21, " FermePortSerie");
}

TEST_F(SerialPortsTest, MaskZeroReportsOnlyOverrunParityBreakAndIoErrors) {
  Map("COM12=" + pty_.device() + "\n");
  SerOpenN(4, 112, 0x4C0A);
  const uint32_t every = kSerialRxOver | kSerialOverrun | kSerialParity | kSerialFrame |
                         kSerialBreak | kSerialIoError | 0x100;
  SerialAddLineErrors(4, every);
  EXPECT_EQ(SerErrorN(4, 0), kSerialOverrun | kSerialParity | kSerialBreak | kSerialIoError);
  EXPECT_EQ(SerErrorN(4, 0xFFFF), 0u);  // handed out once
  SerialAddLineErrors(4, every);
  EXPECT_EQ(SerErrorN(4, kSerialFrame | kSerialRxOver), kSerialFrame | kSerialRxOver);
}

TEST_F(SerialPortsTest, AFailedWriteIsAnIoErrorOfTheLine) {
  Map("COM12=" + pty_.device() + "\n");
  SerOpenN(4, 112, 0x4C0A);
  pty_.CloseMaster();  // the line hangs up: writes fail, reads find nothing
  // Asked what is waiting, the line says it was hung up.
  uint32_t waiting = 99;
  SerGetBufN(4, &waiting);
  EXPECT_EQ(waiting, 0u);
  ExpectError(52, EIO, "SerGetBuf");
  EXPECT_EQ(SerErrorN(4, 0), uint32_t{kSerialIoError});
  uint32_t count = 4;
  EXPECT_EQ(SerWriteN(4, &count, reinterpret_cast<const uint8_t*>("abcd")), 0);
  EXPECT_EQ(count, 0u);
  ExpectError(42, EIO, "SerWrite");
  uint8_t buffer[4];
  count = sizeof buffer;
  SerReadN(4, &count, buffer);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(SerErrorN(4, 0), uint32_t{kSerialIoError});
  EXPECT_EQ(SerEstEnvoiN(4), 1);
  ExpectError(0, 0, "");
}

TEST_F(SerialPortsTest, DevicesComeOnlyFromTheMap) {
  const std::string plain = dir_ + "/plain";
  std::ofstream(plain) << "x";
  Map("COM3=" + plain + "\nCOM4=relative/tty\n");
  struct Case {
    int32_t code;
    int32_t errorCode;
  };
  // A plain file is no terminal; a relative name and a port the code does
  // not name are no device; port 7 has no map entry and its default device
  // does not exist here.
  const Case cases[] = {{103, ENOTTY}, {104, ENODEV}, {5, ENODEV}};
  for (const Case& c : cases) {
    SerOpenN(5, c.code, 0x4C0A);
    ExpectError(0, c.errorCode, "Ouverture du port");
    SerialChannelInfo info;
    ASSERT_TRUE(SerialChannelGetInfo(5, &info));
    EXPECT_FALSE(info.open) << c.code;
  }
  EXPECT_EQ(SerialDevicePath(7), "/dev/ttyS6");
  EXPECT_EQ(SerialDevicePath(0), "");
  EXPECT_EQ(SerialDevicePath(100), "");
}

TEST_F(SerialPortsTest, UnknownChannelsDoNothingAndRefusedWordsOpenUnconfigured) {
  SerEstEnvoiN(0);
  uint32_t count = 4;
  EXPECT_EQ(SerWriteN(42, &count, reinterpret_cast<const uint8_t*>("abcd")), -1);
  SerSetBrkN(42);
  SerGetBufN(42, &count);
  EXPECT_EQ(SerErrorN(42, 0), 0u);
  ExpectError(0, 0, "");
  // A rate code not in the table: the port opens, its settings are refused.
  Map("COM12=" + pty_.device() + "\n");
  SerOpenN(6, 112, 0x4C00 | 5);
  ExpectError(0, -21, "Config port E/S");
  SerialChannelInfo info;
  ASSERT_TRUE(SerialChannelGetInfo(6, &info));
  EXPECT_TRUE(info.open);
  // An odd rate termios has no constant for still reaches the device.
  SerOpenN(6, 112, 0x4C00 | 30);
  ExpectError(0, 0, "");
  SerResetN(6);
  SerSetBrkN(6);
  SerClrBrkN(6);
  ExpectError(0, 0, "");
}

}  // namespace
