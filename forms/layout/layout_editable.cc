// Operations of fields and variable objects that are not about storage.
#include "forms/layout/layout_editable.h"

#include <algorithm>
#include <cstring>

#include "drawing/styles/style_sheets.h"
#include "forms/layout/entry_info.h"
#include "forms/layout/layout_editor.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/string_lists.h"

namespace {

constexpr int16_t kScrollBarWidth = 16;
// Item 67 of list 803: the name a new variable object starts with.
constexpr int16_t kNewVariableList = 803, kNewVariableItem = 67;

void DisposeIfAny(TbxHandle* h) {
  if (*h && TbxHandleIsValid(*h)) TbxHandleDispose(*h);
  *h = TbxHandle{};
}

TbxHandle DuplicateOrNull(TbxHandle h) {
  return h && TbxHandleIsValid(h) ? TbxHandleDuplicate(h) : TbxHandle{};
}

void CopyPString(unsigned char* to, const unsigned char* from, int max) {
  const uint8_t n = uint8_t(std::min<int>(from[0], max));
  to[0] = n;
  std::memmove(to + 1, from + 1, n);
}

}  // namespace

EditableObject::EditableObject(LayoutEditor* o) : LayoutObject(o) {}

EditableObject::~EditableObject() { DisposeIfAny(&entryInfo); }

TbxRect EditableObject::GetBounds() const {
  TbxRect r = rect;
  if (verticalScrollBar) r.right = int16_t(r.right + kScrollBarWidth);
  if (horizontalScrollBar) r.bottom = int16_t(r.bottom + kScrollBarWidth);
  return r;
}

void EditableObject::GetLineHeight(int16_t* height, int16_t* ascent) {
  StyleSheetEntry entry;
  int16_t font = fontId, size = fontSize, style = face;
  if (styleSheet >= 0 && StyleSheetLookup(styleSheet, &entry)) {
    font = entry.font;
    size = entry.size;
    style = entry.face;
  }
  const TbxFontMetrics m = TbxFontMetricsOf(font, size, style);
  *height = int16_t(m.ascent + m.descent + m.leading + 1);
  *ascent = int16_t(m.ascent + m.leading);
}

void EditableObject::CollectFonts(std::vector<int16_t>& fonts) const {
  if (styleSheet < 0 && std::find(fonts.begin(), fonts.end(), fontId) == fonts.end())
    fonts.push_back(fontId);
}

void EditableObject::GetPattern(uint8_t* pattern, uint8_t* flag) const {
  std::memset(pattern, 0, 8);
  *flag = transparent ? 0 : 1;
}
void EditableObject::SetPattern(const uint8_t*, uint8_t flag) { transparent = flag ? 0 : 1; }
void EditableObject::SetFontStyle(int16_t bits, int16_t mask) {
  face = int16_t((face & ~mask) | (bits & mask));
}
void EditableObject::SetFont(int16_t id) {
  fontId = id;
  styleSheet = -1;
}
void EditableObject::SetFontSize(int16_t size) {
  fontSize = size;
  styleSheet = -1;
}
void EditableObject::SetJustification(int16_t j) { justification = j; }
void EditableObject::SetStyleSheet(int16_t id) {
  int16_t ascent;
  if (styleSheet < 0) GetLineHeight(&lineHeight, &ascent);
  styleSheet = id;
}

void EditableObject::Scale(int16_t percent, bool scalePictures) {
  LayoutObject::Scale(percent, scalePictures);
  if (styleSheet < 0) fontSize = int16_t(int32_t(fontSize) * percent / 100);
}

TbxHandle EditableObject::AttachEntryInfo() {
  if (!entryInfo || !TbxHandleIsValid(entryInfo)) entryInfo = NewEntryInfo();
  return entryInfo;
}

void EditableObject::SetEntryInfo(TbxHandle handle) {
  if (handle == entryInfo) return;
  DisposeIfAny(&entryInfo);
  entryInfo = handle;
}

void EditableObject::SetEntryFilter(const unsigned char* pstring) {
  if (const TbxHandle info = AttachEntryInfo()) EntrySetFilter(info, pstring);
}
void EditableObject::SetChoiceList(int16_t id) {
  if (const TbxHandle info = AttachEntryInfo()) {
    EntryPut16(info, kEntryChoiceList, id);
    EntryPut8(info, kEntryHasList, id != -1 ? 1 : 0);
  }
}
void EditableObject::SetSecondListId(int16_t id) {
  if (const TbxHandle info = AttachEntryInfo()) EntryPut16(info, kEntrySecondList, id);
}
void EditableObject::SetThirdListId(int16_t id) {
  if (const TbxHandle info = AttachEntryInfo()) EntryPut16(info, kEntryThirdList, id);
}
void EditableObject::GetEntryFilter(unsigned char out[256]) const {
  EntryGetFilter(entryInfo, out);
}
int16_t EditableObject::GetChoiceListId() const {
  return entryInfo ? EntryGet16(entryInfo, kEntryChoiceList) : int16_t(-1);
}
int16_t EditableObject::GetSecondListId() const {
  return entryInfo ? EntryGet16(entryInfo, kEntrySecondList) : int16_t(-1);
}
int16_t EditableObject::GetThirdListId() const {
  return entryInfo ? EntryGet16(entryInfo, kEntryThirdList) : int16_t(-1);
}

