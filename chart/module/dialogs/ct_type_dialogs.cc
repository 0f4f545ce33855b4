#include "chart/module/dialogs/ct_type_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "chart/module/data/ct_chart_builders.h"
#include "chart/module/dialogs/ct_dialog_support.h"
#include "chart/module/document/ct_host_data.h"
#include "chart/module/host/ct_host_helpers.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_clipboard.h"
#include "platform/tbx_dispatch.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_sound.h"

namespace {

constexpr int16_t kErrCancelled = 20;
constexpr int16_t kChartTypeTitle = 18;
constexpr int16_t kGraphTitle = 24;
constexpr int16_t kListTitleItem = 17;
constexpr int16_t kIncompleteItem = 19;
constexpr int16_t kOnePairItem = 21;
constexpr int32_t kMaxCells = 32767;
constexpr int16_t kEventDoubleClick = 13;
constexpr int16_t kEventDrop = 16;

// ---- The chart type dialog ----------------------------------------------------

struct TypeButton {
  int8_t flat, threeD;
  int16_t flatPicture, threeDPicture;
};
constexpr TypeButton kTypeButtons[7] = {
    {2, 100, 14556, 14570}, {6, 102, 14568, 14573}, {4, 101, 14565, 14572}, {1, 103, 14550, 14574},
    {8, 104, 14580, 14576}, {7, 105, 14569, 14578}, {3, 0, 14564, 0},
};

// ---- The graph creation dialog ------------------------------------------------

constexpr CtGraphPicture kGraphPictures[12] = {
    {2, 8, 3},   {4, 3, 3},   {6, 1, 2},   {1, 1, 3},   {8, 2, 5},   {3, 1, 3},
    {100, 2, 4}, {101, 1, 4}, {102, 1, 4}, {103, 2, 4}, {104, 2, 4}, {105, 2, 4},
};
constexpr int16_t kGraphPictureIds[12] = {14556, 14565, 14568, 14550, 14580, 14564,
                                          14570, 14572, 14573, 14574, 14576, 14578};
// Fields the lists leave out: picture, boolean, BLOB and subtable.
constexpr char kLeftOutTypes[] = {3, 6, 30, 7, 0};

// The field types a value slot takes on page 2 (reals, integers and
// longs), and on the other pages (dates too).
bool PageTakes(int16_t page, int16_t fieldType) {
  if (fieldType == 1 || fieldType == 8 || fieldType == 9) return true;
  return page != 2 && fieldType == 4;
}

// A list of fields of one slot and its reference array.
struct FieldList {
  int16_t fields[kCtMaxGraphFields];
  int16_t count;
};

struct Assistant {
  CtDialog* d;
  int32_t dialog;
  int16_t picture;  // 1..12
  int16_t style;
  int16_t table;  // the table's own number
  bool clipboard;
  int16_t category, value, series;
  FieldList values, xs, ys;
  TbxHandle clipText;
  int32_t clipColumns;
  bool groupCategories, groupSeries;
  // Expressions typed in place of value fields: "field" -(k + 1) stands for
  // the text formulas[k].
  TbxHandle formulas[kCtMaxGraphFields];
  int16_t formulaCount;
};

CtGraphPicture PictureOf(const Assistant& a) { return kGraphPictures[a.picture - 1]; }

// The text of the expression that stands for field (below 0); none else.
TbxHandle FormulaOf(const Assistant& a, int16_t field) {
  const int32_t k = -int32_t(field) - 1;
  return k >= 0 && k < a.formulaCount ? a.formulas[k] : TbxHandle{};
}

void FieldName(const Assistant& a, int16_t field, TbxPString out) {
  out[0] = 0;
  if (field == 0) return;
  if (field < 0) {
    const TbxHandle text = FormulaOf(a, field);
    const int32_t n = std::min<int32_t>(CtHandleSize(text), 255);
    if (n > 0) std::memcpy(out + 1, CtHandleData(text), size_t(n));
    out[0] = uint8_t(std::max<int32_t>(n, 0));
    return;
  }
  if (a.clipboard) {
    // A clipboard column: its number.
    out[0] = uint8_t(std::snprintf(reinterpret_cast<char*>(out + 1), 250, "%d", field));
    return;
  }
  int16_t type = 0;
  int32_t flags = 0;
  CtHostFieldInfo(a.table, field, &type, &flags, out, CtHostHasVirtualStructure());
}

void ShowSlot(const Assistant& a, const char* name, int16_t field) {
  uint8_t text[256] = {0};
  FieldName(a, field, text);
  CtHostSetDialogString(a.dialog, name, text);
  // The form shows a variable set while it runs at its next drawing.
  CtHostRedrawObject(a.dialog, name);
}

void ShowList(const Assistant& a, const char* name, const char* refs, const FieldList& list) {
  CtHostNewFixedArray(a.dialog, name);
  CtHostNewLongArray(a.dialog, refs);
  for (int16_t i = 0; i < list.count; ++i) {
    uint8_t text[256] = {0};
    FieldName(a, list.fields[i], text);
    CtHostAppendToArray(a.dialog, name, kCtMaxGraphFields, text);
    CtHostSetArrayElement(a.dialog, refs, i + 1, list.fields[i]);
  }
  CtHostRedrawObject(a.dialog, name);
}

void ShowSlots(const Assistant& a) {
  ShowSlot(a, "vXAxis", a.category);
  ShowSlot(a, "vYAxis", PictureOf(a).page == 4 ? a.series : a.value);
  ShowSlot(a, "vZAxis", a.value);
  ShowList(a, "vListYAxis", "vListYRefs", a.values);
  ShowList(a, "vXAxisLst", "vXAxisRefs", a.xs);
  ShowList(a, "vYAxisLst", "vYAxisRefs", a.ys);
}

// Every slot emptied: a page of another shape takes other fields.
void ClearGraphSlots(Assistant* a) {
  a->category = a->value = a->series = 0;
  a->values.count = a->xs.count = a->ys.count = 0;
  ShowSlots(*a);
  for (const char* name : {"vDelList", "vDelListX", "vDelListY"})
    CtHostEnableObject(a->dialog, name, false);
}

// The completeness check after every change.
void CheckGraphSlots(Assistant* a) {
  const CtGraphPicture p = PictureOf(*a);
  const bool xy = p.type == 8;
  CtHostEnableObject(a->dialog, "vDelList", CtHostGetDialogLong(a->dialog, "vListYAxis") > 0);
  CtHostEnableObject(a->dialog, "vDelListX", CtHostGetDialogLong(a->dialog, "vXAxisLst") > 0);
  CtHostEnableObject(a->dialog, "vDelListY", CtHostGetDialogLong(a->dialog, "vYAxisLst") > 0);
  bool complete = a->category != 0;
  switch (p.page) {
    case 2: complete = complete && a->value != 0; break;
    case 3: complete = complete && a->values.count >= (xy ? 2 : 1); break;
    case 4: complete = complete && a->series != 0 && a->value != 0; break;
    case 5: complete = a->xs.count >= 1 && a->xs.count == a->ys.count; break;
    default: complete = false;
  }
  CtHostEnableObject(a->dialog, "vOK", complete);
  uint8_t text[256] = {0};
  if (!complete) {
    const int16_t item = xy && p.page == 3 && a->values.count == 1 ? kOnePairItem : kIncompleteItem;
    TbxStringListGetItem(text, kCtDialogTexts, item);
  }
  CtHostSetDialogString(a->dialog, "vMessage", text);
  // Expressions stand for value fields of the records: the value slot or
  // list, and the X and Y lists once an X field labels the records.
  const bool typed = !a->clipboard;
  CtHostEnableObject(a->dialog, "vFormula", typed && (p.page == 2 || p.page == 3));
  CtHostEnableObject(a->dialog, "vFormulaX", typed && p.page == 5 && a->xs.count > 0);
  CtHostEnableObject(a->dialog, "vFormulaY", typed && p.page == 5);
}

// The field of element n (1-based) of "vListF": the table's n-th listed
// field, or clipboard column n + 1 (the first column holds the categories
// and is listed too).
int16_t ListedField(const Assistant& a, int32_t n) {
  if (n < 1) return 0;
  if (a.clipboard) return n <= a.clipColumns ? int16_t(n) : 0;
  const int16_t f = CtListedFieldNumber(a.table, int16_t(n), kLeftOutTypes);
  return f > 0 ? f : 0;
}

int16_t FieldType(const Assistant& a, int16_t field) {
  if (a.clipboard) return 1;  // clipboard columns are read as values
  int16_t type = -1;
  int32_t flags = 0;
  if (CtHostFieldInfo(a.table, field, &type, &flags, nullptr, false) != 0) return -1;
  return type;
}

bool Append(FieldList* list, int16_t field) {
  if (list->count >= kCtMaxGraphFields) return false;
  list->fields[list->count++] = field;
  return true;
}

// Puts field into the slot named; false (and the beep) when the slot does
// not take its type.
bool AssignTo(Assistant* a, const uint8_t* slot, int16_t field) {
  const CtGraphPicture p = PictureOf(*a);
  const bool valueSlot =
      !CtHitMatches(slot, "vXAxis") && !(p.page == 4 && CtHitMatches(slot, "vYAxis"));
  const int16_t type = FieldType(*a, field);
  const bool ok =
      a->clipboard || (valueSlot ? PageTakes(p.page, type) : CtCategoryFieldAllowed(type));
  if (!ok) {
    TbxBeep(1);
    return false;
  }
  if (CtHitMatches(slot, "vXAxis")) a->category = field;
  else if (CtHitMatches(slot, "vYAxis") && p.page == 4) a->series = field;
  else if (CtHitMatches(slot, "vYAxis") || CtHitMatches(slot, "vZAxis")) a->value = field;
  else if (CtHitMatches(slot, "vListYAxis")) return Append(&a->values, field);
  else if (CtHitMatches(slot, "vXAxisLst")) return Append(&a->xs, field);
  else if (CtHitMatches(slot, "vYAxisLst")) return Append(&a->ys, field);
  else return false;
  return true;
}

// A double click: the next free slot of the page.
void AssignField(Assistant* a, int16_t field) {
  const CtGraphPicture p = PictureOf(*a);
  const char* slot = nullptr;
  if (p.page != 5 && a->category == 0) slot = "vXAxis";
  else if (p.page == 2) slot = "vYAxis";
  else if (p.page == 3) slot = "vListYAxis";
  else if (p.page == 4) slot = a->series == 0 ? "vYAxis" : "vZAxis";
  else slot = a->xs.count <= a->ys.count ? "vXAxisLst" : "vYAxisLst";
  uint8_t name[32] = {0};
  name[0] = uint8_t(std::strlen(slot));
  std::memcpy(name + 1, slot, name[0]);
  AssignTo(a, name, field);
}

// The expression typed into "vFormulaText" once the host's language has
// read it: the field that stands for it, or 0 (with the beep) for an empty
// or unreadable one.
int16_t TakeFormula(Assistant* a) {
  uint8_t text[256] = {0};
  CtHostGetDialogString(a->dialog, "vFormulaText", text);
  TbxHandle tokens{};
  const bool read =
      text[0] != 0 && a->formulaCount < kCtMaxGraphFields &&
      CtTokenizeFormula(text[0], reinterpret_cast<const char*>(text + 1), &tokens) == 0 && tokens;
  CtDisposeHandle(tokens);
  const TbxHandle kept = read ? CtNewHandle(text[0]) : TbxHandle{};
  if (!kept) {
    TbxBeep(1);
    return 0;
  }
  std::memcpy(CtHandleData(kept), text + 1, text[0]);
  a->formulas[a->formulaCount++] = kept;
  return int16_t(-a->formulaCount);
}

// A formula button: the typed expression into the value slot or list
// ('v'), or the X or Y list ('x', 'y'), where the page has one.
void AddFormula(Assistant* a, char slot) {
  const int16_t page = PictureOf(*a).page;
  const bool fits = !a->clipboard && (slot == 'v' ? page == 2 || page == 3
                                                  : page == 5 && (slot == 'y' || a->xs.count > 0));
  if (!fits) {
    TbxBeep(1);
    return;
  }
  const int16_t field = TakeFormula(a);
  if (field == 0) return;
  if (slot == 'v' && page == 2) a->value = field;
  else if (slot == 'v') Append(&a->values, field);
  else Append(slot == 'x' ? &a->xs : &a->ys, field);
  const uint8_t empty[1] = {0};
  CtHostSetDialogString(a->dialog, "vFormulaText", empty);
}

void RemoveChosen(Assistant* a, const char* list, FieldList* fields) {
  const int32_t chosen = CtHostGetDialogLong(a->dialog, list);
  if (chosen < 1 || chosen > fields->count) return;
  std::memmove(fields->fields + chosen - 1, fields->fields + chosen,
               sizeof(int16_t) * size_t(fields->count - chosen));
  --fields->count;
}

// The clipboard's text when it makes a table of at least one row and two
// columns (fewer than 32767 of each); its column count in *columns.
TbxHandle ClipboardTable(int32_t* columns) {
  TbxHandle text = CtNewHandle(0);
  if (!text) return {};
  // The clipboard sizes the block to its text: it must not be locked.
  CtHUnlock(text);
  const int32_t length = TbxClipboardGet(text, TbxFourCC("TEXT"), nullptr);
  int32_t rows = 0;
  *columns = 0;
  if (length > 0) {
    CtHLock(text);
    const bool shaped = CtTextShape(static_cast<const uint8_t*>(CtHandleData(text)),
                                    CtHandleSize(text), columns, &rows);
    CtHUnlock(text);
    if (shaped && rows >= 1 && *columns >= 2 && rows < kMaxCells && *columns < kMaxCells)
      return text;
  }
  CtDisposeHandle(text);
  return {};
}

void FillFieldList(Assistant* a) {
  uint8_t title[256] = {0};
  TbxStringListGetItem(title, kCtDialogTexts, kListTitleItem);
  CtHostSetDialogString(a->dialog, "vListTitle", title);
  if (a->clipboard) {
    CtHostNewFixedArray(a->dialog, "vListF");
    for (int32_t c = 1; c <= a->clipColumns && c <= kCtMaxGraphFields; ++c) {
      uint8_t text[256] = {0};
      FieldName(*a, int16_t(c), text);
      CtHostAppendToArray(a->dialog, "vListF", kCtMaxGraphFields, text);
    }
  } else {
    CtHostFillFieldList(a->table, a->dialog, "vListF", kLeftOutTypes, CtHostHasVirtualStructure());
  }
  CtHostSetDialogLong(a->dialog, "vListF", 0);
  CtHostRedrawObject(a->dialog, "vListF");
}

// The table of element n of the table list.
int16_t TableOfListed(int32_t n) {
  if (n < 1) return 0;
  if (CtHostHasVirtualStructure()) return CtHostVirtualToTable(int16_t(n));
  return CtVisibleTableNumber(int16_t(n));
}

int32_t ListedOfTable(int16_t table) {
  if (CtHostHasVirtualStructure()) return CtHostTableToVirtual(table);
  // Count the visible tables up to it.
  for (int16_t n = 1; n < 32767; ++n) {
    const int16_t t = CtVisibleTableNumber(n);
    if (t == table) return n;
    if (t < 1 || t > table) break;
  }
  return 1;
}

void ChooseType(Assistant* a, int16_t picture) {
  if (picture < 1 || picture > 12 || picture == a->picture) return;
  const int16_t oldPage = PictureOf(*a).page;
  a->picture = picture;
  a->style = 1;
  CtHostSetDialogLong(a->dialog, "stylA", 1);
  // Only the styles of the type are offered.
  for (int16_t s = 1; s <= 8; ++s) {
    char name[32];
    CtIndexedName("styl", char('A' + s - 1), name);
    CtHostShowObject(a->dialog, name, s <= PictureOf(*a).styles);
    if (s > 1) CtHostSetDialogLong(a->dialog, name, 0);
  }
  if (PictureOf(*a).page != oldPage) ClearGraphSlots(a);
}

void ToggleClipboard(Assistant* a) {
  const bool wanted = CtHostGetDialogLong(a->dialog, "vClip") != 0;
  if (wanted == a->clipboard) return;
  if (wanted && !a->clipText) {
    a->clipText = ClipboardTable(&a->clipColumns);
    if (!a->clipText) {
      CtHostSetDialogLong(a->dialog, "vClip", 0);
      return;
    }
  }
  a->clipboard = wanted;
  CtHostEnableObject(a->dialog, "vListT", !wanted);
  ClearGraphSlots(a);
  FillFieldList(a);
}

void React(Assistant* a) {
  CtDialog& d = *a->d;
  const int16_t picture = CtHitSuffix(d.hit(), "type@");
  if (picture > 0) ChooseType(a, picture);
  const int16_t style = CtHitSuffix(d.hit(), "styl@");
  if (style > 0 && style <= PictureOf(*a).styles) a->style = style;
  if (d.Hit("vClip")) ToggleClipboard(a);
  if (d.Hit("vListT") && !a->clipboard) {
    const int16_t t = TableOfListed(CtHostGetDialogLong(a->dialog, "vListT"));
    if (t > 0 && t != a->table) {
      a->table = t;
      ClearGraphSlots(a);
      FillFieldList(a);
    }
  }
  const int16_t chosen = ListedField(*a, CtHostGetDialogLong(a->dialog, "vListF"));
  for (int32_t i = 0; i < d.eventCount(); ++i) {
    const CtDialog::Event& e = d.event(i);
    if (e.code == kEventDoubleClick && CtHitMatches(e.name, "vListF") && chosen != 0)
      AssignField(a, chosen);
    if (e.code == kEventDrop && chosen != 0) AssignTo(a, e.name, chosen);
  }
  if (d.Hit("vFormula")) AddFormula(a, 'v');
  if (d.Hit("vFormulaX")) AddFormula(a, 'x');
  if (d.Hit("vFormulaY")) AddFormula(a, 'y');
  if (d.Hit("vDelList")) RemoveChosen(a, "vListYAxis", &a->values);
  if (d.Hit("vDelListX")) RemoveChosen(a, "vXAxisLst", &a->xs);
  if (d.Hit("vDelListY")) RemoveChosen(a, "vYAxisLst", &a->ys);
  if (d.Hit("vGCat")) a->groupCategories = CtHostGetDialogLong(a->dialog, "vGCat") != 0;
  if (d.Hit("vGSer")) a->groupSeries = CtHostGetDialogLong(a->dialog, "vGSer") != 0;
  if (d.hit()[0] != 0 || d.eventCount() != 0) {
    ShowSlots(*a);
    CheckGraphSlots(a);
  }
}

void Prepare(Assistant* a, int16_t table) {
  const int32_t dialog = a->dialog;
  for (int16_t i = 0; i < 12; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "vPict%d", i + 1);
    CtHostSetDialogPicture(dialog, name, kGraphPictureIds[i]);
  }
  CtHostFillTableList(dialog, "vListT", CtHostHasVirtualStructure());
  a->table = table > 0 ? table : TableOfListed(1);
  CtHostSetDialogLong(dialog, "vListT", ListedOfTable(a->table));
  FillFieldList(a);
  CtHostEnableObject(dialog, "vOK", false);
  int32_t columns = 0;
  const TbxHandle clip = ClipboardTable(&columns);
  CtHostEnableObject(dialog, "vClip", bool(clip));
  CtDisposeHandle(clip);
  CtHostSetDialogLong(dialog, "typeA", 1);
  CtHostSetDialogLong(dialog, "stylA", 1);
  CtHostSetDialogLong(dialog, "vGCat", 1);
  CtHostSetDialogLong(dialog, "vGSer", 1);
  const uint8_t empty[1] = {0};
  CtHostSetDialogString(dialog, "vFormulaText", empty);
  a->picture = 1;
  a->style = 1;
  a->groupCategories = a->groupSeries = true;
  for (int16_t s = 2; s <= 8; ++s) {
    char name[32];
    CtIndexedName("styl", char('A' + s - 1), name);
    CtHostShowObject(dialog, name, s <= PictureOf(*a).styles);
  }
  ClearGraphSlots(a);
  CheckGraphSlots(a);
}

