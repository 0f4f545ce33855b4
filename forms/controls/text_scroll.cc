#include "forms/controls/text_scroll.h"

#include <algorithm>

#include "drawing/painters/vpainter.h"
#include "forms/context/form_context.h"
#include "forms/context/form_window.h"
#include "forms/controls/form_control.h"
#include "forms/layout/entry_info.h"
#include "forms/records/form_records.h"
#include "language/forms/object_records.h"
#include "language/values/value_cell.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_text_edit.h"

namespace {

constexpr int16_t kScrollBarProc = 16;
enum : int16_t {
  kPartUp = 20,
  kPartDown = 21,
  kPartPageUp = 22,
  kPartPageDown = 23,
  kPartThumb = 129,
};

bool IsField(VFormObject_Control* c) { return c->type() == kFormObjField; }

// Fields and the text areas (sub-kinds 0 and 1): other variables keep
// other things in the same record fields (a scrollable area its own bar).
bool IsTextAreaKind(VFormObject_Control* c) {
  return IsField(c) || (c->type() == kFormObjVariable && c->SubKind() <= kVarKindNonEnterable);
}

int32_t BarField(VFormObject_Control* c) {
  return IsField(c) ? kFieldTextScrollBar : kVarTextScrollBar;
}
int32_t OffsetField(VFormObject_Control* c) {
  return IsField(c) ? kFieldTextScrollOffset : kVarTextScrollOffset;
}

void ObjectFont(VFormObject_Control* c, int16_t* font, int16_t* size, int16_t* style) {
  const TbxHandle rec = c->record();
  *font = ObjGet16(rec, IsField(c) ? kFieldFontNumber : kVarFontNumber);
  *size = ObjGet16(rec, IsField(c) ? kFieldFontSize : kVarFontSize);
  if (*size <= 0) *size = 12;
  *style = ObjGet8(rec, IsField(c) ? kFieldStyle : kVarStyle);
}

void SetOffset(VFormObject_Control* c, int32_t pixels) {
  ObjPut16(c->record(), OffsetField(c), int16_t(std::clamp<int32_t>(pixels, 0, INT16_MAX)));
}

// The object's first line moved to line: the offset stored, the bar's
// value following, the object drawn again.
void ScrollTextAreaTo(VFormObject_Control* c, int32_t line, const TextScrollInfo& info) {
  SetOffset(c, line * info.lineHeight);
  if (const TbxControl bar = TextScrollBarOf(c)) TbxControlSetValue(bar, int16_t(line));
  c->InvalidateIfShown(true);
  c->context()->Root()->RedrawRoot();
}

VFormObject_Control* ControlOfBar(TbxControl bar) {
  const TbxHandle record{uint32_t(TbxControlGetRefCon(bar))};
  return dynamic_cast<VFormObject_Control*>(FormObjectOfRecord(record));
}

}  // namespace

int32_t TextLineCount(const std::string& text, const TbxRect& r, int16_t font, int16_t size,
                      int16_t style) {
  if (text.empty() || r.right <= r.left) return 0;
  const FontSaver saved;
  TbxTextFont(font);
  TbxTextSize(size);
  TbxTextFace(style);
  const TbxTextEdit edit = TbxTextEditNewPlain(r, r);
  if (edit == 0) return 0;
  TbxTextEditSetText(edit, text.data(), int32_t(text.size()));
  const int32_t lines = TbxTextEditLineCount(edit);
  TbxTextEditDispose(edit);
  return lines;
}

bool WantsTextScrollBar(VFormObject_Control* c) {
  if (!c || !c->record()) return false;
  if (!IsTextAreaKind(c)) return false;
  const bool field = IsField(c);
  const TbxHandle info = ObjGetHandle(c->record(), field ? kFieldEntryInfo : kVarEntryInfo);
  if (!info || !TbxHandleIsValid(info) || EntryGet8(info, kEntryVerticalMarker) == 0) return false;
  if (c->IsInDetailBand(false)) return false;
  const uint8_t type = c->GetValueType();
  return type == kValText || type == kValString;
}

TbxControl TextScrollBarOf(VFormObject_Control* c) {
  if (!c || !c->record() || !IsTextAreaKind(c)) return TbxControl(0);
  return TbxControl(ObjGet32(c->record(), BarField(c)));
}

int32_t TextScrollOffset(VFormObject_Control* c) {
  if (!c || !c->record() || !IsTextAreaKind(c)) return 0;
  return std::max<int32_t>(0, ObjGet16(c->record(), OffsetField(c)));
}

