// Basic types and result codes of the platform layer.
//
// The rest of the system was written against a Mac-Toolbox-style porting layer;
// these are the types it passes around.  Everything here is plain data so that
// records holding it keep their stored layouts.
#pragma once

#include <cstdint>

using OSErr = int16_t;
using OSType = uint32_t;

// A movable memory block: a non-zero 32-bit id into the platform's master-pointer
// table.  The id never changes on resize, so records may keep it in a 32-bit field.
// The data address (TbxHandleDeref) is valid only while the handle is locked.
struct TbxHandle {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(TbxHandle, TbxHandle) = default;
};
static_assert(sizeof(TbxHandle) == 4);

// A four-character code in a 32-bit value, first character in the high byte.
using TbxResType = uint32_t;
constexpr TbxResType TbxFourCC(const char (&s)[5]) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
         (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

// A length-prefixed string: a length byte 0-255 followed by the characters (Mac
// Roman).  Buffers are caller-owned; TbxStr255 is the general 256-byte buffer.
using TbxPString = unsigned char*;
using TbxConstPString = const unsigned char*;
using TbxStr255 = unsigned char[256];

#pragma pack(push, 2)
struct TbxRect {
  int16_t top, left, bottom, right;
};
struct TbxPoint {
  int16_t v, h;
};
// An RGB colour of three 16-bit components (an 8-bit value times 257).
struct TbxColor48 {
  uint16_t red, green, blue;
};
#pragma pack(pop)
static_assert(sizeof(TbxRect) == 8 && sizeof(TbxPoint) == 4 && sizeof(TbxColor48) == 6);

// Result codes, as the callers test them.
enum : OSErr {
  kNoErr = 0,
  kDskFulErr = -34,      // disk full
  kNsvErr = -35,         // no such volume
  kIOErr = -36,          // input/output error
  kBdNamErr = -37,       // bad file name
  kFnOpnErr = -38,       // file not open
  kEofErr = -39,         // end of file, or positioning past it
  kPosErr = -40,         // positioning before the start
  kTmfoErr = -42,        // too many open files
  kFnfErr = -43,         // file not found
  kWPrErr = -44,         // volume write-protected
  kFLckdErr = -45,       // file locked
  kFBsyErr = -47,        // file busy (deleting an open file)
  kDupFNErr = -48,       // file exists
  kOpWrErr = -49,        // already open with write permission
  kParamErr = -50,       // bad parameter
  kRfNumErr = -51,       // bad reference number
  kPermErr = -54,        // permission refused at open
  kWrPermErr = -61,      // write to a file not open for writing
  kDirNFErr = -120,      // folder not found
  kMemFullErr = -108,    // not enough memory, or a locked block cannot move
  kNilHandleErr = -109,  // null handle
  kMemWZErr = -111,      // not a live handle
  kResNotFound = -192,   // resource not found
  kResFNotFound = -193,  // resource file not found
};
