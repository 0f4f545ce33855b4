// Shared inside shell/serial only.
#pragma once

#include <cstdint>

// Sets a non-standard rate (one termios has no constant for) on the open
// terminal fd through the kernel's rate field; false when the system refuses.
bool SerialSetCustomRate(int fd, int32_t baudRate);

// Adds error flags (kSerial*) to the channel's pending ones, as the line
// reports them; SerErrorN hands them out and clears them.
void SerialAddLineErrors(int16_t channel, uint32_t flags);
