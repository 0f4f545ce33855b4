#include "chart/module/routines/ct_object_attr_routines.h"

#include <cmath>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/document/ct_style_queries.h"
#include "chart/module/editor/ct_editor_services.h"
#include "chart/module/editor/ct_list_attributes.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/module/routines/ct_routine_args.h"
#include "chart/module/routines/ct_routine_objects.h"
#include "chart/module/support/ct_colors.h"
#include "platform/tbx_text_edit.h"

namespace {

constexpr int16_t kErrDiffer = 36, kErrNothingGiven = 45, kErrNoEditedText = 46, kErrNoneHasIt = 52,
                  kErrNoElements = -109;
constexpr int32_t kDefaults = -2, kEditedText = -3;

void RefreshMenus(CtArea* area) {
  if (CtEditor().refresh_menus != nullptr) CtEditor().refresh_menus(area);
}

// The objects of a set-routine are redrawn where they were and where they
// are; the document changed when any did.
void Redraw(CtArea* area, const TbxRect& before, TbxHandle list, uint32_t flags) {
  if (flags == 0) return;
  CtMarkChanged(area);
  CtRoutineInvalidate(before);
  for (int32_t i = 0; i < CtListCount(list); ++i)
    CtRoutineInvalidate(CtRoutineScreenRect(area, CtListAt(list, i)));
}

TbxRect ListRect(CtArea* area, TbxHandle list) {
  TbxRect all{};
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxRect r = CtRoutineScreenRect(area, CtListAt(list, i));
    if (all.right <= all.left) {
      all = r;
      continue;
    }
    all.left = std::min(all.left, r.left), all.top = std::min(all.top, r.top);
    all.right = std::max(all.right, r.right), all.bottom = std::max(all.bottom, r.bottom);
  }
  return all;
}

// ---- Text attributes --------------------------------------------------------

struct TextAttributes {
  int32_t font, size, face, color, justification;
};

TextAttributes DefaultText(const CtArea* area) {
  const CtEditorState& e = area->editor;
  const int16_t j = e.textJustification;
  return {e.textFont, e.textSize, e.textFace, CtReferenceOfPacked(e.textColor), j < 0 ? 2 : j};
}

// A record's attributes over its selection (or whole text); -32000 where
// they change within it.
TextAttributes RecordText(CtArea* area, bool wholeText, TbxTextEdit edit) {
  CtTextStyleQuery q{};
  CtTextStyleOf(area, wholeText, &q, edit);
  const int16_t j = TbxTextEditGetAlign(edit);
  return {q.font == -1 ? kCtUndefined : q.font, q.size == -1 ? kCtUndefined : q.size,
          q.face == int16_t(0x8000) ? kCtUndefined : q.face,
          q.color == -3 ? kCtUndefined : CtReferenceOfPacked(uint32_t(q.color)), j < 0 ? 2 : j};
}

void Merge(int32_t* into, int32_t value) {
  if (*into != value) *into = kCtUndefined;
}

// The text objects of the list (groups entered) merged attribute by
// attribute; false when there is none.
bool ListText(CtArea* area, TbxHandle list, bool any, TextAttributes* out) {
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle o = CtListAt(list, i);
    const uint8_t kind = CtObjectKindOf(o);
    if (kind == kCtGroup) {
      any = ListText(area, CtObjectHandleField(o, kCtGroupMembers), any, out);
      continue;
    }
    if (kind != kCtText) continue;
    const auto edit = CtLoad<TbxTextEdit>(CtHandleData(o), kCtTextEdit);
    if (edit == 0) continue;
    const TextAttributes t = RecordText(area, true, edit);
    if (!any) {
      *out = t;
      any = true;
      continue;
    }
    Merge(&out->font, t.font), Merge(&out->size, t.size), Merge(&out->face, t.face);
    Merge(&out->color, t.color), Merge(&out->justification, t.justification);
  }
  return any;
}

void WriteText(CtRoutineParams params, const TextAttributes& t) {
  CtWriteInteger(params[2], int16_t(t.font));
  CtWriteInteger(params[3], int16_t(t.size));
  CtWriteInteger(params[4], int16_t(t.face));
  CtWriteLong(params[5], t.color);
  CtWriteInteger(params[6], int16_t(t.justification));
}

