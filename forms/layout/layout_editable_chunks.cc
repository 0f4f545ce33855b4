// The 'FILD' and 'VAR ' chunks (doc/formats/form_layout.md): the editable
// header, the class part, then fields taken one by one while the chunk
// lasts.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "forms/layout/choice_text.h"
#include "forms/layout/default_event_masks.h"
#include "forms/layout/entry_info.h"
#include "forms/layout/layout_chunk_helpers.h"
#include "forms/layout/layout_editable.h"
#include "forms/layout/layout_editor.h"
#include "forms/layout/layout_io.h"
#include "forms/layout/layout_methods.h"
#include "platform/tbx_memory.h"

namespace {

constexpr uint32_t kFieldChunk = TbxFourCC("FILD");
constexpr uint32_t kVariableChunk = TbxFourCC("VAR ");
constexpr uint32_t kEntryInfoChunk = TbxFourCC("SATT");
constexpr uint32_t kDefaultStyleChunk = TbxFourCC("DfSt");
constexpr int32_t kMaskBlockSize = 8;
constexpr int32_t kMaxNameArea = 32;

}  // namespace

// --- Shared pieces ------------------------------------------------------------

int16_t EditableObject::WriteEditableProperties(LayoutWriter& writer) {
  LayoutDrawValues draw = writer.last_draw();
  draw.foreColor = foreColor;
  draw.backColor = backColor;
  if (int16_t err = writer.WriteDraw(draw)) return err;
  LayoutFontValues font{fontId, fontSize, justification, face, styleSheet, lineHeight};
  if (int16_t err = writer.WriteFont(font)) return err;
  if (entryInfo && TbxHandleIsValid(entryInfo)) {
    ChunkOut satt(writer.swap());
    WriteEntryInfo(entryInfo, satt);
    if (int16_t err = writer.Chunk(kEntryInfoChunk, satt)) return err;
  }
  return 0;
}

void EditableObject::WriteEditableHeader(ChunkOut& out) const {
  out.Rect(rect);
  out.U8(entryOption);
  out.U8(lineOption);
  out.I16(headerWord);
  out.I16(tipIdCheck);
  out.I16(methodNumber);
  out.PString(choiceText, 255, true);
}

int16_t EditableObject::ReadEditableHead(LayoutReadState& state, ChunkIn& in) {
  if (state.pendingEntryInfo) {
    SetEntryInfo(state.pendingEntryInfo);
    state.pendingEntryInfo = TbxHandle{};
  }
  const LayoutFontValues& f = state.font;
  fontId = f.fontId;
  fontSize = f.fontSize;
  face = f.face;
  justification = f.justification;
  styleSheet = f.styleSheet;
  if (styleSheet >= 0) {
    int16_t ascent;
    GetLineHeight(&lineHeight, &ascent);
  }
  foreColor = state.draw.foreColor;
  backColor = state.draw.backColor;
  // The bytes at 8 and 9 are two bytes, not a number: read as they stand.
  if (!in.Rect(&rect) || !in.U8(&entryOption) || !in.U8(&lineOption) || !in.I16(&headerWord) ||
      !in.I16(&tipIdCheck) || !in.I16(&methodNumber) || !in.PString(choiceText, 255, true))
    return kLayoutDamaged;
  tipIdHigh = tipIdLow = 0;
  if (justification == 10) justification = 0;
  return 0;
}

void EditableObject::WriteAppearanceAndName(ChunkOut& out) const {
  WriteAppearance(out, *this);
  out.I16(borderStyle);
  WriteName(out, *this);
}

bool EditableObject::ReadAppearanceAndName(ChunkIn& in) {
  if (!ReadAppearancePair(in, this)) {
    appearanceIndex = 0;
    borderStyle = 0;
    return false;
  }
  return ReadName(in, this);
}

uint8_t EditableObject::FocusDragByte() const {
  return uint8_t((focusable ? 1 : 0) | (focusOption ? 2 : 0) | (draggable ? 4 : 0) |
                 (droppable ? 8 : 0));
}

