#include "shell/serial/serial_config.h"

namespace {

struct BaudCode {
  int16_t code;
  int32_t rate;
};
constexpr BaudCode kBaudCodes[] = {
    {380, 300}, {189, 600}, {94, 1200}, {62, 1800},     {46, 2400},
    {30, 3600}, {22, 4800}, {14, 7200}, {10, 9600},     {4, 19200},
    {2, 28800}, {1, 38400}, {0, 57600}, {1022, 115200}, {1021, 230400},
};

SerialFlow FlowOfDigit(int32_t digit) {
  switch (digit) {
    case 2: return SerialFlow::kXonXoff;
    case 3: return SerialFlow::kHardware;
    default: return SerialFlow::kNone;
  }
}

}  // namespace

SerialSettings DecodeSerialConfiguration(int32_t configuration) {
  SerialSettings s;
  const int32_t code = configuration & 0x3FF;
  for (const BaudCode& b : kBaudCodes)
    if (b.code == code) s.baudRate = b.rate;
  switch (configuration & 0xC00) {
    case 0x800: s.dataBits = 6; break;
    case 0x400: s.dataBits = 7; break;
    case 0xC00: s.dataBits = 8; break;
    default: s.dataBits = 0;
  }
  switch (configuration & 0x3000) {
    case 0x1000: s.parity = SerialParity::kOdd; break;
    case 0x3000: s.parity = SerialParity::kEven; break;
    default: s.parity = SerialParity::kNone;
  }
  switch (configuration & 0xC000) {
    case 0x8000: s.stopBits = SerialStopBits::kOneAndHalf; break;
    case 0xC000: s.stopBits = SerialStopBits::kTwo; break;
    default: s.stopBits = SerialStopBits::kOne;
  }
  return s;
}

SerialPortChoice DecodeSerialPortCode(int32_t portCode) {
  SerialPortChoice c;
  if (portCode >= 100) {
    c.port = static_cast<int16_t>(portCode % 100);
    c.flow = FlowOfDigit(portCode / 100);
    return c;
  }
  if (portCode < 0) return c;
  switch (portCode % 10) {
    case 0: c.port = 2; break;
    case 1: c.port = 1; break;
    default: c.port = 0;
  }
  c.flow = FlowOfDigit(portCode / 10);
  return c;
}
