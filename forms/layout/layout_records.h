// The bytes of object records that the layout converter writes beyond those
// the runtime reads (forms/records/form_records.h, language/forms/
// object_records.h).  Each is written from the layout object of the same
// name (layout_objects.h, layout_editable.h).
//
//   shapes (2, 3, 4, 6, 19)   63 hairline   64 fill pattern (8)
//                             72 border pattern (8; 0x01020304 first: none)
//   matrix (19)               88 row count  90 column count
//   pictures (10, 21)         63 picture format   68 picture option
//                             70 library picture id  72 its name (32)
//   group (18)                58 member list head (always 0 here)
//   text, group box (5, 20)   58 fill pattern (8)
//   subform (11)              58 flags   62 scroll option  63 border option
//                             64 selection mode (32-bit)
//                             100 detail form name (32)
//   field (1)                 66 entry option  68 line option
//                             70 list-row region  71 field option
//                             94, 95 extra options  108 tips (3 x 16-bit)
//   variable (9)              64 entry option  65 line flag  66 list-row
//                             region  67 display option  112 spare option
//                             118 scroll bar flag  119 check box byte
//                             136 default style (handle, owned)
#pragma once

#include <cstdint>

#include "platform/tbx_memory.h"

class EditableObject;

constexpr int32_t kShapeHairline = 63;
constexpr int32_t kShapeFillPattern = 64;
constexpr int32_t kShapeBorderPattern = 72;
constexpr int32_t kMatrixRows = 88;
constexpr int32_t kMatrixColumns = 90;
constexpr int32_t kPictureFormat = 63;
constexpr int32_t kPictureOption = 68;
constexpr int32_t kLibraryPictureId = 70;
constexpr int32_t kLibraryPictureName = 72;
constexpr int32_t kGroupMembers = 58;
constexpr int32_t kTextFillPattern = 58;
constexpr int32_t kSubformFlags = 58;
constexpr int32_t kSubformScroll = 62;
constexpr int32_t kSubformBorderOption = 63;
constexpr int32_t kSubformSelection = 64;
constexpr int32_t kSubformDetailName = 100;
constexpr int32_t kFieldEntryOption = 66;
constexpr int32_t kFieldLineOption = 68;
constexpr int32_t kFieldListRow = 70;
constexpr int32_t kFieldOptionByte = 71;
constexpr int32_t kFieldExtra1 = 94;
constexpr int32_t kFieldExtra2 = 95;
constexpr int32_t kFieldTips = 108;
constexpr int32_t kVarEntryOption = 64;
constexpr int32_t kVarLineFlag = 65;
constexpr int32_t kVarListRow = 66;
constexpr int32_t kVarDisplayOption = 67;
constexpr int32_t kVarSpareOption = 112;
constexpr int32_t kVarEntryFocus = 113;
constexpr int32_t kVarScrollShown = 118;
constexpr int32_t kVarCheckBoxState = 119;
constexpr int32_t kVarTips = 130;
constexpr int32_t kVarDefaultStyle = 136;

// Page set (the form record): the size rules and the corner object.
constexpr int32_t kFormSizeOption = 75;
constexpr int32_t kFormWidthRule = 76;
constexpr int32_t kFormHeightRule = 78;
constexpr int32_t kFormCornerObject = 80;
constexpr int32_t kFormWidthFixed = 112;  // 113: height fixed

// The drag-and-drop properties of a draggable or droppable object (none
// for an object that is neither): a block (gui/clipboard/drag_drop.h) in a
// handle the record owns at at, with the actions 1024 for a target and the
// form objects' flavour.
void PutObjectDragDrop(TbxHandle record, int32_t at, const EditableObject& object);