void TakeResult(const Assistant& a, CtGraphResult* out) {
  const CtGraphPicture p = PictureOf(a);
  *out = {};
  out->type = p.type;
  out->style = a.style;
  out->page = p.page;
  out->table = a.table;
  out->categoryField = a.category;
  out->seriesField = a.series;
  out->valueField = a.value;
  if (p.page == 3) {
    std::copy(a.values.fields, a.values.fields + a.values.count, out->valueFields);
    out->valueFieldCount = a.values.count;
  } else if (p.page == 5) {
    // The X and Y fields interleaved: one pair after the other.
    int16_t n = 0;
    for (int16_t i = 0; i < a.xs.count && n + 1 < kCtMaxGraphFields; ++i) {
      out->valueFields[n++] = a.xs.fields[i];
      out->valueFields[n++] = a.ys.fields[i];
    }
    out->valueFieldCount = n;
  } else if (p.page == 2) {
    out->valueFields[0] = a.value;
    out->valueFieldCount = 1;
  }
  out->groupCategories = a.groupCategories;
  out->groupSeries = a.groupSeries;
  out->fromClipboard = a.clipboard;
  // An expression is field 0 with its own copy of the text.
  for (int16_t i = 0; i < out->valueFieldCount; ++i) {
    const int16_t field = out->valueFields[i];
    if (field >= 0) continue;
    out->valueFields[i] = 0;
    CtDuplicateIfHandle(FormulaOf(a, field), &out->formulas[i]);
  }
  if (out->valueField < 0) out->valueField = 0;
}

}  // namespace

