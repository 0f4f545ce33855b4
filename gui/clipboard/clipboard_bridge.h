// The clipboard bridge: the callback through which the platform's scrap of
// flavours (tbx_clipboard.h) moves data to and from the system clipboard.
//
// Formats on the system clipboard:
//   "Mac-PICT"          a picture: a 32-bit length (native order) and the
//                       picture when the program put it; the bare picture
//                       when the bridge made it from a bitmap;
//   "Rich Text Format"  'RTF ' byte for byte;
//   kTbxCfText          'TEXT': the platform's native text (UTF-8), CR LF
//                       line ends, 0-terminated;
//   kTbxCfUnicodeText   'utxt': UTF-16, CR LF line ends, a 16-bit 0 after;
//   kTbxCfBitmap        a picture drawn into a bitmap (32-bit width and
//                       height, then ARGB pixels);
//   "MAC xxxx"          any other flavour xxxx: a 32-bit length, the data.
// The format table of the other flavours is a handle: a 16-bit count, then
// 8-byte entries {format (32-bit), flavour type (32-bit)}.
//
// Reading believes a length in front of data only within its block (a
// longer one reads as absent, -102), and a picture's embedded-metafile
// header only when the picture holds it.  The system has no metafiles here:
// a picture that carries one ("Qz05" comments, kinds 3 and 4) is put as
// itself alone.  Bitmaps wider or higher than 15000 pixels, or whose row
// would exceed 15000 bytes, make no picture.
//
// The program installs ClipboardBridgeCallback at start-up
// (InstallClipboardBridge).  Until the shell's start-up has finished
// (ProgramStartUpFinished), a change of the system clipboard only marks a
// picture conversion pending.  One program thread.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbx_types.h"

// The platform's entry: operation -1 release, 0 get, 1 put, 2 the system
// clipboard changed (format), 3 and 4 the platform's option 6 to 0 or 64.
// Answers 1 when it did the operation.
int32_t ClipboardBridgeCallback(int16_t operation, uint32_t format, void* context,
                                TbxHandle destination, OSType type, const void* data,
                                int32_t* length);
// Installs the callback on the platform's scrap; and takes it out.
void InstallClipboardBridge();
void RemoveClipboardBridge();

// 3 or 4 when the picture's first comment is the embedded-metafile header
// ("Qz05" "St" at byte 58) with that kind at byte 76; else 0.  Pictures too
// short to hold those bytes are 0.
int16_t GetEmbeddedMetafileKind(const uint8_t* picture, int32_t length);

// A bitmap as the system describes it: rows of bitsPerPixel (1, 4, 8, 16,
// 24, 32; 8 when planes > 1), each padded to 4 bytes, bottom-up unless
// topDown; colours for 4 and 8 bits (0x00RRGGBB); in 1-bit rows a set bit
// is white.
struct ClipboardBitmap {
  int32_t width = 0, height = 0;
  int16_t bitsPerPixel = 32;
  int16_t planes = 1;
  bool topDown = true;
  std::vector<uint32_t> colors;
  std::vector<uint8_t> rows;
};
// A new picture of the bitmap's pixels (0, 0, width, height), or null for a
// refused bitmap (too large, rows missing) or short memory (*error -108).
TbxHandle BitmapToPicture(const ClipboardBitmap& bitmap, int16_t* error);

// The bridge's counts of what it did (for those who follow the clipboard).
struct ClipboardBridgeState {
  int32_t changeCount = 0;
  int32_t lastSize = 0;
  bool textPresent = false;
  bool conversionPending = false;
  int32_t option6 = -1;
  // The pieces the last text conversion went in (bytes of its source).
  std::vector<int32_t> lastPieces;
};
const ClipboardBridgeState& GetClipboardBridgeState();
void ResetClipboardBridge();
