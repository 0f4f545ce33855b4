// The serial-port library the program exports, with C linkage, for modules
// that load it: numbered channels, each opened on a port with a port code and
// a configuration word (serial_config.h), then read, written, queried and
// closed by channel number.  Nothing in the program calls them but the
// serial-call process's count of bytes waiting.
//
// Port n ("COMn", 1-99) is the device the settings map to it: key "COMn" of
// section "Serial" of "Qz.INI" (ini_profile.h), by default the n-th serial
// device, /dev/ttyS<n-1>.  The device's name never comes from a caller.  A
// device opens only when it is a terminal; it is never made the program's
// controlling terminal.
//
// Errors: one process-wide state {system error (0, 42 write or reset, 52
// read or configuration), code (0, errno, -21 call failed, -28 no such
// channel), text (null, empty, or the failed step's name)}, read with
// GetErreurPortSerieN.  A call on a channel that was never opened does
// nothing and leaves the state as it was, unless said otherwise.
//
// Reads and writes never wait: a read takes what has arrived, a write what
// the port takes now.  May yield: no.
#pragma once

#include <cstdint>
#include <string>

extern "C" {

// Closes the channel when open; port code 11 then stops there.  Otherwise
// the channel is made (newest first) or reused, and its port opened and
// configured.  A port that cannot be opened leaves the channel closed; a
// configuration the port refuses leaves it open; both set the error state.
void SerOpenN(int16_t channel, int32_t portCode, int32_t configuration);
// Closes the channel's port; the channel stays known.  (0, -21,
// " FermePortSerie") when that fails or the port is not open.
void SerCloseN(int16_t channel);
// Starts and ends a break on the line; (0, -21, "SerSetBrk"/"SerClrBrk").
void SerSetBrkN(int16_t channel);
void SerClrBrkN(int16_t channel);
// *count = the bytes waiting to be read; (0, -21, "SerGetBuf").
void SerGetBufN(int16_t channel, uint32_t* count);
// Reads up to *count bytes; *count becomes the number read; (52, errno,
// "SerRead").
void SerReadN(int16_t channel, uint32_t* count, uint8_t* buffer);
// Writes up to *count bytes: the number written (also in *count); 0 with
// (42, errno, "SerWrite") on failure; -1 for a channel never opened.
int32_t SerWriteN(int16_t channel, uint32_t* count, const uint8_t* buffer);
// Drops the input and output not yet read or sent; (42, errno, "SerReset").
void SerResetN(int16_t channel);
// The line's error flags since the last call (1 receive buffer overflow,
// 2 overrun, 4 parity, 8 framing, 0x10 break, 0x400 I/O error) masked with
// mask, or with 0x416 when mask is 0; the error text becomes empty.  0 with
// (0, -21, "SerError") on failure; 0 for a channel never opened.
uint32_t SerErrorN(int16_t channel, uint32_t mask);
// 1; clears the error state (empty text).
int32_t SerEstEnvoiN(int16_t channel);
// The error state into the non-null arguments; whether the system error or
// the code is non-zero.
int32_t GetErreurPortSerieN(int32_t* systemError, int32_t* code, const char** text);
// Does nothing.  It takes a pointer-sized argument: the chart module
// installs it in place of routines of one pointer argument.
void AfficheConfigN(intptr_t value);

}  // extern "C"

// The serial error flags of SerErrorN.
enum : uint32_t {
  kSerialRxOver = 0x1,
  kSerialOverrun = 0x2,
  kSerialParity = 0x4,
  kSerialFrame = 0x8,
  kSerialBreak = 0x10,
  kSerialIoError = 0x400,
  kSerialDefaultErrorMask = 0x416,
};

// The device path of port n: the map's, else /dev/ttyS<n-1>; "" for a port
// outside 1-99.
std::string SerialDevicePath(int16_t port);

// The driver number and flow control the channel was opened with (-1 and
// false when it is not known); what the serial-call process and tests read.
struct SerialChannelInfo {
  int16_t driverNumber = 0;  // -2 x port - 4
  int16_t port = 0;
  bool open = false;
};
bool SerialChannelGetInfo(int16_t channel, SerialChannelInfo* info);
// Closes every channel's port and forgets the channels (shut-down, tests).
void SerialChannelsDisposeAll();
