// Form records and object records as the loaders build them: one movable
// block (a TbxHandle) per object, chained page by page through the handle id
// at byte 0 of each record.  Multi-byte fields are native (little-endian)
// order; rectangles are top, left, bottom, right as 16-bit values.  Fields that
// refer to another block hold its 32-bit handle id.
//
// The offsets below are the ones the forms runtime reads; the loaders of this
// folder write them, and ObjectTreeDispose frees what each kind owns.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// FormObjectType: byte 8 of every record.
enum FormObjectType : uint8_t {
  kFormObjField = 1,
  kFormObjRectangle = 2,
  kFormObjRoundRect = 3,
  kFormObjOval = 4,
  kFormObjText = 5,
  kFormObjLine = 6,
  kFormObjVariable = 9,
  kFormObjPicture = 10,
  kFormObjSubform = 11,
  kFormObjPageSet = 17,
  kFormObjGroup = 18,
  kFormObjMatrix = 19,
  kFormObjGroupBox = 20,
};

// Common header.
constexpr int32_t kObjNext = 0;       // handle of the next record of the chain
constexpr int32_t kObjLive = 4;       // the live object's id
constexpr int32_t kObjType = 8;       // FormObjectType
constexpr int32_t kObjFlags = 16;     // flags; the two low bits are cleared when made
constexpr int32_t kObjCounters = 12;  // the record's counters (4 bytes), cleared when made:
// an object merged from an inherited form keeps there the table number and
// the number of the form it came from (both 0 for the form's own objects).
constexpr int32_t kObjOwnerTable = 12;
constexpr int32_t kObjOwnerForm = 14;
constexpr int32_t kObjRect = 50;  // object rectangle

// Record sizes by kind.
constexpr int32_t kFieldRecordSize = 394;
constexpr int32_t kShapeRecordSize = 98;
constexpr int32_t kTextRecordSize = 100;
constexpr int32_t kVariableRecordSize = 466;
constexpr int32_t kPictureRecordSize = 108;
constexpr int32_t kSubformRecordSize = 142;
constexpr int32_t kFormRecordSize = 172;
constexpr int32_t kGroupRecordSize = 72;
constexpr int32_t kMatrixRecordSize = 102;

// Page set (the form record; also a tab control's pages).
constexpr int32_t kFormPageCount = 58;
constexpr int32_t kFormWidthMin = 114;
constexpr int32_t kFormHeightMin = 116;
constexpr int32_t kFormWidthMax = 118;
constexpr int32_t kFormHeightMax = 120;
// The inherited form: its table's number and its name (32 bytes); none when
// both are empty.
constexpr int32_t kFormInheritedTable = 128;
constexpr int32_t kFormInheritedName = 130;
constexpr int32_t kFormPages = 162;  // page i: first at 162 + 8 i, last at 166 + 8 i
constexpr int16_t kFormSizeLimitDefault = 32767;

// Field (kind 1).
constexpr int32_t kFieldFontNumber = 60;
constexpr int32_t kFieldForeColor = 72;
constexpr int32_t kFieldBackColor = 76;
constexpr int32_t kFieldMethod = 80;
constexpr int32_t kFieldEntryInfo = 102;  // handle: the range block when the form has one
constexpr int32_t kFieldFormat = 135;     // display format string

// Shapes (kinds 2, 3, 4, 6).
constexpr int32_t kShapePenWidth = 58;
constexpr int32_t kShapePenHeight = 60;
constexpr int32_t kShapeForeColor = 80;
constexpr int32_t kShapeBackColor = 84;

// Static text and group box (kinds 5, 20).
constexpr int32_t kTextFontNumber = 68;
constexpr int32_t kTextForeColor = 74;
constexpr int32_t kTextBackColor = 78;
constexpr int32_t kTextHandle = 86;  // handle of the text bytes