void EditableObject::SetFocusDragByte(uint8_t b) {
  focusable = b & 1;
  focusOption = (b >> 1) & 1;
  draggable = (b >> 2) & 1;
  droppable = (b >> 3) & 1;
}

// The tip reference is kept only when all three of its parts are set.
int32_t EditableObject::StoredTipId() const {
  if (tipIdCheck == 0 || tipIdHigh == 0 || tipIdLow == 0) return 0;
  return int32_t(uint32_t(uint16_t(tipIdHigh)) << 16 | uint16_t(tipIdLow));
}

void EditableObject::SetStoredTipId(int32_t id) {
  tipIdHigh = int16_t(uint32_t(id) >> 16);
  tipIdLow = int16_t(id);
}

void EditableObject::WriteMaskBlock(ChunkOut& out) const {
  out.I32(kMaskBlockSize);
  out.I32(int32_t(eventMask[0]));
  out.I32(int32_t(eventMask[1]));
}

bool EditableObject::ReadMaskBlock(ChunkIn& in, bool* hadMask) {
  int32_t length = 0;
  if (!in.I32(&length)) return false;
  if (length < 0 || !in.Has(length)) return false;
  ChunkIn block(in.Here(), length, in.swap());
  in.Skip(length);
  uint32_t words[2] = {eventMask[0], eventMask[1]};
  if (block.U32(&words[0])) {
    *hadMask = true;
    block.U32(&words[1]);
  }
  eventMask[0] = words[0];
  eventMask[1] = words[1];
  return true;
}

void EditableObject::FinishEditableRead(bool hadMask) {
  if (!hadMask) DefaultEventMask(EventMaskKind(), eventMask);
  if (verticalScrollBar || horizontalScrollBar) transparent = 0;
}

// --- FieldObject --------------------------------------------------------------

int16_t FieldObject::WriteChunk(LayoutWriter& writer) {
  if (lineOption == 0) {
    // Texts and pictures keep their lines as the field's type says.
    const int16_t type = GetDataType();
    lineOption = type == 2 || type == 3 ? 0 : 1;
  }
  if (tableNumber == 0 && writer.formTable > 0) tableNumber = writer.formTable;
  if (int16_t err = WriteEditableProperties(writer)) return err;
  ChunkOut out(writer.swap());
  WriteEditableHeader(out);
  out.I16(fieldNumber);
  out.I16(tableNumber);
  out.U8(0);
  out.U8(fieldFlag);
  WriteAppearanceAndName(out);
  out.I32(int32_t(eventMask[0]));
  out.U8(FocusDragByte());
  out.U8(objectOption);
  out.U8(verticalScrollBar);
  out.I32(StoredTipId());
  out.U8(transparent);
  out.I32(languageId);
  out.U8(horizontalScrollBar);
  out.U8(layer);
  WriteMaskBlock(out);
  out.U8(rowFilter);
  out.U8(hidden);
  out.U8(auxFlag);
  out.U8(extraOption1);
  out.U8(extraOption2);
  out.U8(fieldOption);
  if (int16_t err = writer.Chunk(kFieldChunk, out)) return err;
  writer.AddFont(fontId);
  return 0;
}

