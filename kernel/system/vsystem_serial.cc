// Serial ports: which COM<n> can be opened for reading and writing now.
#include "kernel/system/vsystem_serial.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "kernel/system/vsystem.h"
#include "kernel/values/varray_value.h"

bool IsSerialPortFree(const char* devicePath) {
  // Non-blocking, so that a port without carrier does not hang the open.
  const int fd = open(devicePath, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;  // missing, refused, or opened exclusively (EBUSY)
  termios settings;
  bool free = isatty(fd) && tcgetattr(fd, &settings) == 0;
  // A port another program opened exclusively (which a privileged open
  // passes) is in use as well.
  int exclusive = 0;
  if (free && ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) free = false;
  // Programs that use a port lock it; the port is free when the lock can be had.
  if (free && flock(fd, LOCK_EX | LOCK_NB) != 0) free = false;
  close(fd);  // releases the lock as well
  return free;
}

void ListSerialPorts(const char* deviceFolder, VArrayLong* numbers, VArrayString* names) {
  numbers->SetCount(0);
  names->SetCount(0);
  for (int32_t n = kFirstSerialPort; n <= kLastSerialPort; ++n) {
    char device[512];
    std::snprintf(device, sizeof device, "%s/ttyS%d", deviceFolder, int(n - 1));
    if (!IsSerialPortFree(device)) continue;
    char name[16];
    std::snprintf(name, sizeof name, "COM%d", int(n));
    VStr<15> text;
    text.FromAnsiCString(name);
    numbers->AppendLong(n, false);
    names->AppendString(text, false);
  }
}

bool VSystem::GetSerialPorts(VArrayLong* numbers, VArrayString* names) const {
  ListSerialPorts("/dev", numbers, names);
  return true;
}
