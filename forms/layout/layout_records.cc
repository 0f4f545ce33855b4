// MakeObjectRecord: each layout object makes the runtime object record of
// its class.  The offsets the runtime reads are those of
// forms/records/form_records.h; the further bytes this converter writes are
// named in layout_records.h.
#include "forms/layout/layout_records.h"

#include <algorithm>
#include <cstring>

#include "forms/layout/entry_info.h"
#include "forms/layout/layout_editable.h"
#include "drawing/styles/style_sheets.h"
#include "forms/layout/layout_editor.h"
#include "forms/records/form_records.h"
#include "gui/clipboard/drag_drop.h"
#include "language/interpreter/text_references.h"
#include "platform/tbx_memory.h"

namespace {

constexpr uint32_t kNoBorderMarker = 0x01020304;
constexpr int32_t kFieldFormatRoom = 140;
constexpr int32_t kVarFormatRoom = 212;
constexpr int16_t kOwnFormsAppearance = 6;

TbxHandle Duplicate(TbxHandle h) {
  return h && TbxHandleIsValid(h) ? TbxHandleDuplicate(h) : TbxHandle{};
}

void PutRect(TbxHandle r, int32_t at, const TbxRect& rect) {
  ObjPut16(r, at, rect.top);
  ObjPut16(r, at + 2, rect.left);
  ObjPut16(r, at + 4, rect.bottom);
  ObjPut16(r, at + 6, rect.right);
}

void Put8(TbxHandle r, int32_t at, uint8_t v) { ObjPutBytes(r, at, &v, 1); }

void PutCommon(TbxHandle r, const LayoutObject& o) {
  PutRect(r, kObjRect, o.rect);
  unsigned char name[32] = {0};
  o.GetName(name);
  ObjPutBytes(r, kObjName, name, 32);
  Put8(r, kObjOption, o.objectOption);
  Put8(r, kObjRowFilter, o.rowFilter);
  const uint8_t flags = ObjGet8(r, kObjFlags);
  Put8(r, kObjFlags, uint8_t(o.hidden ? flags | kObjFlagHidden : flags & ~kObjFlagHidden));
}

// The appearance index in the handler slot, with the border style; both 0
// for an object that sets neither.
void PutAppearancePair(TbxHandle r, const LayoutObject& o, int32_t handlerAt, int32_t borderAt) {
  const bool set = o.borderStyle != 0 || o.appearanceIndex != 0;
  ObjPut32(r, handlerAt, set ? o.appearanceIndex : 0);
  ObjPut32(r, borderAt, set ? o.borderStyle : 0);
}

TbxRect Normalized(TbxRect r) {
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  if (r.left > r.right) std::swap(r.left, r.right);
  return r;
}

// A choice text that names a string list item (":list,item") is replaced
// by the item; at most 39 characters of the reference are read.
void ExpandedChoice(const unsigned char* text, unsigned char out[256]) {
  std::memcpy(out, text, size_t(text[0]) + 1);
  if (out[0] < 2 || out[1] != ':') return;
  out[0] = std::min<uint8_t>(out[0], 39);
  if (!ExpandStringListReference(out)) std::memcpy(out, text, size_t(text[0]) + 1);
}

void PutFont(TbxHandle r, int16_t fontId, int16_t size, int16_t face, int16_t styleSheet,
             int32_t fontAt, int32_t sizeAt, int32_t faceAt) {
  StyleSheetEntry entry;
  if (styleSheet >= 0 && StyleSheetLookup(styleSheet, &entry)) {
    fontId = entry.font;
    size = entry.size;
    face = int16_t(face | entry.face);
  }
  ObjPut16(r, fontAt, fontId);
  ObjPut16(r, sizeAt, size);
  Put8(r, faceAt, uint8_t(face));
}

}  // namespace

// --- Shapes -------------------------------------------------------------------

TbxHandle DrawingObject::MakeObjectRecord() {
  const TbxHandle r = NewObjectRecord(GetObjectType(), kShapeRecordSize);
  if (!r) return r;
  PutCommon(r, *this);
  PutRect(r, kObjRect, Normalized(rect));
  ObjPut16(r, kShapePenWidth, penWidth);
  ObjPut16(r, kShapePenHeight, penHeight);
  Put8(r, kShapeFilled, filled);
  Put8(r, kShapeHairline, hairline);
  ObjPutBytes(r, kShapeFillPattern, fillPattern, 8);
  if (hasBorder) {
    ObjPutBytes(r, kShapeBorderPattern, borderPattern, 8);
  } else {
    ObjPut32(r, kShapeBorderPattern, int32_t(kNoBorderMarker));
  }
  ObjPut32(r, kShapeForeColor, foreColor);
  ObjPut32(r, kShapeBackColor, backColor);
  PutAppearancePair(r, *this, kShapeHandler, kShapeBorder);
  return r;
}

