// Reading a routine's parameters: the language's values as the caller's
// variables hold them (integers, longs, reals, strings, arrays), and the
// memory guard of the routines that build charts.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

constexpr int32_t kCtUndefined = -32000;
constexpr int16_t kCtErrBadArray = 35;
constexpr int16_t kCtErrStackShort = -9996;

// The language's array types the routines take.
enum : uint8_t {
  kCtHostReals = 14,
  kCtHostIntegers = 15,
  kCtHostLongs = 16,
  kCtHostDates = 17,
  kCtHostTexts = 18,
  kCtHostStrings = 21,
  kCtHostBooleans = 22,
};

// A language array as its variable holds it: type byte, element count at
// byte 2, storage handle at byte 6.  Elements are numbered from 1; the
// storage holds element 0 too.
struct CtHostArray {
  uint8_t type = 0;
  int32_t count = 0;
  TbxHandle storage{};
};

CtHostArray CtReadHostArray(const void* param);
// The width of one element in the storage (a string array's from its width
// word); 0 for an unknown type or an unreadable width.  Booleans are bits
// and answer 0 here.
int32_t CtHostElementWidth(const CtHostArray& a);
// True when the storage is a live handle that holds elements 0..count; a
// routine checks this before it reads any element.
bool CtHostArrayFits(const CtHostArray& a);
// Element i (from 1) of an array of reals, integers or longs that
// CtHostArrayFits accepted; 0 for another type.
double CtHostNumberAt(const CtHostArray& a, int32_t i);

int16_t CtReadInteger(const void* p);
int32_t CtReadLong(const void* p);
double CtReadReal(const void* p);
void CtWriteLong(void* p, int32_t v);
void CtWriteInteger(void* p, int16_t v);
void CtWriteReal(void* p, double v);
// Writes a length-prefixed string into a caller's 256-byte string.
void CtWritePString(void* p, TbxConstPString s);
// A length-prefixed string parameter, copied; empty for a null pointer.
void CtReadPString(const void* p, TbxPString out);

// Host service 255: true when the host reports less than 18000 bytes free,
// the least a routine that builds a chart or document needs.
bool CtHostStackShort();