int16_t FieldObject::ReadChunk(LayoutReadState& state, ChunkIn& in) {
  if (int16_t err = ReadEditableHead(state, in)) return err;
  uint8_t unused = 0;
  if (!in.I16(&fieldNumber) || !in.I16(&tableNumber) || !in.U8(&unused) || !in.U8(&fieldFlag))
    return kLayoutDamaged;
  bool hadMask = false;
  int32_t tip = 0;
  uint8_t focus = 0;
  if (ReadAppearanceAndName(in) && in.U32(&eventMask[0]) && (hadMask = true) && in.U8(&focus) &&
      (SetFocusDragByte(focus), true) && in.U8(&objectOption) && in.U8(&verticalScrollBar) &&
      in.I32(&tip) && (SetStoredTipId(tip), true) && in.U8(&transparent) && in.I32(&languageId) &&
      in.U8(&horizontalScrollBar) && in.U8(&layer) && ReadMaskBlock(in, &hadMask) &&
      in.U8(&rowFilter) && in.U8(&hidden) && in.U8(&auxFlag) && in.U8(&extraOption1) &&
      in.U8(&extraOption2)) {
    in.U8(&fieldOption);
  }
  // Keep the number of lines under the style sheet's current line height.
  const int16_t recorded = state.font.lineHeight;
  if (styleSheet >= 0 && GetDataType() != 6) {
    int16_t g, ascent;
    GetLineHeight(&g, &ascent);
    const int32_t H = rect.bottom - rect.top;
    if (recorded > 0 && H / recorded <= 2) {
      rect.bottom = int16_t(rect.top + int32_t(std::trunc(double(H / recorded) * g)));
    } else {
      // A height left as it was keeps the line height it was measured in:
      // recording the current one would make the next read take it for
      // fewer lines and shrink the field, at every read and write.
      lineHeight = recorded;
    }
  }
  FinishEditableRead(hadMask);
  if (tableNumber == 0 || (state.tableCount > 0 && tableNumber > state.tableCount)) {
    if (tableNumber != 0) fieldNumber = 1;
    tableNumber = state.formTable;
  }
  return 0;
}

// --- VarObject ----------------------------------------------------------------

int16_t VarObject::WriteChunk(LayoutWriter& writer) {
  if (int16_t err = WriteEditableProperties(writer)) return err;
  ChunkOut out(writer.swap());
  WriteEditableHeader(out);
  const uint8_t length = std::min<uint8_t>(variableName[0], 31);
  const uint8_t area = std::max<uint8_t>(uint8_t(length + 1), 8);
  out.U8(area);
  uint8_t bytes[32] = {0};
  std::memcpy(bytes, variableName, size_t(length) + 1);
  bytes[0] = length;
  out.Bytes(bytes, area);
  out.I32(subKind == 15 ? 0 : subKind);
  out.I32(secondarySubKind);
  out.U8(interprocess);
  out.U8(spareOption2);
  out.U8(displayOption);
  out.U8(spareOption1);
  out.U8(0);
  out.U8(0);
  out.U8(shortcutCharacter);
  out.U8(shortcutKeyCode);
  out.I16(shortcutModifiers);
  WriteAppearanceAndName(out);
  out.I32(int32_t(eventMask[0]));
  out.U8(FocusDragByte());
  out.U8(objectOption);
  out.U8(verticalScrollBar);
  out.I32(StoredTipId());
  out.U8(transparent);
  out.I32(languageId);
  out.U8(option1);
  out.U8(1);  // the list marker
  out.U8(horizontalScrollBar);
  out.U8(layer);
  WriteMaskBlock(out);
  out.U8(rowFilter);
  out.U8(option2);
  out.U8(hidden);
  out.U8(auxFlag);
  out.U8(extraOption1);
  out.U8(extraOption2);
  out.U8(option3);
  out.U8(option4);
  if (int16_t err = writer.Chunk(kVariableChunk, out)) return err;
  writer.AddFont(fontId);
  if (defaultStyle && TbxHandleIsValid(defaultStyle)) {
    ChunkOut style(writer.swap());
    style.Bytes(TbxHandleDeref(defaultStyle), TbxHandleGetSize(defaultStyle));
    if (int16_t err = writer.Chunk(kDefaultStyleChunk, style)) return err;
  }
  return 0;
}