// A line keeps its direction in the fill byte; a line of no width or
// height is widened by the pen so that it shows.
TbxHandle LineObject::MakeObjectRecord() {
  const TbxHandle r = DrawingObject::MakeObjectRecord();
  if (!r) return r;
  const bool leftward = rect.right < rect.left, upward = rect.bottom < rect.top;
  Put8(r, kShapeFilled, leftward != upward ? 1 : 0);
  TbxRect n = Normalized(rect);
  if (borderStyle == 0) {
    if (n.right == n.left) {
      n.right = int16_t(n.right + penWidth);
    } else if (n.bottom == n.top) {
      n.bottom = int16_t(n.bottom + penHeight);
    }
  }
  PutRect(r, kObjRect, n);
  return r;
}

TbxHandle MatrixObject::MakeObjectRecord() {
  const TbxHandle r = NewObjectRecord(19, kMatrixRecordSize);
  if (!r) return r;
  PutCommon(r, *this);
  PutRect(r, kObjRect, Normalized(rect));
  ObjPut16(r, kShapePenWidth, penWidth);
  ObjPut16(r, kShapePenHeight, penHeight);
  Put8(r, kShapeFilled, filled);
  Put8(r, kShapeHairline, hairline);
  ObjPutBytes(r, kShapeFillPattern, fillPattern, 8);
  if (hasBorder) {
    ObjPutBytes(r, kShapeBorderPattern, borderPattern, 8);
  } else {
    ObjPut32(r, kShapeBorderPattern, int32_t(kNoBorderMarker));
  }
  ObjPut32(r, kMatrixForeColor, foreColor);
  ObjPut32(r, kMatrixForeColor + 4, backColor);
  ObjPut16(r, kMatrixRows, rowCount);
  ObjPut16(r, kMatrixColumns, columnCount);
  PutAppearancePair(r, *this, kMatrixHandler, kMatrixBorder);
  return r;
}

// --- Pictures -----------------------------------------------------------------

// The picture moves into the record: the layout object no longer owns it.
TbxHandle ImageObject::MakeObjectRecord() {
  const TbxHandle r = NewObjectRecord(10, kPictureRecordSize);
  if (!r) return r;
  PutCommon(r, *this);
  ObjPutHandle(r, kPictureData, picture);
  picture = TbxHandle{};
  Put8(r, kPictureTransparent, transparent);
  Put8(r, kPictureFormat, pictureFormat);
  Put8(r, kPictureOption, pictureOption);
  return r;
}

// The record names the library picture; the picture itself is only taken
// while the record is made (the live object draws it from the library).
TbxHandle LibraryImageObject::MakeObjectRecord() {
  AcquirePicture();
  const TbxHandle r = NewObjectRecord(kFormObjLibraryPicture, kPictureRecordSize);
  ReleasePicture();
  if (!r) return r;
  PutCommon(r, *this);
  Put8(r, kPictureTransparent, transparent);
  Put8(r, kPictureFormat, pictureFormat);
  Put8(r, kPictureOption, pictureOption);
  ObjPut16(r, kLibraryPictureId, libraryPictureId);
  ObjPutBytes(r, kLibraryPictureName, libraryPictureName, 32);
  return r;
}

// --- Groups, texts, subforms --------------------------------------------------

TbxHandle GroupObject::MakeObjectRecord() {
  const TbxHandle r = NewObjectRecord(18, kGroupRecordSize);
  if (!r) return r;
  PutCommon(r, *this);
  ObjPut32(r, kGroupMembers, 0);
  PutAppearancePair(r, *this, kGroupHandler, kGroupBorder);
  return r;
}

TbxHandle TextObject::MakeObjectRecord() {
  const TbxHandle r = NewObjectRecord(GetObjectType(), kTextRecordSize);
  if (!r) return r;
  PutCommon(r, *this);
  ObjPutBytes(r, kTextFillPattern, fillPattern, 8);
  PutFont(r, fontId, fontSize, face, styleSheet, kTextFontNumber, kTextFontSize, kTextStyle);
  ObjPut16(r, kTextJustification, justification);
  Put8(r, kTextOpaque, filled);
  ObjPut32(r, kTextForeColor, foreColor);
  ObjPut32(r, kTextBackColor, backColor);
  TbxHandle moved = text;
  text = TbxHandle{};
  const int32_t length = moved ? TbxHandleGetSize(moved) : 0;
  if (moved && length > 1 && static_cast<const uint8_t*>(TbxHandleDeref(moved))[0] == ':') {
    unsigned char s[256];
    s[0] = uint8_t(std::min<int32_t>(length, 255));
    std::memcpy(s + 1, TbxHandleDeref(moved), s[0]);
    if (ExpandStringListReference(s)) {
      TbxHandleSetSize(moved, s[0]);
      if (TbxMemoryError() == 0) std::memcpy(TbxHandleDeref(moved), s + 1, s[0]);
    }
  }
  ObjPutHandle(r, kTextHandle, moved);
  PutAppearancePair(r, *this, kTextHandler, kTextBorder);
  return r;
}

