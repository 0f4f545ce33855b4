#include "chart/module/document/ct_text_editing.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "chart/module/data/ct_styles.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_text_attachment.h"
#include "chart/module/document/ct_text_attachment_list.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_sound.h"

namespace {

constexpr uint8_t kBackspace = 8;

// Suppresses the records' drawing for the life of the guard when asked.
class Quiet {
 public:
  explicit Quiet(bool draw) {
    if (!draw) off_ = std::make_unique<TbxTextEditDrawOff>();
  }

 private:
  std::unique_ptr<TbxTextEditDrawOff> off_;
};

void Selection(TbxTextEdit edit, int32_t* start, int32_t* end) {
  TbxTextEditGetSelection(edit, start, end);
}

int32_t Length(TbxTextEdit edit) { return int32_t(TbxTextEditText(edit).size()); }

void SnapSelection(TbxHandle object) {
  const TbxTextEdit edit = CtTextRecordOf(object);
  const TbxHandle list = CtTextAttachmentsOf(object);
  if (!list) return;
  int32_t start = 0, end = 0;
  Selection(edit, &start, &end);
  int32_t s = start, e = end;
  CtSnapToAttachments(list, &s, &e);
  if (s != start || e != end) TbxTextEditSetSelection(edit, s, e);
}

bool IsText(TbxHandle object) {
  return CtObjectKindOf(object) == kCtText && CtHandleSize(object) >= kCtTextFrame;
}

}  // namespace

TbxTextEdit CtTextRecordOf(TbxHandle object) {
  return IsText(object) ? CtLoad<TbxTextEdit>(CtHandleData(object), kCtTextEdit) : 0;
}

TbxHandle CtTextAttachmentsOf(TbxHandle object) {
  return IsText(object) ? CtObjectHandleField(object, kCtTextAttachments) : TbxHandle{};
}

void CtSetTextAttachments(TbxHandle object, TbxHandle list) {
  if (IsText(object)) CtSetObjectHandleField(object, kCtTextAttachments, list);
}

TbxTextEdit CtNewScratchTextRecord(CtArea* area) {
  constexpr TbxRect kOutside{-32000, -32000, -30000, -30000};
  const TbxPort saved = TbxPortGet();
  if (const TbxPort port = area->ownWindow ? area->ownWindow : area->hostWindow) TbxPortSet(port);
  TbxTextEdit edit = TbxPortGet() ? TbxTextEditNewStyled(kOutside, kOutside) : 0;
  if (saved) TbxPortSet(saved);
  // Without any port the text is still kept, in one style.
  if (edit == 0) edit = TbxTextEditNew(std::string());
  return edit;
}

void CtSetTextRects(TbxHandle object, const TbxRect& rect) {
  const TbxTextEdit edit = CtTextRecordOf(object);
  if (edit == 0) return;
  TbxRect view = rect;
  const CtDocObject* o = CtObjectOf(object);
  if (!(o->flags & kCtFixedHeight)) {
    const TbxTextStyle s = TbxTextEditStyleAt(edit, 0);
    view.bottom = int16_t(std::min<int32_t>(view.bottom + std::max<int16_t>(s.size, 1), 32767));
  }
  TbxTextEditSetRects(rect, view, edit);
}

void CtSyncTextRects(CtArea* area, TbxHandle object) {
  const CtDocObject* o = CtObjectOf(object);
  if (o == nullptr) return;
  TbxRect r{};
  CtDocToPortRect(area, o->bounds, &r);
  CtSetTextRects(object, r);
}

void CtFitTextFrame(CtArea* area, TbxHandle object) {
  const TbxTextEdit edit = CtTextRecordOf(object);
  CtDocObject* o = CtObjectOf(object);
  if (edit == 0 || o == nullptr) return;
  if (!(o->flags & kCtFixedHeight)) {
    const int32_t height = TbxTextEditGetHeight(32759, 1, edit);
    o->bounds.bottom = o->bounds.top - CtPixelsToUnits(int16_t(std::clamp(height, 1, 32767)));
  }
  CtSyncTextRects(area, object);
}

void CtSetTextBounds(CtArea* area, const CtLongRect& bounds, TbxHandle object) {
  CtDocObject* o = CtObjectOf(object);
  const TbxTextEdit edit = CtTextRecordOf(object);
  if (o == nullptr || edit == 0) return;
  o->bounds = bounds;
  CtDropImageCache(object);
  CtSyncTextRects(area, object);
  TbxTextEditRecalc(edit);
  CtFitTextFrame(area, object);
}

bool CtPrepareTextEdit(CtArea* /*area*/, int32_t n, TbxHandle object) {
  TbxHandle list = CtTextAttachmentsOf(object);
  const bool allowed = CtCheckTextEdit(CtTextRecordOf(object), n, &list);
  CtSetTextAttachments(object, list);
  if (!allowed) TbxBeep(2);
  return allowed;
}

