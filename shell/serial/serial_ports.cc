// The serial-port exports over POSIX terminals (termios).
#include "shell/serial/serial_ports.h"

#include <fcntl.h>
#include <poll.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <list>
#include <new>

#include "processes/ini_profile.h"
#include "shell/serial/serial_config.h"
#include "shell/serial/serial_ports_int.h"

namespace {

// The error state's system error numbers and codes.
constexpr int32_t kSysWriteError = 42;
constexpr int32_t kSysReadError = 52;
constexpr int32_t kCallFailed = -21;
constexpr int32_t kNoChannel = -28;
// Port code 11 closes and opens nothing.
constexpr int32_t kCloseOnlyPortCode = 11;

struct Channel {
  int16_t number = 0;
  int fd = -1;  // -1 while closed
  int32_t portCode = 0;
  int32_t configuration = 0;
  int16_t port = 0;
  int16_t driverNumber = 0;  // -2 x port - 4, as the classic driver numbers ports
  uint32_t pendingErrors = 0;
  // The line's error counters at the last look, when the device keeps them.
  serial_icounter_struct counts{};
  bool haveCounts = false;
};

// Newest first, as channels are made.
std::list<Channel> channels;

struct ErrorState {
  int32_t systemError = 0;
  int32_t code = 0;
  const char* text = nullptr;
} error_state;

void SetError(int32_t systemError, int32_t code, const char* text) {
  error_state = {systemError, code, text};
}
void ClearError() { error_state = {0, 0, ""}; }

Channel* FindChannel(int16_t number) {
  for (Channel& c : channels)
    if (c.number == number) return &c;
  return nullptr;
}

// The standard termios rate of bauds; B0 when termios names none.
speed_t StandardRate(int32_t bauds) {
  switch (bauds) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return B0;
  }
}

tcflag_t DataBitsFlag(uint8_t bits) {
  switch (bits) {
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

// Applies the configuration word and flow control to the open port.  A rate
// or a data size the word leaves 0 is refused, as the serial driver refuses
// them; nothing is changed then.
void ApplyConfiguration(int fd, int32_t configuration, SerialFlow flow) {
  termios t;
  if (tcgetattr(fd, &t) != 0) {
    SetError(kSysReadError, kCallFailed, " ResetPort");
    return;
  }
  const SerialSettings s = DecodeSerialConfiguration(configuration);
  if (s.baudRate == 0 || s.dataBits == 0) {
    SetError(0, kCallFailed, "Config port E/S");
    return;
  }
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  t.c_cflag |= DataBitsFlag(s.dataBits);
  if (s.parity != SerialParity::kNone) {
    t.c_cflag |= PARENB;
    if (s.parity == SerialParity::kOdd) t.c_cflag |= PARODD;
    t.c_iflag |= INPCK;
  }
  // Terminals know one and two stop bits; one and a half is sent as two.
  if (s.stopBits != SerialStopBits::kOne) t.c_cflag |= CSTOPB;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  if (flow == SerialFlow::kXonXoff) t.c_iflag |= IXON | IXOFF;
  if (flow == SerialFlow::kHardware) t.c_cflag |= CRTSCTS;
  t.c_cc[VSTART] = 0x11;
  t.c_cc[VSTOP] = 0x13;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  const speed_t rate = StandardRate(s.baudRate);
  if (rate != B0) {
    cfsetispeed(&t, rate);
    cfsetospeed(&t, rate);
  }
  if (tcsetattr(fd, TCSANOW, &t) != 0 || (rate == B0 && !SerialSetCustomRate(fd, s.baudRate))) {
    SetError(0, kCallFailed, "Config port E/S");
    return;
  }
  if (flow == SerialFlow::kHardware) {
    // Hardware handshake raises DTR and RTS; a device without modem lines
    // (a pseudo-terminal) has none to raise.
    int lines = TIOCM_DTR | TIOCM_RTS;
    (void)ioctl(fd, TIOCMBIS, &lines);
  }
  ClearError();
}

void OpenPort(int16_t number) {
  errno = 0;
  Channel* c = FindChannel(number);
  if (c == nullptr) {
    SetError(0, kNoChannel, "Pas set channel");
    return;
  }
  const SerialPortChoice choice = DecodeSerialPortCode(c->portCode);
  c->port = choice.port;
  c->driverNumber = static_cast<int16_t>(-2 * choice.port - 4);
  c->pendingErrors = 0;
  c->haveCounts = false;
  const std::string device = SerialDevicePath(choice.port);
  if (device.empty()) {
    SetError(0, ENODEV, "Ouverture du port");
    return;
  }
  // Never blocking on a line without carrier, never the controlling terminal.
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    SetError(0, errno, "Ouverture du port");
    return;
  }
  if (!isatty(fd)) {
    close(fd);
    SetError(0, ENOTTY, "Ouverture du port");
    return;
  }
  c->fd = fd;
  serial_icounter_struct counts{};
  c->haveCounts = ioctl(fd, TIOCGICOUNT, &counts) == 0;
  c->counts = counts;
  ApplyConfiguration(fd, c->configuration, choice.flow);
}

// The flags of the counters that moved since the last look.
void CollectLineErrors(Channel* c) {
  if (!c->haveCounts) return;
  serial_icounter_struct now{};
  if (ioctl(c->fd, TIOCGICOUNT, &now) != 0) return;
  if (now.buf_overrun != c->counts.buf_overrun) c->pendingErrors |= kSerialRxOver;
  if (now.overrun != c->counts.overrun) c->pendingErrors |= kSerialOverrun;
  if (now.parity != c->counts.parity) c->pendingErrors |= kSerialParity;
  if (now.frame != c->counts.frame) c->pendingErrors |= kSerialFrame;
  if (now.brk != c->counts.brk) c->pendingErrors |= kSerialBreak;
  c->counts = now;
}

// The open channel of number, or null (nothing to do: never opened).
Channel* KnownChannel(int16_t number) { return FindChannel(number); }

void LineControl(int16_t number, unsigned long request, const char* failure) {
  Channel* c = KnownChannel(number);
  if (c == nullptr) return;
  if (c->fd < 0 || ioctl(c->fd, request) != 0) SetError(0, kCallFailed, failure);
}

}  // namespace

