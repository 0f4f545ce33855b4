// The clipboard of the platform layer, in two levels.
//
// The system clipboard holds data by format number: texts (kTbxCfText,
// UTF-8 with LF line ends; kTbxCfUnicodeText, UTF-16), formats registered by
// name (numbers from 0xC000, the same name always the same number) and an
// ARGB bitmap (kTbxCfBitmap: 32-bit width, 32-bit height, then the pixels,
// native order).  It has no metafiles.  Every change raises its change count.
// Another program changing it is what tbx::ClipboardSetByOtherProgram does
// (for tests); the layer then tells the program (TbxClipboardChanged).
//
// The scrap of flavours ('TEXT', 'PICT', ...) lies over it.  Each scrap
// operation calls the program's bridge callback when one is set: -1 release
// (TbxClipboardEnd), 0 get, 1 put, 2 the system clipboard changed (once per
// format on it), 3 and 4 the program's own switches.  Without a bridge, or
// when the bridge answers 0, the layer does it itself: a flavour goes on the
// system clipboard under the format named "MAC " and its four characters
// with a 32-bit length in front; 'TEXT' also as kTbxCfText (CR made LF), and
// a 'TEXT' read falls back to kTbxCfText (LF made CR) for another program's
// text.  Every read stays within the data's block.
// Not thread-safe (one program thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tbx_types.h"

enum : uint32_t {
  kTbxCfText = 1,
  kTbxCfBitmap = 2,
  kTbxCfUnicodeText = 13,
};
constexpr uint32_t kTbxFirstRegisteredFormat = 0xC000;

// --- The system clipboard ------------------------------------------------------

// The number of a format name; 0 for an empty name.
uint32_t TbxSystemClipboardRegisterFormat(const std::string& name);
std::string TbxSystemClipboardFormatName(uint32_t format);
void TbxSystemClipboardEmpty();
// Puts length bytes as format (replacing it); kParamErr for a negative
// length, null data with a length or format 0.
OSErr TbxSystemClipboardSet(uint32_t format, const void* data, int32_t length);
// The data of format into out; false when absent.
bool TbxSystemClipboardGet(uint32_t format, std::vector<uint8_t>* out);
std::vector<uint32_t> TbxSystemClipboardFormats();
uint32_t TbxSystemClipboardChangeCount();

// --- The scrap of flavours --------------------------------------------------------

// The bridge: (operation, format, device context (null here), destination
// handle, flavour type, data, in-out length) -> 1 when it did the operation.
using TbxClipboardBridge = int32_t (*)(int16_t operation, uint32_t format, void* context,
                                       TbxHandle destination, OSType type, const void* data,
                                       int32_t* length);
void TbxClipboardBridgeSet(TbxClipboardBridge bridge);
TbxClipboardBridge TbxClipboardBridgeGet();

// The flavour's data from *offset (when given; moved past what was read)
// into destination (resized; null: only the length): the length, -102 when
// the flavour is not there, kMemFullErr when destination cannot grow.
int32_t TbxClipboardGet(TbxHandle destination, OSType type, int32_t* offset);
OSErr TbxClipboardPut(int32_t length, OSType type, const void* data);
OSErr TbxClipboardClear();
// The scrap's change count.
int32_t TbxClipboardGetInfo();
// The system clipboard changed: the bridge hears of each format on it.
void TbxClipboardChanged();
// The program is done with the clipboard: the bridge releases what it keeps.
void TbxClipboardEnd();
// The bitmap depths the program wants on the clipboard (kept, unused here).
void TbxClipboardDibFormats(int32_t a, int32_t b, int32_t c, int32_t d);

namespace tbx {

// Another program puts data on the system clipboard: it is emptied first,
// the count rises and the layer notes the change, told at the next
// TbxEventNext (TbxClipboardChanged).
void ClipboardSetByOtherProgram(uint32_t format, const void* data, int32_t length);
// Whether a change by another program waits to be told; taken when asked.
bool TakeClipboardChangedOutside();
void ResetClipboard();

}  // namespace tbx