bool CtTypeKey(CtArea* area, uint8_t character, TbxHandle object) {
  if (character == kBackspace) return CtBackspaceKey(area, object);
  const TbxTextEdit edit = CtTextRecordOf(object);
  if (edit == 0 || !CtPrepareTextEdit(area, 1, object)) return false;
  TbxTextEditKey(character, edit);
  CtDropImageCache(object);
  return true;
}

void CtMoveKey(CtArea* /*area*/, uint8_t key, TbxHandle object) {
  const TbxTextEdit edit = CtTextRecordOf(object);
  if (edit == 0) return;
  TbxTextEditKey(key, edit);
  SnapSelection(object);
}

bool CtBackspaceKey(CtArea* area, TbxHandle object) {
  const TbxTextEdit edit = CtTextRecordOf(object);
  if (edit == 0) return false;
  if (CtTextAttachmentsOf(object)) {
    int32_t start = 0, end = 0;
    Selection(edit, &start, &end);
    // The character before the insertion point is the one to go; when it
    // ends an attachment, the snap takes the whole attachment.
    if (start == end && start > 0) TbxTextEditSetSelection(edit, start - 1, end);
    if (!CtPrepareTextEdit(area, 0, object)) return false;
  }
  TbxTextEditKey(kBackspace, edit);
  CtDropImageCache(object);
  return true;
}

bool CtDeleteTextSelection(CtArea* area, TbxHandle object) {
  const TbxTextEdit edit = CtTextRecordOf(object);
  if (edit == 0 || !CtPrepareTextEdit(area, 0, object)) return false;
  {
    TbxTextEditDrawOff quiet;
    TbxTextEditDelete(edit);
  }
  CtDropImageCache(object);
  return true;
}

bool CtCutTextChecked(CtArea* area, TbxHandle object) {
  const TbxTextEdit edit = CtTextRecordOf(object);
  if (edit == 0 || !CtPrepareTextEdit(area, 0, object)) return false;
  TbxTextEditCut(edit);
  CtDropImageCache(object);
  return true;
}

bool CtPasteTextChecked(CtArea* area, int32_t n, TbxHandle object) {
  const TbxTextEdit edit = CtTextRecordOf(object);
  if (edit == 0 || !CtPrepareTextEdit(area, n, object)) return false;
  TbxTextEditPaste(edit);
  CtDropImageCache(object);
  return true;
}

void CtClickText(CtArea* area, TbxPoint p, bool extend, TbxHandle object) {
  const TbxTextEdit edit = CtTextRecordOf(object);
  if (edit == 0) return;
  CtSyncTextRects(area, object);
  TbxTextEditClick(p, extend, edit);
  SnapSelection(object);
}

void CtSelectTextRange(CtArea* /*area*/, bool draw, int32_t* start, int32_t* end,
                       TbxHandle object) {
  const TbxTextEdit edit = CtTextRecordOf(object);
  if (edit == 0) return;
  if (const TbxHandle list = CtTextAttachmentsOf(object)) CtSnapToAttachments(list, start, end);
  *end = std::clamp(*end, 0, Length(edit));
  *start = std::clamp(*start, 0, *end);
  Quiet quiet(draw);
  TbxTextEditSetSelection(edit, *start, *end);
}

bool CtInsertAttachmentText(CtArea* area, bool draw, TbxHandle attachment, const char* text,
                            int32_t n, TbxHandle object) {
  const TbxTextEdit edit = CtTextRecordOf(object);
  if (!attachment) return false;
  if (edit == 0 || CtHandleSize(attachment) < kCtAttachTexts ||
      !CtPrepareTextEdit(area, n, object)) {
    CtDisposeHandle(attachment);
    return false;
  }
  TbxHandle list = CtTextAttachmentsOf(object);
  if (!list && !(list = CtNewHandle(2))) {
    CtDisposeHandle(attachment);
    return false;
  }
  int32_t start = 0, end = 0;
  Selection(edit, &start, &end);
  CtStore<int16_t>(CtHandleData(attachment), kCtAttachStart, int16_t(start + 1));
  CtStore<int16_t>(CtHandleData(attachment), kCtAttachLength, int16_t(n));
  if (CtInsertAttachment(list, CtAttachmentIndexAt(start, list), attachment) != 0) {
    CtDisposeHandle(attachment);
    if (CtListCount(list) == 0) CtDisposeHandle(list);
    else CtSetTextAttachments(object, list);
    return false;
  }
  CtSetTextAttachments(object, list);
  Quiet quiet(draw);
  if (end > start) TbxTextEditDelete(edit);
  if (n > 0) TbxTextEditInsert(text, n, edit);
  CtDropImageCache(object);
  return true;
}