std::string SerialDevicePath(int16_t port) {
  if (port < 1 || port > 99) return "";
  char key[8];
  std::snprintf(key, sizeof key, "COM%d", int(port));
  char fallback[24];
  std::snprintf(fallback, sizeof fallback, "/dev/ttyS%d", int(port - 1));
  const std::string path = IniGetString("Qz.INI", "Serial", key, fallback);
  // Only an absolute path names a device; anything else names none.
  return !path.empty() && path.front() == '/' ? path : "";
}

bool SerialChannelGetInfo(int16_t channel, SerialChannelInfo* info) {
  const Channel* c = FindChannel(channel);
  if (c == nullptr) return false;
  info->driverNumber = c->driverNumber;
  info->port = c->port;
  info->open = c->fd >= 0;
  return true;
}

void SerialChannelsDisposeAll() {
  for (Channel& c : channels)
    if (c.fd >= 0) close(c.fd);
  channels.clear();
  error_state = {};
}

void SerialAddLineErrors(int16_t channel, uint32_t flags) {
  if (Channel* c = FindChannel(channel)) c->pendingErrors |= flags;
}

extern "C" {

void SerOpenN(int16_t channel, int32_t portCode, int32_t configuration) {
  Channel* c = FindChannel(channel);
  if (c != nullptr && c->fd >= 0) SerCloseN(channel);
  if (portCode == kCloseOnlyPortCode) return;
  if (c == nullptr) {
    try {
      channels.emplace_front();
      c = &channels.front();
      c->number = channel;
    } catch (const std::bad_alloc&) {
      c = nullptr;  // the lookup below reports the channel missing
    }
  }
  if (c != nullptr) {
    c->portCode = portCode;
    c->configuration = configuration;
  }
  OpenPort(channel);
}

void SerCloseN(int16_t channel) {
  Channel* c = KnownChannel(channel);
  if (c == nullptr) return;
  if (c->fd < 0 || close(c->fd) != 0) SetError(0, kCallFailed, " FermePortSerie");
  c->fd = -1;
}

void SerSetBrkN(int16_t channel) { LineControl(channel, TIOCSBRK, "SerSetBrk"); }

void SerClrBrkN(int16_t channel) { LineControl(channel, TIOCCBRK, "SerClrBrk"); }

void SerGetBufN(int16_t channel, uint32_t* count) {
  Channel* c = KnownChannel(channel);
  if (c == nullptr) return;
  int waiting = 0;
  const bool asked = c->fd >= 0 && ioctl(c->fd, FIONREAD, &waiting) == 0 && waiting >= 0;
  // A line that was hung up (the device gone, the other end closed) has
  // nothing waiting and never will: an error of the line, not an empty
  // buffer.
  pollfd p{c->fd, POLLIN, 0};
  const bool hungUp = c->fd >= 0 && (asked ? waiting == 0 : errno == EIO) && poll(&p, 1, 0) == 1 &&
                      (p.revents & (POLLHUP | POLLERR)) != 0;
  if (hungUp) {
    c->pendingErrors |= kSerialIoError;
    SetError(kSysReadError, EIO, "SerGetBuf");
    if (count != nullptr) *count = 0;
    return;
  }
  if (!asked) {
    SetError(0, kCallFailed, "SerGetBuf");
    return;
  }
  if (count != nullptr) *count = static_cast<uint32_t>(waiting);
}

void SerReadN(int16_t channel, uint32_t* count, uint8_t* buffer) {
  Channel* c = KnownChannel(channel);
  if (c == nullptr || count == nullptr) return;
  if (c->fd < 0 || (buffer == nullptr && *count > 0)) {
    *count = 0;
    SetError(kSysReadError, c->fd < 0 ? EBADF : EFAULT, "SerRead");
    return;
  }
  const ssize_t n = *count > 0 ? read(c->fd, buffer, *count) : 0;
  if (n >= 0) {
    *count = static_cast<uint32_t>(n);
    return;
  }
  *count = 0;
  if (errno == EAGAIN) return;  // nothing has arrived
  c->pendingErrors |= kSerialIoError;
  SetError(kSysReadError, errno, "SerRead");
}

int32_t SerWriteN(int16_t channel, uint32_t* count, const uint8_t* buffer) {
  Channel* c = KnownChannel(channel);
  if (c == nullptr) return -1;
  if (count == nullptr) return 0;
  if (c->fd < 0 || (buffer == nullptr && *count > 0)) {
    *count = 0;
    SetError(kSysWriteError, c->fd < 0 ? EBADF : EFAULT, "SerWrite");
    return 0;
  }
  const ssize_t n = *count > 0 ? write(c->fd, buffer, *count) : 0;
  if (n >= 0) {
    *count = static_cast<uint32_t>(n);
    return static_cast<int32_t>(n);
  }
  *count = 0;
  if (errno == EAGAIN) return 0;  // the port takes nothing more now
  c->pendingErrors |= kSerialIoError;
  SetError(kSysWriteError, errno, "SerWrite");
  return 0;
}

void SerResetN(int16_t channel) {
  Channel* c = KnownChannel(channel);
  if (c == nullptr) return;
  if (c->fd < 0) {
    SetError(kSysWriteError, EBADF, "SerReset");
  } else if (tcflush(c->fd, TCIOFLUSH) != 0) {
    SetError(kSysWriteError, errno, "SerReset");
  }
}

uint32_t SerErrorN(int16_t channel, uint32_t mask) {
  Channel* c = KnownChannel(channel);
  if (c == nullptr) return 0;
  if (c->fd < 0 || fcntl(c->fd, F_GETFL) == -1) {
    SetError(0, kCallFailed, "SerError");
    return 0;
  }
  CollectLineErrors(c);
  const uint32_t flags = c->pendingErrors;
  c->pendingErrors = 0;
  error_state.text = "";
  return flags & (mask != 0 ? mask : uint32_t{kSerialDefaultErrorMask});
}

int32_t SerEstEnvoiN(int16_t /*channel*/) {
  ClearError();
  return 1;
}

int32_t GetErreurPortSerieN(int32_t* systemError, int32_t* code, const char** text) {
  if (systemError != nullptr) *systemError = error_state.systemError;
  if (code != nullptr) *code = error_state.code;
  if (text != nullptr) *text = error_state.text;
  return error_state.systemError != 0 || error_state.code != 0 ? 1 : 0;
}

void AfficheConfigN(intptr_t /*value*/) {}

}  // extern "C"
