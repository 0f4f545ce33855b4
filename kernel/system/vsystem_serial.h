// The serial ports of the system: COM<n> is the device /dev/ttyS<n-1>.
#pragma once

#include <cstdint>

class VArrayLong;
class VArrayString;

// The lowest and highest port number asked for.
constexpr int32_t kFirstSerialPort = 1;
constexpr int32_t kLastSerialPort = 99;

// True when the device opens for reading and writing and no other program
// holds it: the device is opened without becoming the controlling terminal
// and must be a terminal; a device that another open file holds locked
// (flock) or that was opened exclusively (TIOCEXCL) is in use.  The device is
// closed again.
bool IsSerialPortFree(const char* devicePath);

// Empties both arrays, then for n = 1 to 99 adds n and "COM<n>" for every
// free port whose device is <deviceFolder>/ttyS<n-1>.
void ListSerialPorts(const char* deviceFolder, VArrayLong* numbers, VArrayString* names);