void CtReplaceAttachmentTextIn(TbxTextEdit edit, TbxHandle list, int32_t index, const char* text,
                               int32_t n) {
  const TbxHandle a = CtListAt(list, index - 1);
  int32_t S = 0, E = 0;
  if (edit == 0 || !CtAttachmentSpan(a, &S, &E) || S < 0 || E > Length(edit)) return;
  // The later attachments move; an empty one at E is this one and stays.
  CtShiftAttachments(E, n - (E - S), list);
  CtStore<int16_t>(CtHandleData(a), kCtAttachStart, int16_t(S + 1));
  CtStore<int16_t>(CtHandleData(a), kCtAttachLength, int16_t(n));
  {
    TbxTextEditDrawOff quiet;
    TbxTextEditSetSelection(edit, S, E);
  }
  if (E > S) TbxTextEditDelete(edit);
  if (n > 0) TbxTextEditInsert(text, n, edit);
}

void CtReplaceAttachmentText(CtArea* /*area*/, int32_t index, const char* text, int32_t n,
                             TbxHandle object) {
  CtReplaceAttachmentTextIn(CtTextRecordOf(object), CtTextAttachmentsOf(object), index, text, n);
  CtDropImageCache(object);
}

namespace {

// A packed style: justification (16-bit), run count (16-bit), then per run
// its start (32-bit), font, face, size and the red, green and blue (16-bit
// each).
constexpr int32_t kRunBytes = 16;

}  // namespace

TbxHandle CtPackTextStyles(TbxTextEdit edit, int32_t start, int32_t end) {
  int32_t s = 0, e = 0;
  Selection(edit, &s, &e);
  std::vector<TbxStyleRun> runs;
  {
    TbxTextEditDrawOff quiet;
    TbxTextEditSetSelection(edit, start, end);
    runs = TbxTextEditGetStyleScrap(edit);
    TbxTextEditSetSelection(edit, s, e);
  }
  const TbxHandle h = CtNewHandle(4 + kRunBytes * int32_t(runs.size()));
  if (!h) return {};
  auto* b = static_cast<uint8_t*>(CtHandleData(h));
  CtStore<int16_t>(b, 0, TbxTextEditGetAlign(edit));
  CtStore<int16_t>(b, 2, int16_t(runs.size()));
  for (size_t i = 0; i < runs.size(); ++i) {
    uint8_t* r = b + 4 + kRunBytes * int32_t(i);
    const TbxTextStyle& style = runs[i].style;
    CtStore<int32_t>(r, 0, runs[i].start);
    CtStore<int16_t>(r, 4, style.font);
    CtStore<int16_t>(r, 6, style.face);
    CtStore<int16_t>(r, 8, style.size);
    CtStore<TbxColor48>(r, 10, style.color);
  }
  return h;
}

bool CtApplyTextStyles(TbxTextEdit edit, int32_t start, int32_t end, TbxHandle packed) {
  const int32_t size = CtHandleSize(packed);
  if (edit == 0 || size < 4) return false;
  const auto* b = static_cast<const uint8_t*>(CtHandleData(packed));
  const int32_t count = std::clamp<int32_t>(CtLoad<int16_t>(b, 2), 0, (size - 4) / kRunBytes);
  std::vector<TbxStyleRun> runs;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* r = b + 4 + kRunBytes * i;
    TbxStyleRun run;
    run.start = CtLoad<int32_t>(r, 0);
    run.style.font = CtLoad<int16_t>(r, 4);
    run.style.face = CtLoad<int16_t>(r, 6);
    run.style.size = CtLoad<int16_t>(r, 8);
    run.style.color = CtLoad<TbxColor48>(r, 10);
    runs.push_back(run);
  }
  TbxTextEditSetAlign(CtLoad<int16_t>(b, 0), edit);
  end = std::min(end, Length(edit));
  if (end > start && !runs.empty()) TbxTextEditSetStyleScrap(start, end, runs, false, edit);
  TbxTextEditRecalc(edit);
  return true;
}

bool CtCopyTextRange(CtArea* /*area*/, bool draw, TbxTextEdit source, TbxTextEdit destination,
                     TbxHandle sourceList, TbxHandle* destinationList) {
  int32_t start = 0, end = 0;
  Selection(source, &start, &end);
  const int32_t n = end - start;
  if (!CtCheckTextEdit(destination, n, destinationList)) return false;
  int32_t at = 0, atEnd = 0;
  Selection(destination, &at, &atEnd);
  if (TbxHandle copies = CtCopyRangeAttachments(start, end, sourceList)) {
    CtShiftAttachments(0, at, copies);
    if (!*destinationList) {
      *destinationList = copies;
    } else if (CtMergeAttachments(at, copies, *destinationList) != 0) {
      CtDisposeAttachmentList(&copies);
    }
  }
  if (n <= 0) return true;
  const std::string text = TbxTextEditText(source).substr(size_t(start), size_t(n));
  const std::vector<TbxStyleRun> runs = TbxTextEditGetStyleScrap(source);
  Quiet quiet(draw);
  if (atEnd > at) TbxTextEditDelete(destination);
  TbxTextEditStyleInsert(text.data(), n, runs, destination);
  return true;
}