// What routine 70 was given: the style's mode bits, and the justification
// (-128 when none).
struct TextChange {
  int16_t mode = 0;
  TbxTextStyle style;
  int16_t justification = -128;
};

TextChange ReadTextChange(CtRoutineParams params) {
  TextChange c;
  const int16_t font = CtReadInteger(params[2]), size = CtReadInteger(params[3]);
  const int16_t face = CtReadInteger(params[4]), just = CtReadInteger(params[6]);
  const int32_t color = CtReadLong(params[5]);
  if (font > 0) c.mode |= kTbxDoFont, c.style.font = font;
  if (size >= 4) c.mode |= kTbxDoSize, c.style.size = size;
  if (face >= 0 && face <= 31) c.mode |= kTbxDoFace, c.style.face = face;
  if (color >= 0) c.mode |= kTbxDoColor, CtLongToRGB(uint32_t(color), &c.style.color);
  if (just >= 0 && just <= 2) c.justification = just == 2 ? int16_t(-1) : just;
  return c;
}

void SetDefaultText(CtArea* area, const TextChange& c) {
  CtEditorState& e = area->editor;
  if (c.mode & kTbxDoFont) e.textFont = c.style.font;
  if (c.mode & kTbxDoSize) e.textSize = c.style.size;
  if (c.mode & kTbxDoFace) e.textFace = c.style.face;
  if (c.mode & kTbxDoColor) e.textColor = CtPackColor(c.style.color);
  if (c.justification != -128) e.textJustification = c.justification;
  CtMarkChanged(area);
}

}  // namespace

int16_t CtGetTextAttributes(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  TextAttributes t{kCtUndefined, kCtUndefined, kCtUndefined, kCtUndefined, kCtUndefined};
  const int32_t reference = CtReadLong(params[1]);
  int16_t e = 0;
  if (reference == kDefaults) {
    t = DefaultText(area);
  } else if (reference == kEditedText) {
    const auto edit = area->editedText
                          ? CtLoad<TbxTextEdit>(CtHandleData(area->editedText), kCtTextEdit)
                          : TbxTextEdit{0};
    if (edit == 0) e = kErrNoEditedText;
    else t = RecordText(area, false, edit);
  } else {
    const CtRoutineObjects objects(area, false, reference);
    e = objects.error();
    if (e == 0 && !ListText(area, objects.list(), false, &t)) e = kErrNoneHasIt;
  }
  WriteText(params, t);
  RefreshMenus(area);
  return e;
}

int16_t CtSetTextAttributes(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  const TextChange c = ReadTextChange(params);
  if (c.mode == 0 && c.justification == -128) return kErrNothingGiven;
  const int32_t reference = CtReadLong(params[1]);
  if (reference == kDefaults) {
    SetDefaultText(area, c);
  } else if (reference == kEditedText) {
    if (!area->editedText) return kErrNoEditedText;
    // The edited text takes the style over its selection, drawn at once.
    const TbxRect before = CtRoutineScreenRect(area, area->editedText);
    CtApplyTextStyleToObject(area, false, true, c.mode, c.style, area->editedText);
    if (c.justification != -128)
      CtSetObjectJustification(area, true, c.justification, area->editedText);
    CtMarkChanged(area);
    CtRoutineInvalidate(before);
    CtRoutineInvalidate(CtRoutineScreenRect(area, area->editedText));
  } else {
    const CtRoutineObjects objects(area, false, reference);
    if (objects.error()) return objects.error();
    const TbxRect before = ListRect(area, objects.list());
    uint32_t flags = CtApplyTextStyleToList(area, c.mode, c.style, objects.list());
    if (c.justification != -128)
      flags |= CtSetListJustification(area, c.justification, objects.list());
    Redraw(area, before, objects.list(), flags);
  }
  CtUpdateSelectionBounds(area);
  RefreshMenus(area);
  return 0;
}

// ---- Line and fill attributes ----------------------------------------------