int16_t VarObject::ReadChunk(LayoutReadState& state, ChunkIn& in) {
  if (int16_t err = ReadEditableHead(state, in)) return err;
  uint8_t area = 0;
  if (!in.U8(&area) || !in.Has(area)) return kLayoutDamaged;
  std::memset(variableName, 0, 32);
  if (area <= kMaxNameArea && area > 0) {
    std::memcpy(variableName, in.Here(), area);
    if (variableName[0] > area - 1 || variableName[0] > 31) variableName[0] = 0;
    // A reference in place of a name keeps a 16-bit number at its third byte.
    if (in.swap() && area >= 4 && variableName[0] == 5 &&
        (variableName[1] == 1 || variableName[1] == 7)) {
      std::swap(variableName[2], variableName[3]);
    }
  }
  in.Skip(area);
  int32_t kind = 0;
  uint8_t unused[2];
  if (!in.I32(&kind) || !in.I32(&secondarySubKind) || !in.U8(&interprocess) ||
      !in.U8(&spareOption2) || !in.U8(&displayOption) || !in.U8(&spareOption1) ||
      !in.Bytes(unused, 2) || !in.U8(&shortcutCharacter) || !in.U8(&shortcutKeyCode) ||
      !in.I16(&shortcutModifiers))
    return kLayoutDamaged;
  spareOption1 = spareOption2 = 0;
  SetSubKind(kind);
  bool hadMask = false, hadListMarker = false;
  int32_t tip = 0;
  uint8_t focus = 0, marker = 0;
  if (ReadAppearanceAndName(in) && in.U32(&eventMask[0]) && (hadMask = true) && in.U8(&focus) &&
      (SetFocusDragByte(focus), true) && in.U8(&objectOption) && in.U8(&verticalScrollBar) &&
      in.I32(&tip) && (SetStoredTipId(tip), true) && in.U8(&transparent) && in.I32(&languageId) &&
      in.U8(&option1) && in.U8(&marker) && (hadListMarker = true) && in.U8(&horizontalScrollBar) &&
      in.U8(&layer) && ReadMaskBlock(in, &hadMask) && in.U8(&rowFilter) && in.U8(&option2) &&
      in.U8(&hidden) && in.U8(&auxFlag) && in.U8(&extraOption1) && in.U8(&extraOption2) &&
      in.U8(&option3)) {
    in.U8(&option4);
  }
  if (!hadListMarker && subKind == 23 && borderStyle == 0) borderStyle = 1;
  if (subKind >= 18 && subKind <= 20) NormalizeBevelItems();
  AdaptHeightToStyleSheet(state.font.lineHeight);
  FinishEditableRead(hadMask);
  return 0;
}

// A bevel button keeps its settings in 12 ';'-separated items (7 in older
// forms), missing ones "0".
void VarObject::NormalizeBevelItems() {
  const int items = ChoiceItemCount(choiceText);
  if (items > 1 && items != 12) {
    RebuildChoiceText(choiceText, 12, 12, "0");
  } else if (items <= 1) {
    RebuildChoiceText(choiceText, std::clamp(items, 7, 12), 7, "1");
  }
}

void VarObject::AdaptHeightToStyleSheet(int16_t h) {
  if (styleSheet < 0) return;
  if (h < 0) {
    lineHeight = h;  // as for fields: a height left as it was keeps its measure
    return;
  }
  int16_t g, ascent;
  GetLineHeight(&g, &ascent);
  if (g <= 0) return;
  const int32_t H = rect.bottom - rect.top;
  auto grow = [&](int32_t by) { rect.bottom = int16_t(rect.bottom + by); };
  switch (subKind) {
    case 0:
    case 1: {
      const bool timeFormat = choiceText[0] == 1 && choiceText[1] >= 16 && choiceText[1] <= 24;
      if (!timeFormat && h > 0 && H / h <= 2)
        rect.bottom = int16_t(rect.top + int32_t(std::trunc(double(H / h) * g)));
      else lineHeight = h;
      break;
    }
    case 2:
    case 28:
      if (g > h && H - 2 < g) grow(g - h);
      break;
    case 3:
    case 4:
      if (g < h && H < g) grow(-(h - g));
      break;
    case 5:
      if (g > h && H - 3 < g) grow(g - h);
      break;
    case 26:
      if ((appearanceIndex == 1 || appearanceIndex == 4 || appearanceIndex == 5) && g > h &&
          H - 3 < g)
        grow(g - h);
      break;
    default: break;
  }
}

// The object's chunks, then its method as a 'CCQz' chunk.
int16_t EditableObject::WriteWithMethodCode(LayoutWriter& writer) {
  if (int16_t err = WriteChunk(writer)) return err;
  return WriteLayoutMethod(writer, *this);
}
