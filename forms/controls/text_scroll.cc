#include "forms/controls/text_scroll.h"

#include <algorithm>

#include "drawing/painters/vpainter.h"
#include "forms/context/form_context.h"
#include "forms/context/form_window.h"
#include "forms/controls/form_control.h"
#include "forms/entry/filtered_text_edit.h"
#include "forms/entry/saisierec.h"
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

// The entered object's edit: the text shown while it is the current
// object.
NativeTextEdit* LiveEdit(VFormObject_Control* c) {
  if (!c->IsCurrent() || !c->entry_edit()) return nullptr;
  return c->entry_edit()->GetNativeEdit();
}

int16_t LiveLineHeight(NativeTextEdit* edit) {
  int32_t height = 0;
  edit->PointFromChar(0, &height);
  return int16_t(std::clamp<int32_t>(height, 1, INT16_MAX));
}

// The text measured as the area draws it outside entry: in the object's
// font, laid out in its rectangle less the bar.
bool MeasuredScrollInfo(VFormObject_Control* c, TextScrollInfo* out) {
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

int16_t BarBound(int32_t value) { return int16_t(std::clamp<int32_t>(value, 0, INT16_MAX)); }

// The object's first line moved to line: the offset stored, the bar's
// value following, a live edit's view moved with it, the object drawn
// again.
void ScrollTextAreaTo(VFormObject_Control* c, int32_t line, const TextScrollInfo& info) {
  SetOffset(c, line * info.lineHeight);
  if (info.live) {
    if (NativeTextEdit* edit = LiveEdit(c)) edit->SetScrollTop(line * info.lineHeight);
  }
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
  if (!MeasuredScrollInfo(c, out)) return false;
  NativeTextEdit* edit = LiveEdit(c);
  if (!edit) return true;
  out->lineHeight = LiveLineHeight(edit);
  const int32_t viewLines = edit->GetViewHeight() / out->lineHeight;
  out->pageLines = std::max(1, viewLines);
  out->maxFirstLine = std::max(0, edit->LayoutLineCount() - viewLines);
  out->live = true;
  return true;
}

TbxRect TextRectBesideBar(VFormObject_Control* c, const TbxRect& r) {
  TbxRect out = r;
  if (TextScrollBarOf(c))
    out.right = int16_t(std::max<int32_t>(r.left, r.right - kTextScrollBarWidth));
  return out;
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

void SyncTextScrollBar(NativeTextEdit* edit, TbxControl bar, VFormObject_Control* c) {
  if (!edit || !bar || !c) return;
  // A new text may be shorter than the view was scrolled: held within it.
  edit->SetScrollTop(edit->GetScrollTop());
  const int16_t lineHeight = LiveLineHeight(edit);
  const int32_t viewLines = edit->GetViewHeight() / lineHeight;
  TbxControlSetMax(bar, BarBound(edit->LayoutLineCount() - viewLines + 1));
  TbxControlSetValue(bar, BarBound(edit->GetScrollTop() / lineHeight));
  SetOffset(c, edit->GetScrollTop());
}

void UpdateTextScrollAfterEdit(saisierec* entry) {
  auto* c = entry ? dynamic_cast<VFormObject_Control*>(entry->GetCurrentObject()) : nullptr;
  if (!c) return;
  c->SetModified(true);
  if (WantsTextScrollBar(c) && c->entry_edit())
    SyncTextScrollBar(c->entry_edit()->GetNativeEdit(), TextScrollBarOf(c), c);
}

int32_t LiveFirstLine(VFormObject_Control* c) {
  NativeTextEdit* edit = c && c->entry_edit() ? c->entry_edit()->GetNativeEdit() : nullptr;
  if (!edit || !TextScrollBarOf(c)) return -1;
  return edit->GetScrollTop() / LiveLineHeight(edit);
}

void FollowTextAfterEntry(VFormObject_Control* c, int32_t line) {
  const TbxControl bar = TextScrollBarOf(c);
  TextScrollInfo info;
  if (!bar || line < 0 || !MeasuredScrollInfo(c, &info)) return;
  line = std::clamp(line, 0, info.maxFirstLine);
  SetOffset(c, line * info.lineHeight);
  TbxControlSetMax(bar, BarBound(info.maxFirstLine));
  TbxControlSetValue(bar, BarBound(line));
}

void MeasureTextScrollBar(VFormObject_Control* c) {
  const TbxControl bar = TextScrollBarOf(c);
  TextScrollInfo info;
  if (!bar || LiveEdit(c) || !MeasuredScrollInfo(c, &info)) return;
  FollowTextAfterEntry(c, TextScrollOffset(c) / info.lineHeight);
}

void EnterTextScroll(VFormObject_Control* c) {
  const TbxControl bar = TextScrollBarOf(c);
  NativeTextEdit* edit = LiveEdit(c);
  TextScrollInfo measured;
  if (!bar || !edit || !MeasuredScrollInfo(c, &measured)) return;
  edit->SetScrollTop(TextScrollOffset(c) / measured.lineHeight * LiveLineHeight(edit));
  SyncTextScrollBar(edit, bar, c);
}

TbxRect ScrolledTextRect(VFormObject_Control* c, const TbxRect& r, TbxRect* clip) {
  *clip = r;
  if (!TextScrollBarOf(c)) return r;
  clip->right = int16_t(std::max<int32_t>(r.left, r.right - kTextScrollBarWidth));
  TbxRect text = *clip;
  text.top = int16_t(text.top - TextScrollOffset(c));
  return text;
}