namespace {

// A get-routine's answer from its queries: 0 when any attribute was read,
// else 36 when one was mixed and 52 when none of the objects has them.
int16_t QueryAnswer(std::initializer_list<int16_t> answers) {
  bool mixed = false;
  for (int16_t a : answers) {
    if (a == kCtStyleCommon) return 0;
    if (a == kCtStyleMixed) mixed = true;
  }
  return mixed ? kErrDiffer : kErrNoneHasIt;
}

// The line change routine 72 (or its array form) was given.
struct LineChange {
  uint32_t mask = 0;
  CtLineStyle style{};
};

LineChange ReadLineChange(CtArea* area, int16_t pattern, int32_t color, double width) {
  LineChange c;
  if (CtFillOfPatternIndex(area, kCtLinePatterns, pattern, &c.style.fill))
    c.mask |= kCtChangeLinePattern;
  if (color >= 0) c.mask |= kCtChangeLineColor, c.style.fill.color = CtPackedOfReference(color);
  if (width >= 0 && width <= 16)
    c.mask |= kCtChangeLineWidth, c.style.width = int16_t(std::trunc(width * 1024));
  return c;
}

struct FillChange {
  uint32_t mask = 0;
  CtFillStyle style{};
};

FillChange ReadFillChange(CtArea* area, int16_t pattern, int32_t color) {
  FillChange c;
  if (CtFillOfPatternIndex(area, kCtFillPatterns, pattern, &c.style))
    c.mask |= kCtChangeFillPattern;
  if (color >= 0) c.mask |= kCtChangeFillColor, c.style.color = CtPackedOfReference(color);
  return c;
}

int16_t SetLine(CtArea* area, int32_t reference, const LineChange& c) {
  if (c.mask == 0) return kErrNothingGiven;
  if (reference == kDefaults) {
    CtApplyLineFields(&area->editor.lineStyle, c.style, c.mask);
    CtMarkChanged(area);
  } else {
    const CtRoutineObjects objects(area, false, reference);
    if (objects.error()) return objects.error();
    const TbxRect before = ListRect(area, objects.list());
    Redraw(area, before, objects.list(), CtApplyLineToList(area, c.mask, c.style, objects.list()));
  }
  RefreshMenus(area);
  return 0;
}

int16_t SetFill(CtArea* area, int32_t reference, const FillChange& c) {
  if (c.mask == 0) return kErrNothingGiven;
  if (reference == kDefaults) {
    CtApplyFillFields(&area->editor.fillStyle, c.style, c.mask);
    CtMarkChanged(area);
  } else {
    const CtRoutineObjects objects(area, false, reference);
    if (objects.error()) return objects.error();
    const TbxRect before = ListRect(area, objects.list());
    Redraw(area, before, objects.list(), CtApplyFillToList(area, c.mask, c.style, objects.list()));
  }
  RefreshMenus(area);
  return 0;
}

}  // namespace

int16_t CtGetLineAttributes(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  CtWriteLong(params[2], kCtUndefined);
  CtWriteLong(params[3], kCtUndefined);
  CtWriteReal(params[4], -1.0);
  const int32_t reference = CtReadLong(params[1]);
  if (reference == kDefaults) {
    const CtLineStyle& s = area->editor.lineStyle;
    CtWriteLong(params[2], CtPatternIndexOf(area, kCtLinePatterns, s.fill));
    CtWriteLong(params[3], CtReferenceOfPacked(s.fill.color));
    CtWriteReal(params[4], s.width / 1024.0);
    return 0;
  }
  const CtRoutineObjects objects(area, false, reference);
  if (objects.error()) return objects.error();
  CtFillStyle pattern{};
  int32_t color = 0;
  int16_t width = 0;
  const int16_t p = CtQueryLineStyle(area, objects.list(), &pattern);
  const int16_t k = CtQueryLineColor(area, objects.list(), &color);
  const int16_t w = CtQueryLineWidth(area, objects.list(), &width);
  if (p == kCtStyleCommon) CtWriteLong(params[2], CtPatternIndexOf(area, kCtLinePatterns, pattern));
  if (k == kCtStyleCommon) CtWriteLong(params[3], CtReferenceOfPacked(uint32_t(color)));
  if (w == kCtStyleCommon) CtWriteReal(params[4], width == -1 ? -1.0 : width / 1024.0);
  return QueryAnswer({p, k, w});
}

int16_t CtSetLineAttributes(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  return SetLine(
      area, CtReadLong(params[1]),
      ReadLineChange(area, CtReadInteger(params[2]), CtReadLong(params[3]), CtReadReal(params[4])));
}