TbxHandle GroupBoxObj::MakeObjectRecord() { return TextObject::MakeObjectRecord(); }

TbxHandle SubFormObject::MakeObjectRecord() {
  const TbxHandle r = NewObjectRecord(11, kSubformRecordSize);
  if (!r) return r;
  PutCommon(r, *this);
  ObjPut16(r, kSubformFlags, subformFlags);
  ObjPut16(r, kSubformField, subformSource);
  Put8(r, kSubformScroll, scrollOption);
  Put8(r, kSubformBorderOption, borderOption);
  ObjPut32(r, kSubformSelection, selectionMode);
  ObjPutBytes(r, kSubformFormName, listFormName, 32);
  ObjPutBytes(r, kSubformDetailName, detailFormName, 32);
  PutAppearancePair(r, *this, kSubformHandler, kSubformBorder);
  return r;
}

// --- Fields and variables -----------------------------------------------------

namespace {

// A list-row region: a transparent object without scroll bars.
uint8_t ListRowRegion(const EditableObject& o) {
  return o.transparent && !o.verticalScrollBar && !o.horizontalScrollBar ? 1 : 0;
}

void PutFormat(TbxHandle r, const unsigned char* format, int32_t at, int32_t room) {
  TbxHandleSetSize(r, std::max(TbxHandleGetSize(r), format[0] + room));
  ObjPutBytes(r, at, format, format[0] + 1);
}

void PutTips(TbxHandle r, int32_t at, const EditableObject& o) {
  ObjPut16(r, at, o.tipIdCheck);
  ObjPut16(r, at + 2, o.tipIdHigh);
  ObjPut16(r, at + 4, o.tipIdLow);
}

}  // namespace

void PutObjectDragDrop(TbxHandle r, int32_t at, const EditableObject& o) {
  if (!o.draggable && !o.droppable) return;
  VDragDropProperties properties;
  if (o.droppable) properties.AddActions(1024);
  properties.AddFlavor(o.draggable, o.droppable, u"__OBJECTQz__");
  const TbxHandle h = TbxHandleNew(properties.GetBlockSize());
  if (!h) return;
  std::memcpy(TbxHandleDeref(h), properties.GetBlock(), size_t(properties.GetBlockSize()));
  ObjPutHandle(r, at, h);
}

TbxHandle FieldObject::MakeObjectRecord() {
  const TbxHandle r = NewObjectRecord(1, kFieldRecordSize);
  if (!r) return r;
  unsigned char format[256];
  const bool inTable = owner == nullptr || owner->tableCount == 0 || fieldNumber > 0;
  if (inTable) ExpandedChoice(choiceText, format);
  else std::memcpy(format, choiceText, size_t(choiceText[0]) + 1);
  TbxHandleSetSize(r, format[0] + kFieldFormatRoom);
  PutCommon(r, *this);
  PutFont(r, fontId, fontSize, face, styleSheet, kFieldFontNumber, kFieldFontSize, kFieldStyle);
  Put8(r, kFieldJustification, uint8_t(justification));
  Put8(r, kFieldEntryOption, entryOption);
  Put8(r, kFieldLineOption, lineOption);
  ObjPut16(r, kFieldNumber, fieldNumber);
  Put8(r, kFieldTable, uint8_t(tableNumber));
  ObjPut32(r, kFieldForeColor, foreColor);
  Put8(r, kFieldListRow, ListRowRegion(*this));
  ObjPut32(r, kFieldLanguage, languageId);
  ObjPut32(r, kFieldBackColor, transparent ? -2 : backColor);
  ObjPut16(r, kFieldMethod, methodNumber);
  ObjPutHandle(r, kFieldEntryInfo, Duplicate(entryInfo));
  PutTips(r, kFieldTips, *this);
  ObjPut32(r, kFieldEventMask, int32_t(eventMask[0]));
  ObjPut32(r, kFieldEventMask + 4, int32_t(eventMask[1]));
  Put8(r, kFieldFocusable, focusable);
  Put8(r, kFieldTabFocus, focusOption);
  Put8(r, kFieldTransparent, transparent);
  Put8(r, kFieldExtra1, extraOption1);
  Put8(r, kFieldExtra2, extraOption2);
  Put8(r, kFieldOptionByte, fieldOption);
  PutObjectDragDrop(r, kFieldDragDrop, *this);
  PutFormat(r, format, kFieldFormat, kFieldFormatRoom);
  PutAppearancePair(r, *this, kFieldHandler, kFieldBorder);
  return r;
}

