// The serial-port library's two words: the port code that names a port and
// its flow control, and the configuration word in the classic serial-driver
// layout.
//
// Configuration word:
//   bits 0-9    baud rate code: 380 300, 189 600, 94 1200, 62 1800, 46 2400,
//               30 3600, 22 4800, 14 7200, 10 9600, 4 19200, 2 28800,
//               1 38400, 0 57600, 1022 115200, 1021 230400; any other 0
//   bits 10-11  data bits: 0x800 6, 0x400 7, 0xC00 8 (0 gives 0)
//   bits 12-13  parity: 0x1000 odd, 0x3000 even, otherwise none
//   bits 14-15  stop bits: 0x4000 one, 0x8000 one and a half, 0xC000 two
//               (0 gives one)
// Port code:
//   100 or more  port = code mod 100; code / 100: 1 none, 2 XON/XOFF,
//                3 hardware handshake
//   below 100    last digit 0 port 2, 1 port 1 (any other digit: no port);
//                code / 10: 0 none, 2 XON/XOFF, 3 hardware handshake
//   Flow-control digits not listed give no flow control.
#pragma once

#include <cstdint>

enum class SerialParity : uint8_t { kNone = 0, kOdd = 1, kEven = 2 };
enum class SerialStopBits : uint8_t { kOne = 0, kOneAndHalf = 1, kTwo = 2 };
enum class SerialFlow : uint8_t { kNone = 0, kXonXoff = 1, kHardware = 2 };

struct SerialSettings {
  int32_t baudRate = 0;  // bauds; 0 for a code not in the list
  uint8_t dataBits = 0;  // 6, 7, 8, or 0
  SerialParity parity = SerialParity::kNone;
  SerialStopBits stopBits = SerialStopBits::kOne;
};

// The line settings of a configuration word.
SerialSettings DecodeSerialConfiguration(int32_t configuration);

struct SerialPortChoice {
  int16_t port = 0;  // 1-99; 0 when the code names no port
  SerialFlow flow = SerialFlow::kNone;
};

// The port and flow control of a port code (11 is the caller's "close only").
SerialPortChoice DecodeSerialPortCode(int32_t portCode);
