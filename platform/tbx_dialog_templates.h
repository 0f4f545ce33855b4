// The stored forms of dialogs: 'DLOG' (a dialog's window), 'ALRT' (an
// alert's box and stages) and 'DITL' (the items of either), read from their
// big-endian bytes.
//
// 'DLOG': bounds (top, left, bottom, right), definition, visible byte and a
// filler, close-box byte and a filler, reference value (32 bits), the 'DITL'
// id, the title as a length-prefixed string.  Only the bounds are required:
// a shorter record takes the defaults below for what it lacks.
// 'ALRT': bounds, the 'DITL' id, the stages word (stage 1 in its low four
// bits: bit 3 makes item 2 the default, bit 2 shows the alert, bits 0-1 the
// beeps).
// 'DITL': the item count less one, then each item: 4 bytes of placeholder,
// its box, its kind byte (128 added: disabled), a length byte and that many
// bytes of data, padded to an even length.  Buttons, check boxes, radio
// buttons, static and edit texts hold their text; icons, pictures and
// resource controls a 16-bit resource id; user items nothing.
// 'CNTL' (a resource control's): its rectangle, value, visible byte and a
// filler, maximum, minimum, definition, reference value (32 bits) and the
// title as a length-prefixed string (may be left out: no title).
// Every length and count is checked against the bytes given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/tbx_types.h"

constexpr TbxResType kAlertTemplateType = TbxFourCC("ALRT");
constexpr TbxResType kItemListType = TbxFourCC("DITL");
constexpr TbxResType kControlTemplateType = TbxFourCC("CNTL");

// Item kinds (the kind byte less kTbxItemDisabled).
enum : uint8_t {
  kTbxUserItem = 0,
  kTbxButtonItem = 4,
  kTbxCheckBoxItem = 5,
  kTbxRadioButtonItem = 6,
  kTbxResourceControlItem = 7,
  kTbxStaticTextItem = 8,
  kTbxEditTextItem = 16,
  kTbxIconItem = 32,
  kTbxPictureItem = 64,
  kTbxItemDisabled = 128,
};

struct TbxDialogTemplate {
  TbxRect bounds{};
  int16_t procId = 1;    // the modal box
  bool visible = false;  // kept; TbxDialogNew makes every dialog hidden
  bool goAway = false;
  int32_t refCon = 0;
  int16_t itemsId = 0;
  std::string title;  // Mac Roman
};

struct TbxAlertTemplate {
  TbxRect bounds{};
  int16_t itemsId = 0;
  uint16_t stages = 0;
};

struct TbxDialogItemTemplate {
  uint8_t kind = kTbxUserItem;  // without kTbxItemDisabled
  bool enabled = true;
  TbxRect box{};
  std::string text;        // buttons and texts (Mac Roman)
  int16_t resourceId = 0;  // icons, pictures, resource controls
};

struct TbxControlTemplate {
  TbxRect rect{};
  int16_t value = 0, minimum = 0, maximum = 0;
  bool visible = true;
  int16_t procId = 0;
  int32_t refCon = 0;
  std::string title;  // Mac Roman
};

// False for a record too short for what it must hold.
bool TbxControlTemplateDecode(const uint8_t* data, size_t size, TbxControlTemplate* out);
bool TbxDialogTemplateDecode(const uint8_t* data, size_t size, TbxDialogTemplate* out);
bool TbxAlertTemplateDecode(const uint8_t* data, size_t size, TbxAlertTemplate* out);
// False for a list whose items run past its bytes or whose count is
// negative; an empty list (size 0) is no items.
bool TbxItemListDecode(const uint8_t* data, size_t size, std::vector<TbxDialogItemTemplate>* out);

// The stage of an alert (1-4) as its stages word tells it.
struct TbxAlertStage {
  int16_t defaultItem = 1;
  bool shown = true;
  int16_t beeps = 0;
};
TbxAlertStage TbxAlertStageOf(uint16_t stages, int16_t stage);