bool TextAreaScrollInfo(VFormObject_Control* c, TextScrollInfo* out) {
  if (!WantsTextScrollBar(c)) return false;
  TbxRect r;
  c->GetDisplayRect(&r);
  r.right = int16_t(std::max<int32_t>(r.left, r.right - kTextScrollBarWidth));
  int16_t font = 0, size = 12, style = 0;
  ObjectFont(c, &font, &size, &style);
  const TbxFontMetrics m = TbxFontMetricsOf(font, size, style);
  std::string text;
  int16_t alignment = 0;
  c->GetValueAsDisplayText(&text, &alignment, true);
  *out = TextScrollInfo{};
  out->rect = r;
  out->lineHeight = int16_t(std::max(1, m.ascent + m.descent + m.leading + 1));
  out->pageLines = std::max(1, (r.bottom - r.top) / out->lineHeight);
  const int32_t lines = TextLineCount(text, r, font, size, style);
  out->maxFirstLine = lines > 0 ? std::max(0, lines - out->pageLines + 1) : 0;
  return true;
}

void CreateTextScrollBar(VFormObject_Control* c) {
  if (TextScrollBarOf(c) != 0 || !c->context() || !c->context()->window()) return;
  TextScrollInfo info;
  if (!TextAreaScrollInfo(c, &info)) return;
  TbxRect r;
  c->GetDisplayRect(&r);
  const TbxRect bar{r.top, int16_t(r.right - kTextScrollBarWidth), r.bottom, r.right};
  const int32_t line = std::min(TextScrollOffset(c) / info.lineHeight, info.maxFirstLine);
  SetOffset(c, line * info.lineHeight);
  const TbxControl control =
      TbxControlNew(c->context()->window()->GetPort(), bar, nullptr, !c->IsHidden(), int16_t(line),
                    0, int16_t(std::min<int32_t>(info.maxFirstLine, INT16_MAX)), kScrollBarProc,
                    int32_t(c->record().id));
  if (control == 0) return;
  TbxControlSetAction(control, TextScrollAction);
  ObjPut32(c->record(), BarField(c), int32_t(control));
}

void DisposeTextScrollBar(VFormObject_Control* c) {
  if (const TbxControl bar = TextScrollBarOf(c)) {
    TbxControlDispose(bar);
    ObjPut32(c->record(), BarField(c), 0);
  }
}

int32_t TextScrollLine(int16_t part, int32_t line, int32_t thumbValue, const TextScrollInfo& info) {
  const int32_t page = std::max(info.pageLines, 1);
  switch (part) {
    case kPartUp: return std::max(line - 1, 0);
    case kPartDown: return std::min(line + 1, info.maxFirstLine);
    case kPartPageUp: return std::clamp(line - page, 0, std::max(info.maxFirstLine, 0));
    case kPartPageDown: return std::clamp(line + page, 0, std::max(info.maxFirstLine, 0));
    case kPartThumb: return std::clamp(thumbValue, 0, std::max(info.maxFirstLine, 0));
    default: return -1;
  }
}

void TextScrollAction(TbxControl bar, int16_t part) {
  VFormObject_Control* c = ControlOfBar(bar);
  TextScrollInfo info;
  if (!c || !TextAreaScrollInfo(c, &info)) return;
  const int32_t line = TextScrollOffset(c) / info.lineHeight;
  const int32_t next = TextScrollLine(part, line, TbxControlGetValue(bar), info);
  if (next < 0 || next == line) return;
  ScrollTextAreaTo(c, next, info);
}

bool ClickTextScrollBar(VFormObject_Control* c, TbxPoint where) {
  const TbxControl bar = TextScrollBarOf(c);
  if (!bar) return false;
  const int16_t part = TbxControlTestPart(bar, where);
  if (part == 0) return false;
  TbxControlTrack(bar, where, TextScrollAction);
  if (part == kPartThumb) TextScrollAction(bar, kPartThumb);
  return true;
}

void AdjustTextScrollBar(VFormObject_Control* c, int32_t lines) {
  TextScrollInfo info;
  if (lines == 0 || !TextAreaScrollInfo(c, &info)) return;
  const int32_t line = TextScrollOffset(c) / info.lineHeight;
  const int32_t next = std::clamp(line - lines, 0, std::max(info.maxFirstLine, 0));
  if (next != line) ScrollTextAreaTo(c, next, info);
}

TbxRect ScrolledTextRect(VFormObject_Control* c, const TbxRect& r, TbxRect* clip) {
  *clip = r;
  if (!TextScrollBarOf(c)) return r;
  clip->right = int16_t(std::max<int32_t>(r.left, r.right - kTextScrollBarWidth));
  TbxRect text = *clip;
  text.top = int16_t(text.top - TextScrollOffset(c));
  return text;
}