int16_t CtGetFillAttributes(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  CtWriteLong(params[2], kCtUndefined);
  CtWriteLong(params[3], kCtUndefined);
  const int32_t reference = CtReadLong(params[1]);
  if (reference == kDefaults) {
    const CtFillStyle& s = area->editor.fillStyle;
    CtWriteLong(params[2], CtPatternIndexOf(area, kCtFillPatterns, s));
    CtWriteLong(params[3], CtReferenceOfPacked(s.color));
    return 0;
  }
  const CtRoutineObjects objects(area, false, reference);
  if (objects.error()) return objects.error();
  CtFillStyle pattern{};
  int32_t color = 0;
  const int16_t p = CtQueryFillStyle(area, objects.list(), &pattern);
  const int16_t k = CtQueryFillColor(area, objects.list(), &color);
  if (p == kCtStyleCommon) CtWriteLong(params[2], CtPatternIndexOf(area, kCtFillPatterns, pattern));
  if (k == kCtStyleCommon) CtWriteLong(params[3], CtReferenceOfPacked(uint32_t(color)));
  return QueryAnswer({p, k});
}

int16_t CtSetFillAttributes(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  return SetFill(area, CtReadLong(params[1]),
                 ReadFillChange(area, CtReadInteger(params[2]), CtReadLong(params[3])));
}

// ---- The array forms ---------------------------------------------------------

namespace {

bool IsIdArray(uint8_t type) { return type == kCtHostReals || type == kCtHostLongs; }
bool IsNumberArray(uint8_t type) {
  return type == kCtHostReals || type == kCtHostIntegers || type == kCtHostLongs;
}

// Every array of a known type, of one count, with storage that holds it;
// the storage is checked before any element is read.
int16_t CheckArrays(std::initializer_list<CtHostArray> arrays) {
  const int32_t count = arrays.begin()->count;
  for (const CtHostArray& a : arrays)
    if (a.count != count) return kCtErrBadArray;
  for (const CtHostArray& a : arrays)
    if (!a.storage) return kErrNoElements;
  for (const CtHostArray& a : arrays)
    if (!CtHostArrayFits(a)) return kCtErrBadArray;
  return 0;
}

int32_t Truncated(const CtHostArray& a, int32_t i) {
  const double v = std::trunc(CtHostNumberAt(a, i));
  return v >= 2147483647.0    ? 2147483647
         : v <= -2147483648.0 ? int32_t(-2147483647 - 1)
                              : int32_t(v);
}

int16_t Clamp16(int32_t v) { return int16_t(std::clamp<int32_t>(v, -32768, 32767)); }

}  // namespace

int16_t CtSetLineAttributesFromArrays(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  const CtHostArray ids = CtReadHostArray(params[1]), patterns = CtReadHostArray(params[2]);
  const CtHostArray colors = CtReadHostArray(params[3]), widths = CtReadHostArray(params[4]);
  if (!IsIdArray(ids.type) || !IsNumberArray(patterns.type) || !IsIdArray(colors.type) ||
      !IsNumberArray(widths.type))
    return kCtErrBadArray;
  if (const int16_t e = CheckArrays({ids, patterns, colors, widths})) return e;
  int16_t e = 0;
  for (int32_t i = 1; i <= ids.count; ++i) {
    const LineChange c = ReadLineChange(area, Clamp16(Truncated(patterns, i)), Truncated(colors, i),
                                        CtHostNumberAt(widths, i));
    e = SetLine(area, Truncated(ids, i), c);
  }
  return e;
}

int16_t CtSetFillAttributesFromArrays(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  const CtHostArray ids = CtReadHostArray(params[1]), patterns = CtReadHostArray(params[2]);
  const CtHostArray colors = CtReadHostArray(params[3]);
  if (!IsIdArray(ids.type) || !IsNumberArray(patterns.type) || !IsIdArray(colors.type))
    return kCtErrBadArray;
  if (const int16_t e = CheckArrays({ids, patterns, colors})) return e;
  int16_t e = 0;
  for (int32_t i = 1; i <= ids.count; ++i) {
    const FillChange c =
        ReadFillChange(area, Clamp16(Truncated(patterns, i)), Truncated(colors, i));
    e = SetFill(area, Truncated(ids, i), c);
  }
  return e;
}