int8_t CtTypeOfTypeButton(bool flat, int16_t button) {
  if (button < 1 || button > 7) return 0;
  return flat ? kTypeButtons[button - 1].flat : kTypeButtons[button - 1].threeD;
}

int16_t CtTypeButtonOfType(int8_t type) {
  for (int16_t i = 0; i < 7; ++i)
    if (kTypeButtons[i].flat == type || (type != 0 && kTypeButtons[i].threeD == type))
      return int16_t(i + 1);
  return 0;
}

bool CtChartTypeDialog(int8_t current, bool flat, int8_t* chosen) {
  CtDialog d;
  if (!d.Open("ct_ChartType", kChartTypeTitle)) return false;
  const int32_t dialog = d.dialog();
  const int16_t count = flat ? 7 : 6;
  for (int16_t i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "vPict%d", i + 1);
    CtHostSetDialogPicture(dialog, name,
                           flat ? kTypeButtons[i].flatPicture : kTypeButtons[i].threeDPicture);
  }
  CtHostShowObject(dialog, "type7", flat);
  CtHostShowObject(dialog, "vPict7", flat);
  int16_t button = CtTypeButtonOfType(current);
  if (button > 0) {
    char name[32];
    CtIndexedName("type", char('0' + button), name);
    CtHostSetDialogLong(dialog, name, 1);
  }
  while (d.Step()) {
    const int16_t b = CtHitSuffix(d.hit(), "type@");
    if (b >= 1 && b <= count) button = b;
  }
  const bool accepted = !d.cancelled();
  d.End();
  if (!accepted || button == 0) return false;
  *chosen = CtTypeOfTypeButton(flat, button);
  return *chosen != 0;
}

