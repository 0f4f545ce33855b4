// Text between the program's character set (Mac Roman, CR line ends) and the
// Windows one (code page 1252, CR LF line ends).
//
// Bytes below 128 are the same in both.  Of the 128 bytes above, the 103
// characters the two sets share map to each other; the 25 Mac Roman
// characters 1252 lacks are paired one to one with the 25 bytes of 1252 that
// Mac Roman lacks, so the two tables are exact inverses.  The one exception
// in the direction to Windows is the Mac ellipsis 0xC9, written as "...".
#pragma once

#include <cstdint>

// The 1252 byte of a Mac Roman byte and back (the tables themselves).
uint8_t MacToWinByte(uint8_t mac);
uint8_t WinToMacByte(uint8_t win);

// Converts length bytes: CR becomes CR LF, 0xC9 "...", bytes of 128 and up
// go through the table.  source may equal destination (the text grows in
// place); otherwise destination holds 3 x length bytes.  Returns the new
// length.
int32_t MacToWinText(const uint8_t* source, uint8_t* destination, int32_t length);

// Converts length bytes: every LF is dropped, bytes of 128 and up go through
// the table.  source may equal destination.  Returns the bytes written.
int32_t WinToMacText(const uint8_t* source, uint8_t* destination, int32_t length);