void EditableObject::CopyEditableTo(EditableObject* c) const {
  CopyBaseTo(c);
  c->fontId = fontId;
  c->face = face;
  c->fontSize = fontSize;
  c->justification = justification;
  c->styleSheet = styleSheet;
  c->lineHeight = lineHeight;
  c->entryOption = entryOption;
  c->focusable = focusable;
  c->focusOption = focusOption;
  c->draggable = draggable;
  c->droppable = droppable;
  c->verticalScrollBar = verticalScrollBar;
  c->lineOption = lineOption;
  c->horizontalScrollBar = horizontalScrollBar;
  c->extraOption1 = extraOption1;
  c->extraOption2 = extraOption2;
  c->methodNumber = methodNumber;
  c->headerWord = headerWord;
  c->tipIdCheck = tipIdCheck;
  c->tipIdHigh = tipIdHigh;
  c->tipIdLow = tipIdLow;
  c->entryInfo = DuplicateOrNull(entryInfo);
  c->eventMask[0] = eventMask[0];
  c->eventMask[1] = eventMask[1];
  std::memcpy(c->choiceText, choiceText, sizeof choiceText);
  c->languageId = languageId;
  c->transparent = transparent;
}

// --- FieldObject --------------------------------------------------------------

LayoutObject* FieldObject::Clone() const {
  auto* c = new FieldObject();
  CopyEditableTo(c);
  c->fieldNumber = fieldNumber;
  c->tableNumber = tableNumber;
  c->fieldFlag = fieldFlag;
  c->fieldOption = fieldOption;
  return FinishClone(c);
}

// Older forms had no focus settings: every field took the focus.
void FieldObject::AfterRead(int16_t version) {
  if (version <= 0) {
    focusable = 1;
    focusOption = 1;
  }
  if (version < 3) focusOption = focusable;
}

// --- VarObject ----------------------------------------------------------------

VarObject::VarObject(LayoutEditor* o) : EditableObject(o) {
  if (!o) return;
  unsigned char base[256];
  GetIndString(base, kNewVariableList, kNewVariableItem);
  if (base[0] == 0) {
    base[0] = 8;
    std::memcpy(base + 1, "Variable", 8);
  }
  char number[12];
  const int n = std::snprintf(number, sizeof number, "%d", o->nextVariableNumber++);
  const int keep = std::min<int>(base[0], 31 - n);
  variableName[0] = uint8_t(keep + n);
  std::memcpy(variableName + 1, base + 1, size_t(keep));
  std::memcpy(variableName + 1 + keep, number, size_t(n));
}

VarObject::~VarObject() { DisposeIfAny(&defaultStyle); }

int16_t VarObject::GetToolKind() const {
  switch (subKind) {
    case 0:
    case 1: return 13;
    case 2:
    case 28: return 14;
    case 3: return 22;
    case 4: return 20;
    case 5:
    case 21:
    case 26: return 28;
    case 6: return 25;
    case 7: return 16;
    case 8: return 17;
    case 9: return 24;
    case 10: return 35;
    case 11: return 100;
    case 12: return 33;
    case 13: return 34;
    case 14: return 32;
    case 16: return 31;
    case 17: return 29;
    case 18: return 15;
    case 19: return 21;
    case 20: return 23;
    case 22: return 19;
    case 23: return 26;
    case 24: return 30;
    case 25: return 27;
    case 27: return 18;
    case 29: return 36;
    case 30: return 38;
    default: return 0;
  }
}

LayoutObject* VarObject::Clone() const {
  auto* c = new VarObject();
  CopyEditableTo(c);
  std::memcpy(c->variableName, variableName, 32);
  c->subKind = subKind;
  c->secondarySubKind = secondarySubKind;
  c->shortcutCharacter = shortcutCharacter;
  c->shortcutKeyCode = shortcutKeyCode;
  c->shortcutModifiers = shortcutModifiers;
  c->spareOption1 = spareOption1;
  c->displayOption = displayOption;
  c->spareOption2 = spareOption2;
  c->interprocess = interprocess;
  c->option2 = option2;
  c->defaultStyle = DuplicateOrNull(defaultStyle);
  c->option1 = option1;
  c->option3 = option3;
  c->option4 = option4;
  return FinishClone(c);
}

void VarObject::GetVariableName(unsigned char out[32]) const {
  if (!interprocess) {
    CopyPString(out, variableName, 31);
    return;
  }
  const uint8_t n = uint8_t(std::min<int>(variableName[0], 30));
  out[0] = uint8_t(n + 1);
  out[1] = kInterprocessPrefix;
  std::memcpy(out + 2, variableName + 1, n);
}

void VarObject::SetVariableName(const unsigned char* pstring) {
  unsigned char s[256];
  CopyPString(s, pstring, 255);
  interprocess = 0;
  if (s[0] > 0 && s[1] == kInterprocessPrefix) {
    interprocess = 1;
    std::memmove(s + 1, s + 2, s[0] - 1u);
    s[0] = uint8_t(s[0] - 1);
  }
  std::memset(variableName, 0, 32);
  CopyPString(variableName, s, 31);
  if (owner) owner->CountChange();
}

// Older forms: before version 3 the focus option followed the focusable
// byte, and only entry-like objects of databases' forms took the focus.
void VarObject::AfterRead(int16_t version) {
  if (version <= 0) focusable = 1;
  if (version > 2) return;
  focusOption = focusable;
  if (owner && owner->ownForms) return;
  switch (subKind) {
    case 0:
    case 1:
    case 11:
    case 21:
    case 23:
    case 25:
    case 26: break;
    default: focusable = 0;
  }
}