// Variable (kind 9).
constexpr int32_t kVarFontNumber = 68;
constexpr int32_t kVarStyle = 70;
constexpr int32_t kVarFontSize = 72;
constexpr int32_t kVarForeColor = 76;
constexpr int32_t kVarBackColor = 80;
constexpr int32_t kVarSubKind = 84;
constexpr int32_t kVarMethod = 86;
constexpr int32_t kVarEntryInfo = 104;
constexpr int32_t kVarRowHeight = 128;
constexpr int32_t kVarName = 144;  // 32-byte name of the variable
constexpr int32_t kVarChoiceList = 188;
constexpr int32_t kVarElement = 140;  // element index, -1 when made
constexpr int32_t kVarLink = 124;     // radio group / linked array / list, -2 when made
constexpr uint8_t kVarSubKindArray = 6;

// Picture (kind 10): the handle of the picture data.
constexpr int32_t kPictureData = 64;

// Matrix (kind 19).
constexpr int32_t kMatrixForeColor = 80;
constexpr int32_t kMatrixBackColor = 84;

// Field access on a record handle; each checks the offset against the handle's
// size and answers 0 (or does nothing) outside it.
int16_t ObjGet16(TbxHandle record, int32_t at);
int32_t ObjGet32(TbxHandle record, int32_t at);
void ObjPut16(TbxHandle record, int32_t at, int16_t value);
void ObjPut32(TbxHandle record, int32_t at, int32_t value);
uint8_t ObjGet8(TbxHandle record, int32_t at);
TbxHandle ObjGetHandle(TbxHandle record, int32_t at);
void ObjPutHandle(TbxHandle record, int32_t at, TbxHandle value);
// Copies count bytes into the record at at (nothing when it would not fit).
void ObjPutBytes(TbxHandle record, int32_t at, const void* bytes, int32_t count);

// Clears the common fields of a new record: chain link, live object, the two
// low flag bits and the counters.
void ClearObjectRecordHeader(TbxHandle record);

// New zeroed records of each kind (null when memory runs short).
TbxHandle NewFieldObjectRecord();
TbxHandle NewRectangleObjectRecord();
TbxHandle NewRoundRectObjectRecord();
TbxHandle NewOvalObjectRecord();
TbxHandle NewTextObjectRecord();
TbxHandle NewLineObjectRecord();
TbxHandle NewVariableObjectRecord();
TbxHandle NewPictureObjectRecord();
TbxHandle NewSubformObjectRecord();
TbxHandle NewFormRecord();
TbxHandle NewGroupObjectRecord();
TbxHandle NewMatrixObjectRecord();
// A record of kind with size bytes and a cleared header.
TbxHandle NewObjectRecord(uint8_t kind, int32_t size);

// What the forms runtime, which lies above the language, keeps in a record
// beyond the handles the loaders make.  The forms install these at their
// start-up (SetFormRecordDisposeHooks); each may be null.
//   - is_text_input: the record is a variable object that takes text input
//     (a drop-down, or a pop-up whose appearance lets one type).  Such an
//     object owns the list its choices are attached to, kept at kVarLink;
//     for every other variable object that field is a radio group or a
//     linked area, owned by nobody.
//   - dispose_text_input: frees that list and clears the field.
//   - dispose_attached: frees what the forms attached to a record of any
//     kind (its live object, when one is still attached at kObjLive).
struct FormRecordDisposeHooks {
  bool (*is_text_input)(TbxHandle record) = nullptr;
  void (*dispose_text_input)(TbxHandle record) = nullptr;
  void (*dispose_attached)(TbxHandle record) = nullptr;
};
void SetFormRecordDisposeHooks(const FormRecordDisposeHooks& hooks);
const FormRecordDisposeHooks& GetFormRecordDisposeHooks();

// Frees a chain of records linked through byte 0, with what each kind owns:
// fields their range block; texts and group boxes their text; variables
// their range block, their stored choices and, for a text-input object, the
// list of its choices; pictures their data; a page set its page chains first;
// and, through the forms' hook, what the forms attached to each.  A chain
// that loops back on itself is freed once.  The current port is restored.
void ObjectTreeDispose(TbxHandle first);
