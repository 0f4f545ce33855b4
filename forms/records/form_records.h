// The form and object records as the forms runtime reads them.
//
// The loaders of the language (language/forms) make these records and
// declare the offsets they write (object_records.h); the offsets below are
// the further ones the runtime reads.  Every record is a movable block
// reached by its handle id; multi-byte fields are little-endian; rectangles
// are top, left, bottom, right.  Every read goes through ObjGet*, which
// checks the offset against the record's size and answers 0 outside it, so
// a short or damaged record reads as empty fields, never past its block.
//
// Common header:        0 next record (handle)   4 live object (id)
//                       8 type   9 option   10 resizing flags   11 row filter
//                       16 flags (bit 1 hidden)
//                       17 name (32)   50 rectangle (8)
// Page set (type 17):   58 page count N   60 form event mask (8)
//                       74 form option   75 size option   76 width rule
//                       78 height rule   80 corner object name (32)
//                       112/113 width/height fixed   114..121 size limits
//                       122 no mirroring   124 background object
//                       162 + 8 i first, 166 + 8 i last record of page i
#pragma once

#include <cstdint>

#include "language/forms/object_records.h"
#include "platform/tbx_types.h"

constexpr uint8_t kFormObjLibraryPicture = 21;
constexpr uint8_t kFormObjListBox = 22;

// Common header.
constexpr int32_t kObjOption = 9;
// Resizing flags: 1 moves and 2 grows horizontally, 4 moves and 8 grows
// vertically, with the form's splitters and its window's right and bottom edges.
constexpr int32_t kObjResizeFlags = 10;
constexpr int32_t kObjRowFilter = 11;
constexpr int32_t kObjName = 17;
constexpr uint8_t kObjFlagHidden = 2;

// Page set.
constexpr int32_t kFormEventMask = 60;
constexpr int32_t kFormOption = 74;
constexpr int32_t kFormNoMirror = 122;
constexpr int32_t kFormBackground = 124;

// Field (type 1).
constexpr int32_t kFieldStyle = 58;
constexpr int32_t kFieldFontSize = 62;
constexpr int32_t kFieldNumber = 64;
constexpr int32_t kFieldTable = 67;
constexpr int32_t kFieldJustification = 69;
constexpr int32_t kFieldHandler = 84;
constexpr int32_t kFieldBorder = 88;
constexpr int32_t kFieldFocusable = 92;
constexpr int32_t kFieldTabFocus = 93;
constexpr int32_t kFieldEventMask = 114;
constexpr int32_t kFieldTransparent = 122;
constexpr int32_t kFieldLanguage = 124;
constexpr int32_t kFieldDragDrop = 128;

// Shapes (types 2, 3, 4, 6).
constexpr int32_t kShapeFilled = 62;  // a line's direction byte
constexpr int32_t kShapeHandler = 88;
constexpr int32_t kShapeBorder = 92;

// Static text and group box (types 5, 20).
constexpr int32_t kTextStyle = 66;
constexpr int32_t kTextFontSize = 70;
constexpr int32_t kTextJustification = 72;
constexpr int32_t kTextOpaque = 84;
constexpr int32_t kTextHandler = 90;
constexpr int32_t kTextBorder = 94;

// Variable object (type 9).
constexpr int32_t kVarFocusable = 62;
constexpr int32_t kVarTabFocus = 63;
constexpr int32_t kVarJustification = 75;
constexpr int32_t kVarAction = 85;
constexpr int32_t kVarShortcutChar = 90;
constexpr int32_t kVarShortcutKey = 91;
constexpr int32_t kVarShortcutModifiers = 92;
constexpr int32_t kVarHandler = 96;
constexpr int32_t kVarBorder = 100;
constexpr int32_t kVarScope = 116;
constexpr int32_t kVarEventMask = 176;
constexpr int32_t kVarTransparent = 192;
constexpr int32_t kVarLanguage = 194;
constexpr int32_t kVarDragDrop = 200;
// A plug-in or external area's 32-bit value: its form-object reference.
constexpr int32_t kVarAreaReference = 108;
constexpr int32_t kVarOption = 206;
constexpr int32_t kVarFormat = 207;