bool CtGraphPictureOf(int16_t picture, CtGraphPicture* out) {
  if (picture < 1 || picture > 12) return false;
  *out = kGraphPictures[picture - 1];
  return true;
}

int16_t CtGraphCreationDialog(CtArea* /*area*/, int16_t table, CtGraphResult* out) {
  *out = {};
  CtDialog d;
  if (!d.Open("ct_GraphCreation", kGraphTitle)) return kErrCancelled;
  Assistant a{};
  a.d = &d;
  a.dialog = d.dialog();
  CtHostRetainDialog(a.dialog);
  Prepare(&a, table);
  CtHostReleaseDialog(a.dialog);
  // The slots follow every click and double click as it comes.
  d.ReactAtOnce([&a] {
    CtHostRetainDialog(a.dialog);
    React(&a);
    CtHostReleaseDialog(a.dialog);
  });
  while (d.Step()) {
    CtHostRetainDialog(a.dialog);
    React(&a);
    CtHostReleaseDialog(a.dialog);
  }
  const bool accepted = !d.cancelled();
  if (accepted) TakeResult(a, out);
  d.End();
  if (accepted && a.clipboard) {
    out->text = a.clipText;
    a.clipText = {};
  }
  CtDisposeHandle(a.clipText);
  for (int16_t k = 0; k < a.formulaCount; ++k) CtDisposeHandle(a.formulas[k]);
  return accepted ? 0 : kErrCancelled;
}

void CtDisposeGraphResult(CtGraphResult* result) {
  CtDisposeHandle(result->text);
  result->text = {};
  for (TbxHandle& f : result->formulas) {
    CtDisposeHandle(f);
    f = {};
  }
}
