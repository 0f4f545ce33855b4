// Integers as length-prefixed text: decimal and hexadecimal, both ways.
// Output buffers must hold at least 12 bytes (decimal) or 11 (hexadecimal).
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// The signed decimal text of value ("-2147483648" for the smallest value).
void NumToPString(int32_t value, TbxPString out);
void LongToPString(TbxPString out, int32_t value);
// Reads at most 80 characters of string: each digit is accumulated (value * 10
// + digit, wrapping in 32 bits), each '-' toggles the sign, every other
// character is ignored; under a double-byte script the bytes of double-byte
// characters are skipped.
int32_t PStrToLong(TbxConstPString string);
// Upper-case hexadecimal digits of the unsigned value.  padded: "0x" and zeros
// up to 4 digits (values of at most 4 digits) or 8 digits; unpadded: the digits
// alone ("0" for 0).
void LongToHexPString(uint32_t value, TbxPString out, bool padded);
// The value of the hexadecimal digits 0-9, a-f and A-F of string in order,
// wrapping in 32 bits; other characters are ignored.
int32_t HexPStrToLong(TbxConstPString string);