TbxHandle VarObject::MakeObjectRecord() {
  const TbxHandle r = NewVariableObjectRecord();
  if (!r) return r;
  unsigned char format[256];
  if (subKind >= 18 && subKind <= 20) std::memcpy(format, choiceText, size_t(choiceText[0]) + 1);
  else ExpandedChoice(choiceText, format);
  PutCommon(r, *this);
  unsigned char var[32] = {0};
  std::memcpy(var, variableName, 32);
  ObjPutBytes(r, kVarName, var, 32);
  PutFont(r, fontId, fontSize, face, styleSheet, kVarFontNumber, kVarFontSize, kVarStyle);
  Put8(r, kVarJustification, uint8_t(justification));
  Put8(r, kVarEntryOption, entryOption);
  Put8(r, kVarListRow, ListRowRegion(*this));
  ObjPut32(r, kVarLanguage, languageId);
  ObjPut32(r, kVarForeColor, foreColor);
  const bool plain = subKind == 0 || subKind == 1;
  ObjPut32(r, kVarBackColor, transparent && plain ? -2 : backColor);
  Put8(r, kVarSubKind, uint8_t(subKind));
  Put8(r, kVarAction, uint8_t(secondarySubKind));
  ObjPut16(r, kVarMethod, methodNumber);
  Put8(r, kVarLineFlag, plain ? lineOption : 1);
  Put8(r, kVarShortcutChar, shortcutCharacter);
  Put8(r, kVarShortcutKey, shortcutKeyCode);
  ObjPut16(r, kVarShortcutModifiers, shortcutModifiers);
  ObjPutHandle(r, kVarDefaultStyle, Duplicate(defaultStyle));
  Put8(r, kVarSpareOption, spareOption1);
  const bool display = subKind == 29 || (subKind == 7 && secondarySubKind == 16);
  Put8(r, kVarDisplayOption, display ? displayOption : 0);
  Put8(r, kVarScope, interprocess);
  const bool scrolls = subKind == 6 || subKind == 23;
  Put8(r, kVarScrollShown, scrolls ? 1 : verticalScrollBar);
  PutTips(r, kVarTips, *this);
  ObjPut32(r, kVarEventMask, int32_t(eventMask[0]));
  ObjPut32(r, kVarEventMask + 4, int32_t(eventMask[1]));
  Put8(r, kVarTransparent, transparent);
  PutFormat(r, format, kVarFormat, kVarFormatRoom);
  int16_t appearance = appearanceIndex;
  if (owner && owner->ownForms && appearance == -1) appearance = kOwnFormsAppearance;
  const bool set = borderStyle != 0 || appearance != 0;
  ObjPut32(r, kVarHandler, set ? appearance : 0);
  ObjPut32(r, kVarBorder, set ? borderStyle : 0);
  PutVariableFocus(r);
  PutObjectDragDrop(r, kVarDragDrop, *this);
  // The entry information record goes in last: the scroll bars may have
  // asked for one.
  ObjPutHandle(r, kVarEntryInfo, Duplicate(entryInfo));
  return r;
}

// Which kinds take the focus, and how, in the running form.
void VarObject::PutVariableFocus(TbxHandle r) {
  uint8_t canFocus = focusable, entryFocus = 0;
  switch (subKind) {
    case 4: Put8(r, kVarCheckBoxState, option2); break;
    case 21:
    case 23: entryFocus = focusable; break;
    case 25: canFocus = entryFocus = 1; break;
    case 26: {
      const int32_t a = appearanceIndex;
      const bool textInput = !(a == 1 || a == 4 || a == 5);
      entryFocus = textInput ? focusable : 0;
      if (!textInput) canFocus = 0;
      break;
    }
    default: break;
  }
  switch (secondarySubKind) {
    case 12:
    case 13:
    case 14:
    case 28:
    case 29:
    case 30:
    case 33: canFocus = 0; break;
    default: break;
  }
  Put8(r, kVarFocusable, canFocus);
  Put8(r, kVarTabFocus, focusOption);
  Put8(r, kVarEntryFocus, entryFocus);
  if (verticalScrollBar || horizontalScrollBar) {
    if (const TbxHandle info = AttachEntryInfo()) {
      if (verticalScrollBar) EntryPut8(info, kEntryVerticalMarker, 1);
      if (horizontalScrollBar) EntryPut8(info, kEntryHorizontalMarker, 1);
    }
  }
}
