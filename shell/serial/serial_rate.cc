// Rates termios names no constant for (3600, 7200, 28800 bauds) go through
// the kernel's own termios record with an explicit rate.  Its header clashes
// with <termios.h>, so it lives in a file of its own.
#include <asm/ioctls.h>
#include <asm/termbits.h>

#include "shell/serial/serial_ports_int.h"

extern "C" int ioctl(int fd, unsigned long request, ...);

bool SerialSetCustomRate(int fd, int32_t baudRate) {
  struct termios2 t;
  if (ioctl(fd, TCGETS2, &t) != 0) return false;
  t.c_cflag &= ~static_cast<tcflag_t>(CBAUD);
  t.c_cflag |= BOTHER;
  t.c_ispeed = static_cast<speed_t>(baudRate);
  t.c_ospeed = static_cast<speed_t>(baudRate);
  return ioctl(fd, TCSETS2, &t) == 0;
}