// Pictures (types 10, 21).
constexpr int32_t kPictureTransparent = 62;

// Subform (type 11).
constexpr int32_t kSubformField = 60;
constexpr int32_t kSubformFormName = 68;
constexpr int32_t kSubformHandler = 132;
constexpr int32_t kSubformBorder = 136;

// Group (18), matrix (19).
constexpr int32_t kGroupHandler = 62;
constexpr int32_t kGroupBorder = 66;
constexpr int32_t kMatrixHandler = 92;
constexpr int32_t kMatrixBorder = 96;

// List box (type 22).
constexpr int32_t kGridVariableName = 58;
constexpr int32_t kGridScope = 90;
constexpr int32_t kGridMethod = 92;
constexpr int32_t kGridEventMask = 94;
constexpr int32_t kGridBorder = 102;
constexpr int32_t kGridRunningRef = 110;
constexpr int32_t kGridDragDrop = 114;
constexpr int32_t kGridLanguage = 118;

// VariableObjectKind: the sub-kinds of a variable object the runtime tells apart.
enum VariableObjectKind : uint8_t {
  kVarKindEnterable = 0,
  kVarKindNonEnterable = 1,
  kVarKindButton = 2,
  kVarKindRadio = 3,
  kVarKindCheckBox = 4,
  kVarKindScrollableArea = 6,
  kVarKindClickArea = 7,
  kVarKindInvisibleButton = 8,
  kVarKindPluginArea = 10,
  kVarKindExternalArea = 11,
  kVarKindPictureMenu = 17,
  kVarKindBevelButton = 18,
  kVarKindBevelCheckBox = 19,
  kVarKindBevelRadio = 20,
  kVarKindDropDown = 21,
  kVarKindHierList = 23,
  kVarKindComboBox = 25,
  kVarKindPopupMenu = 26,
  kVarKindPictureButton = 27,
  kVarKindDefaultButton = 28,
  kVarKindSplitter = 29,
};

// The page count N of a page set, cut to the pages its record has room for
// (page i needs bytes up to 170 + 8 i); 0 for any other record or a
// negative count.
int16_t FormPageCount(TbxHandle form);
// The first and last record of page i (0 .. FormPageCount), null outside.
TbxHandle FormPageFirst(TbxHandle form, int32_t page);
TbxHandle FormPageLast(TbxHandle form, int32_t page);
// The next record of a chain, null at the end or for a handle that no longer
// exists.
TbxHandle ObjectNext(TbxHandle record);

// The record's type, sub-kind (variables only, else 0), name (32 bytes) and
// rectangle.
uint8_t ObjectType(TbxHandle record);
uint8_t VariableSubKind(TbxHandle record);
void ObjectName(TbxHandle record, unsigned char out[32]);
TbxRect ObjectRect(TbxHandle record);
void SetObjectRect(TbxHandle record, const TbxRect& rect);
bool ObjectHiddenBit(TbxHandle record);

// The common header of a record read in one access (hit tests and walks
// read many records): false, and an empty head, for a record shorter than
// the header or a handle that no longer exists.
struct ObjectRecordHead {
  TbxHandle next;
  uint32_t live = 0;
  uint8_t type = 0;
  uint8_t flags = 0;
  TbxRect rect{0, 0, 0, 0};
};
bool ReadObjectRecordHead(TbxHandle record, ObjectRecordHead* out);

// True for a variable object of sub-kind 10 or 11 (a plug-in area); false
// for null.
bool IsPluginAreaObject(TbxHandle record);

// The 64-bit event mask at the record's offset: bit n of the 32-bit word
// n / 32 enables form event n.
struct FormEventMask {
  uint32_t words[2] = {0, 0};
  bool Has(int32_t code) const {
    return code >= 0 && code < 64 && (words[code / 32] >> (code % 32) & 1u) != 0;
  }
  void Set(int32_t code) {
    if (code >= 0 && code < 64) words[code / 32] |= 1u << (code % 32);
  }
  bool Empty() const { return words[0] == 0 && words[1] == 0; }
};
FormEventMask ReadEventMask(TbxHandle record, int32_t at);
