#include "language/dialogs/dialog_accessors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/datafile/table_list.h"
#include "engine/records/subtable_parents.h"
#include "engine/records/field_descriptors.h"
#include "engine/sort/alternate_titles.h"
#include "language/dialogs/dialog_form_engine.h"
#include "language/runtime/runtime_tables.h"
#include "language/tokens/name_tables.h"
#include "language/values/array_elements.h"
#include "language/values/array_storage.h"
#include "language/values/value_arrays.h"
#include "language/variables/variable_access.h"
#include "language/variables/variables_table.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_resources.h"
#include "maintenance/database/table_names.h"
#include "shell/toolbar/toolbar.h"
#include "shell/windows/window_table.h"

namespace {

constexpr TbxResType kTextListType = TbxFourCC("TXT#");
constexpr TbxResType kPictureType = TbxFourCC("PICT");

struct Name {
  explicit Name(const char* text) { CStringToPString(text, p); }
  unsigned char p[256];
};

int32_t TruncateToLong(double v) {
  if (std::isnan(v)) return 0;
  const double t = std::trunc(v);
  if (t >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (t <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return int32_t(t);
}

bool HasCurrentElement(uint8_t type) { return IsIndexedArrayType(type) || type == kValWideArray; }

// A typed accessor's work on the variable, inside the dialog's context: the
// cell read shares the variable's storage; Store writes it back (taken
// over).  A replaced value is released only once the variable holds the new
// one, so a store that fails for want of memory leaves the variable whole.
class InsideVariable {
 public:
  InsideVariable(DialogContext* context, const char* name) : name_(name), scope_(context) {
    GetVariableValueForProcess(kVarProcess, name_.p, &cell_);
  }
  ~InsideVariable() { ValueClear(replaced_ ? &old_ : &pending_); }
  ValueCell& cell() { return cell_; }
  // The cell becomes an empty value of the type; the present one goes at the store.
  ValueCell& Replace(uint8_t type) {
    old_ = cell_;
    cell_ = ValueCell{};
    cell_.type = type;
    fresh_ = true;
    return cell_;
  }
  void Store() {
    const bool replacing = old_.type != kValUndefined;
    if (SetVariableValueForProcess(kVarProcess, name_.p, &cell_)) {
      replaced_ = replacing;
    } else if (fresh_) {
      pending_ = cell_;  // the new value is not the variable's: it goes
    }
  }

 private:
  Name name_;
  DialogContextScope scope_;
  ValueCell cell_;
  ValueCell old_;
  ValueCell pending_;
  bool replaced_ = false;
  bool fresh_ = false;  // cell_ is a new value of Replace's, not the variable's storage
};

// The array variable's cell when it is of one of the kinds: Store puts it
// back as it is (its storage is the variable's: nothing is copied).
template <typename Op>
int16_t OnArray(DialogContext* context, const char* name, std::initializer_list<uint8_t> kinds,
                int16_t offset, Op op) {
  if (context == nullptr) return int16_t(kValUndefined - offset);
  InsideVariable v(context, name);
  const uint8_t type = v.cell().type;
  if (std::find(kinds.begin(), kinds.end(), type) == kinds.end()) return int16_t(type - offset);
  op(v.cell());
  v.Store();
  return int16_t(type - 13);
}

bool Appends(const ValueCell& cell, int16_t index) { return index < 0 || index > CellCount(cell); }

// The variable becomes an empty array made by make (the old value released).
template <typename Make>
void NewArray(DialogContext* context, const char* name, Make make) {
  if (context == nullptr || context->variables == nullptr) return;
  ValueCell cell;
  if (!make(&cell)) return;
  DialogSetVariable(context, name, &cell, true);
}

// A text array filled by fill(cell), stored with the old value released.
template <typename Fill>
void FillTextArray(DialogContext* context, const char* name, Fill fill) {
  if (context == nullptr || context->variables == nullptr) return;
  ValueCell cell;
  if (!InitTextArrayValue(&cell)) return;
  fill(&cell);
  DialogSetVariable(context, name, &cell, true);
}

void AppendText(ValueCell* cell, const uint8_t* bytes, int32_t length) {
  unsigned char item[256];
  item[0] = uint8_t(std::min(length, 255));
  std::memcpy(item + 1, bytes, item[0]);
  AppendArrayElement(cell, item);
}

// The pieces of a text split by mode (see the header); each at most 255.
class TextSplitter {
 public:
  TextSplitter(const uint8_t* b, int32_t n) : b_(b), n_(n) {}

  void Lines(ValueCell* cell) {
    int32_t i = 0;
    while (i < n_) {
      const int32_t start = i;
      while (i < n_ && b_[i] != kCR && i - start < 255) ++i;
      // A line longer than an item goes on in the next one.
      AppendText(cell, b_ + start, i - start);
      SkipControls(&i);
    }
  }
  void FirstColumn(ValueCell* cell) {
    int32_t i = 0;
    while (i < n_) {
      const int32_t start = i;
      while (i < n_ && b_[i] != kTab && b_[i] != kCR && i - start < 255) ++i;
      AppendText(cell, b_ + start, i - start);
      while (i < n_ && b_[i] != kCR) ++i;
      SkipControls(&i);
    }
  }
  // Item c holds each line's c-th field (from after its c-th TAB to the next
  // control character) and a TAB; a line with fewer fields gives it the TAB
  // alone.  One pass over the text: those TABs are added when the column
  // next gets a field, or at the end.
  void Columns(ValueCell* cell) {
    int32_t columns = 1;
    for (int32_t i = 0; i < n_ && b_[i] != kCR; ++i) columns += b_[i] == kTab;
    std::vector<std::string> items(static_cast<size_t>(columns));
    std::vector<int32_t> linesIn(static_cast<size_t>(columns), 0);  // the lines each item holds
    int32_t lines = 0;
    int32_t i = 0;
    while (i < n_) {
      for (int32_t c = 0;; ++c) {
        if (c < columns) {
          std::string& item = items[size_t(c)];
          AddTabs(&item, lines - linesIn[size_t(c)]);
          for (int32_t j = i; j < n_ && b_[j] >= 32; ++j) Add(&item, b_[j]);
          Add(&item, kTab);
          linesIn[size_t(c)] = lines + 1;
        }
        while (i < n_ && b_[i] != kTab && b_[i] != kCR) ++i;
        if (i >= n_ || b_[i] == kCR) break;
        ++i;
      }
      ++lines;
      SkipControls(&i);
    }
    for (int32_t c = 0; c < columns; ++c) {
      std::string& item = items[size_t(c)];
      AddTabs(&item, lines - linesIn[size_t(c)]);
      AppendText(cell, reinterpret_cast<const uint8_t*>(item.data()), int32_t(item.size()));
    }
  }
  void FirstLine(ValueCell* cell) {
    int32_t i = 0;
    for (;;) {
      const int32_t start = i;
      while (i < n_ && b_[i] != kTab && b_[i] != kCR && i - start < 255) ++i;
      AppendText(cell, b_ + start, i - start);
      while (i < n_ && b_[i] != kTab && b_[i] != kCR) ++i;
      if (i >= n_ || b_[i] != kTab) return;
      ++i;
    }
  }

 private:
  static constexpr uint8_t kCR = 13, kTab = 9;
  static void Add(std::string* item, uint8_t c) {
    if (item->size() < 255) item->push_back(char(c));
  }
  static void AddTabs(std::string* item, int32_t count) {
    item->append(size_t(std::clamp<int32_t>(count, 0, 255 - int32_t(item->size()))), char(kTab));
  }
  void SkipControls(int32_t* i) const {
    while (*i < n_ && b_[*i] < 32) ++*i;
  }
  const uint8_t* b_;
  int32_t n_;
};

}  // namespace

void CStringToPString(const char* text, TbxPString out) {
  const size_t n = std::min<size_t>(std::strlen(text), 255);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, text, n);
}

void PStringToCString(TbxConstPString string, char* out) {
  std::memcpy(out, string + 1, string[0]);
  out[string[0]] = 0;
}

bool PNameEqualsCString(TbxConstPString name, const char* text) {
  const Name other(text);
  return CompareVariableNames(name, other.p) == 0;
}

bool DialogGetVariable(DialogContext* context, const char* name, ValueCell* out) {
  *out = ValueCell{};
  if (context == nullptr || context->variables == nullptr) return false;
  const Name n(name);
  return context->variables->Get(n.p, out, nullptr, nullptr, nullptr);
}

bool DialogSetVariable(DialogContext* context, const char* name, const ValueCell* value,
                       bool releaseOld) {
  if (context == nullptr || context->variables == nullptr) return false;
  const Name n(name);
  ValueCell old;
  const bool had = releaseOld && context->variables->Get(n.p, &old, nullptr, nullptr, nullptr);
  if (!context->variables->SetByName(n.p, value, nullptr, nullptr)) return false;
  // The old value goes once the variable holds the new one (never when the
  // new one is the old one stored back).
  if (had && std::memcmp(&old, value, sizeof old) != 0) ValueClear(&old);
  return true;
}

void EnableVariableByName(DialogContext* context, const char* name, bool enable) {
  if (context == nullptr || context->variables == nullptr) return;
  const Name n(name);
  const TbxHandle record = context->variables->FindByName(n.p);
  const bool wanted = !enable;
  if (!record) {
    // A dialog disables its buttons before its form gives them values: the
    // variable is made, undefined, to hold the state, so that the form's
    // objects show it disabled once they give it its value.  An absent
    // variable is enabled already.
    if (wanted) {
      const ValueCell undefined{};
      context->variables->SetByName(n.p, &undefined, &wanted, nullptr);
    }
    return;
  }
  bool disabled = false;
  if (!context->variables->Get(n.p, nullptr, nullptr, &disabled, nullptr)) return;
  if (disabled == wanted) return;
  context->variables->UpdateRecord(record, nullptr, false, &wanted, nullptr);
}

bool VariableIsEnabled(DialogContext* context, const char* name) {
  if (context == nullptr || context->variables == nullptr) return false;
  const Name n(name);
  bool disabled = false;
  return context->variables->Get(n.p, nullptr, nullptr, &disabled, nullptr) && !disabled;
}

int32_t DialogGetLongVariable(DialogContext* context, const char* name) {
  if (context == nullptr) return 0;
  InsideVariable v(context, name);
  const ValueCell& c = v.cell();
  if (c.type == kValReal) return TruncateToLong(CellReal(c));
  if (c.type == kValLong) return CellLong(c);
  if (HasCurrentElement(c.type)) return CellCurrent(c);
  return 0;
}

void DialogSetLongVariable(DialogContext* context, const char* name, int32_t value) {
  if (context == nullptr) return;
  InsideVariable v(context, name);
  if (HasCurrentElement(v.cell().type)) {
    SetCellCurrent(v.cell(), int16_t(value));
  } else {
    SetCellLong(v.Replace(kValLong), value);
  }
  v.Store();
}

double DialogGetRealVariable(DialogContext* context, const char* name) {
  if (context == nullptr) return 0;
  InsideVariable v(context, name);
  const ValueCell& c = v.cell();
  if (c.type == kValLong) return CellLong(c);
  if (c.type == kValReal) return CellReal(c);
  return 0;
}

void DialogSetRealVariable(DialogContext* context, const char* name, double value) {
  if (context == nullptr) return;
  InsideVariable v(context, name);
  if (HasCurrentElement(v.cell().type)) {
    SetCellCurrent(v.cell(), int16_t(TruncateToLong(value)));
  } else {
    SetCellReal(v.Replace(kValReal), value);
  }
  v.Store();
}

DateRec DialogGetDateVariable(DialogContext* context, const char* name) {
  DateRec date{};
  if (context == nullptr) return date;
  InsideVariable v(context, name);
  if (v.cell().type == kValDate) date = CellDate(v.cell());
  return date;
}

void DialogSetDateVariable(DialogContext* context, const char* name, const DateRec& date) {
  if (context == nullptr) return;
  InsideVariable v(context, name);
  SetCellDate(v.Replace(kValDate), date);
  v.Store();
}

int32_t DialogGetTimeVariable(DialogContext* context, const char* name) {
  if (context == nullptr) return 0;
  InsideVariable v(context, name);
  return v.cell().type == kValTime ? CellLong(v.cell()) : 0;
}

void DialogSetTimeVariable(DialogContext* context, const char* name, int32_t value) {
  if (context == nullptr) return;
  InsideVariable v(context, name);
  SetCellLong(v.Replace(kValTime), value);
  v.Store();
}

void DialogGetStringVariable(DialogContext* context, const char* name, TbxPString out) {
  out[0] = 0;
  if (context == nullptr) return;
  InsideVariable v(context, name);
  const ValueCell& c = v.cell();
  switch (c.type) {
    case kValText: ValueGetStr255(&c, out); break;
    case kValTextArray: GetTextArrayElement(&c, CellCurrent(c), out, 255); break;
    case kValFixedStringArray: GetFixedStringElement(&c, CellCurrent(c), out, 255); break;
    case kValFixedString:
      std::memcpy(out, CellFixedString(c), size_t(CellFixedString(c)[0]) + 1);
      break;
    default: break;
  }
}

void DialogSetStringVariable(DialogContext* context, const char* name, TbxConstPString value) {
  if (context == nullptr) return;
  InsideVariable v(context, name);
  ValueSetStr255(value, &v.Replace(kValText));
  v.Store();
}

void DialogSetTextVariableFromHandle(DialogContext* context, const char* name, TbxHandle text) {
  if (context == nullptr) {
    TbxHandleDispose(text);
    return;
  }
  InsideVariable v(context, name);
  ValueCell& c = v.Replace(kValText);
  if (text.id) {
    const int32_t size = std::min<int32_t>(TbxHandleGetSize(text), 32000);
    TbxHandleSetSize(text, size);
    SetCellText(c, int16_t(size), text);
  } else {
    ValueSetStr255(reinterpret_cast<const unsigned char*>(""), &c);
  }
  v.Store();
}

TbxHandle DialogGetVariableAsHandle(DialogContext* context, const char* name) {
  if (context == nullptr) return TbxHandle{};
  InsideVariable v(context, name);
  const ValueCell& c = v.cell();
  TbxHandle copy;
  switch (c.type) {
    case kValText:
      if (CellTextLength(c) > 0 && CellTextHandle(c).id) {
        copy = TbxHandleNew(CellTextLength(c));
        if (copy.id)
          std::memcpy(TbxHandleDeref(copy), TbxHandleDeref(CellTextHandle(c)),
                      size_t(CellTextLength(c)));
      }
      break;
    case kValTextArray:
    case kValFixedStringArray: GetArrayElementAsHandle(&c, CellCurrent(c), &copy); break;
    case kValFixedString: {
      const unsigned char* s = CellFixedString(c);
      if (s[0] > 0 && (copy = TbxHandleNew(s[0])).id)
        std::memcpy(TbxHandleDeref(copy), s + 1, s[0]);
      break;
    }
    default: break;
  }
  if (copy.id && TbxHandleGetSize(copy) == 0) {
    TbxHandleDispose(copy);
    copy = TbxHandle{};
  }
  return copy;
}

void DialogSetHandleVariable(DialogContext* context, const char* name, TbxHandle h) {
  if (context == nullptr) {
    TbxHandleDispose(h);
    return;
  }
  InsideVariable v(context, name);
  SetCellData(v.Replace(kValPicture), h.id ? TbxHandleGetSize(h) : 0, h);
  v.Store();
}

void DialogNewTextArray(DialogContext* context, const char* name) {
  NewArray(context, name, InitTextArrayValue);
}
void DialogNewFixedStringArray(DialogContext* context, const char* name, int16_t width) {
  NewArray(context, name, [width](ValueCell* c) { return InitFixedStringArrayValue(c, width); });
}
void DialogNewLongArray(DialogContext* context, const char* name) {
  NewArray(context, name, InitLongArrayValue);
}
void DialogNewRealArray(DialogContext* context, const char* name) {
  NewArray(context, name, InitRealArrayValue);
}
void DialogNewPictureArray(DialogContext* context, const char* name) {
  NewArray(context, name, InitPictureArrayValue);
}
void DialogNewDateArray(DialogContext* context, const char* name) {
  NewArray(context, name, InitDateArrayValue);
}
void DialogNewBooleanArray(DialogContext* context, const char* name) {
  NewArray(context, name, InitBooleanArrayValue);
}

int16_t DialogAppendToArray(DialogContext* context, const char* name, int16_t index,
                            TbxConstPString text) {
  return OnArray(context, name, {kValTextArray, kValFixedStringArray}, 13, [&](ValueCell& c) {
    if (Appends(c, index)) AppendArrayElement(&c, text);
    else SetTextArrayElement(&c, index, text);
  });
}

int16_t DialogSetTextElementFromHandle(DialogContext* context, const char* name, int16_t index,
                                       TbxHandle text) {
  return OnArray(context, name, {kValTextArray, kValFixedStringArray}, 13, [&](ValueCell& c) {
    if (Appends(c, index)) AppendTextElementFromHandle(&c, text);
    else SetTextElementFromHandle(&c, index, text);
  });
}

int16_t DialogSetNumericArrayElement(DialogContext* context, const char* name, int16_t index,
                                     double value) {
  return OnArray(context, name, {kValRealArray, kValIntegerArray, kValLongArray}, 13,
                 [&](ValueCell& c) {
                   if (Appends(c, index)) {
                     if (c.type == kValRealArray) AppendRealElement(&c, value);
                     else ArrayAppendNumber(&c, TruncateToLong(value));
                   } else if (c.type == kValRealArray) {
                     ValueCell real = MakeRealCell(value);
                     ArraySetElementAt(&c, index, -1, &real);
                   } else {
                     SetNumericArrayElement(&c, index, TruncateToLong(value));
                   }
                 });
}

int16_t DialogSetLongArrayElement(DialogContext* context, const char* name, int16_t index,
                                  int32_t value) {
  return OnArray(context, name, {kValRealArray, kValIntegerArray, kValLongArray}, 0,
                 [&](ValueCell& c) {
                   if (Appends(c, index)) ArrayAppendNumber(&c, value);
                   else SetNumericArrayElement(&c, index, value);
                 });
}

int16_t DialogSetBooleanArrayElement(DialogContext* context, const char* name, int16_t index,
                                     bool value) {
  return OnArray(context, name, {kValBooleanArray}, 13, [&](ValueCell& c) {
    if (Appends(c, index)) {
      AppendBooleanElement(&c, value);
    } else {
      ValueCell b;
      b.type = kValBoolean;
      SetCellBoolean(b, value);
      ArraySetElementAt(&c, index, -1, &b);
    }
  });
}

int16_t DialogSetPictureArrayElement(DialogContext* context, const char* name, int16_t index,
                                     TbxHandle picture) {
  return OnArray(context, name, {kValPictureArray}, 13, [&](ValueCell& c) {
    if (Appends(c, index)) AppendPictureElement(&c, picture);
    else SetPictureArrayElement(&c, index, picture);
  });
}

int16_t DialogSetDateArrayElement(DialogContext* context, const char* name, int16_t index,
                                  const DateRec& date) {
  return OnArray(context, name, {kValDateArray}, 13, [&](ValueCell& c) {
    if (Appends(c, index)) {
      AppendDateElement(&c, date);
    } else {
      ValueCell d;
      d.type = kValDate;
      SetCellDate(d, date);
      ArraySetElementAt(&c, index, -1, &d);
    }
  });
}

int16_t DialogAppendPicturesById(DialogContext* context, const char* name, int16_t count,
                                 const int16_t* pictureIds) {
  return OnArray(context, name, {kValPictureArray}, 13, [&](ValueCell& c) {
    for (int16_t i = 0; i < count; ++i) {
      const TbxHandle picture = TbxResourceGet(kPictureType, pictureIds[i]);
      const bool appended = AppendPictureElement(&c, picture);
      if (picture.id) TbxResourceRelease(picture);
      if (!appended) return;
    }
  });
}

void DialogResizeArray(DialogContext* context, const char* name, int32_t count) {
  if (context == nullptr) return;
  InsideVariable v(context, name);
  if (!IsIndexedArrayType(v.cell().type)) return;
  int16_t width = 0;
  if (v.cell().type == kValFixedStringArray) width = FixedStringWidth(CellStorage(v.cell()));
  if (ValueMakeArray(&v.cell(), v.cell().type, count, true, width, false)) v.Store();
}

void DialogDeleteArrayElements(DialogContext* context, const char* name, int32_t first,
                               int32_t count) {
  if (context == nullptr) return;
  InsideVariable v(context, name);
  if (!IsArrayType(v.cell().type) || CellCount(v.cell()) == -1) return;
  DeleteArrayElements(&v.cell(), first, count);
  v.Store();
}

void DialogFillArrayFromStringList(DialogContext* context, const char* name, int16_t listId) {
  FillTextArray(context, name, [listId](ValueCell* cell) {
    unsigned char item[256];
    for (int16_t i = 1; i < INT16_MAX; ++i) {
      TbxStringListGetItem(item, listId, i);
      if (item[0] == 0 || !AppendArrayElement(cell, item)) return;
    }
  });
}

void DialogFillArrayFromTextList(DialogContext* context, const char* name, int16_t resourceId) {
  FillTextArray(context, name, [resourceId](ValueCell* cell) {
    const TbxHandle list = TbxResourceGet(kTextListType, resourceId);
    if (!list.id || TbxHandleGetSize(list) < 2) return;
    HandleStateSaver lock(list);
    const auto* b = static_cast<const uint8_t*>(TbxHandleDeref(list));
    const int32_t size = TbxHandleGetSize(list);
    const int32_t count = int16_t(b[0] << 8 | b[1]);
    int32_t at = 2;
    for (int32_t i = 0; i < count && at < size; ++i) {
      const int32_t start = at;
      while (at < size && b[at] != 0) ++at;
      const TbxHandle text = TbxHandleNew(at - start);
      if (!text.id) return;
      // An empty string makes an empty handle, which has no bytes to fill.
      if (at > start) std::memcpy(TbxHandleDeref(text), b + start, size_t(at - start));
      const bool appended = AppendTextElementFromHandle(cell, text);
      TbxHandleDispose(text);
      if (!appended) return;
      ++at;  // the zero byte
    }
  });
}

void DialogFillArrayFromMenu(DialogContext* context, const char* name, int16_t menuId) {
  TbxMenu menu = TbxMenuGet(menuId);
  const bool loaded = menu == 0;
  if (loaded) menu = TbxMenuLoad(menuId);
  if (menu == 0) return;
  FillTextArray(context, name, [menu](ValueCell* cell) {
    const int16_t n = TbxMenuCountItems(menu);
    for (int16_t i = 1; i <= n; ++i) {
      const std::string text = TbxMenuItemGetText(menu, i);
      AppendText(cell, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
    }
  });
  if (loaded) TbxMenuDispose(menu);
}

void DialogFillArrayFromText(DialogContext* context, const char* name, TbxHandle text,
                             int16_t mode) {
  FillTextArray(context, name, [text, mode](ValueCell* cell) {
    if (!text.id) return;
    HandleStateSaver lock(text);
    TextSplitter split(static_cast<const uint8_t*>(TbxHandleDeref(text)), TbxHandleGetSize(text));
    switch (mode) {
      case 0: split.Lines(cell); break;
      case 1: split.FirstColumn(cell); break;
      case 2: split.Columns(cell); break;
      case 3: split.FirstLine(cell); break;
      default: break;
    }
  });
}

namespace {

DialogListLookup gListLookup = nullptr;

bool TableUsable(int16_t table) {
  const DescriptorView view(EngineTableDescriptor(table));
  return view.Valid() && (view.TableFlags() & kTableFlagInvisible) == 0;
}

bool FieldUsable(const DescriptorView& view, int16_t field) {
  return field >= 1 && field <= view.FieldCount() &&
         (view.FieldFlags(field) & kFieldFlagInvisible) == 0;
}

// A field's type character is its type + 1 (the type filters are texts, so
// an alpha field, type 0, has a character of its own), as the engine's field
// lists read their excluded types.
bool FilteredOut(const DescriptorView& view, int16_t field, const char* typeFilter) {
  if (typeFilter == nullptr || typeFilter[0] == 0) return false;
  const char c = char(view.FieldType(field) + 1);
  return std::strchr(typeFilter, c) != nullptr;
}

void AppendName(ValueCell* cell, const unsigned char* name) {
  AppendText(cell, name + 1, std::min<int32_t>(name[0], 31));
}

void AppendName(ValueCell* cell, const std::string& name) {
  AppendText(cell, reinterpret_cast<const uint8_t*>(name.data()),
             std::min<int32_t>(int32_t(name.size()), 31));
}

}  // namespace

void DialogFillTableNames(DialogContext* context, const char* name, bool useTitles) {
  FillTextArray(context, name, [useTitles](ValueCell* cell) {
    const int32_t titles = TitleListLength(false);
    if (useTitles && titles > 0) {
      for (int32_t p = 1; p <= titles && p <= EngineTableCount(); ++p) {
        TitleRecordContents record;
        if (!TitleRecordRead(TitleListAt(false, p), &record)) continue;
        const int16_t table = OwnerTableOfDescriptor(record.descriptor);
        if (table < 1 || !TableUsable(table) || TableHasOnlySubtables(table)) continue;
        if (record.title[0] == 0) StructureTableName(table, record.title);
        AppendName(cell, record.title);
      }
      return;
    }
    for (int16_t t = 1; t <= EngineTableCount(); ++t) {
      if (!TableUsable(t)) continue;
      unsigned char tableName[32];
      StructureTableName(t, tableName);
      AppendName(cell, tableName);
    }
  });
}

void DialogFillFieldNames(DialogContext* context, const char* name, int16_t table, bool useTitles,
                          const char* typeFilter) {
  FillTextArray(context, name, [table, useTitles, typeFilter](ValueCell* cell) {
    const int32_t position = uint8_t(table);
    TbxHandle descriptor;
    const int32_t titles = TitleListLength(false);
    if (useTitles && titles > 0) {
      TitleRecordContents record;
      if (position < 1 || position > titles ||
          !TitleRecordRead(TitleListAt(false, position), &record))
        return;
      descriptor = record.descriptor;
      const DescriptorView view(descriptor);
      if (!view.Valid()) return;
      if (record.count >= 0) {
        for (const auto& [field, title] : record.fields) {
          if (field < 1 || field > view.FieldCount() || FilteredOut(view, field, typeFilter))
            continue;
          AppendName(cell, title);
        }
        return;
      }
    } else {
      if (position < 1 || position > EngineTableCount()) return;
      descriptor = EngineTableDescriptor(int16_t(position));
    }
    const DescriptorView view(descriptor);
    if (!view.Valid()) return;
    for (int16_t f = 1; f <= view.FieldCount(); ++f) {
      if (!FieldUsable(view, f) || FilteredOut(view, f, typeFilter)) continue;
      unsigned char fieldName[32];
      view.FieldName(f, fieldName);
      AppendName(cell, fieldName);
    }
  });
}

void SetDialogListLookup(DialogListLookup lookup) { gListLookup = lookup; }

bool DialogGetSelectedListItem(DialogContext* context, const char* name, TbxHandle* itemData,
                               int16_t* itemNumber, unsigned char text[81]) {
  *itemData = TbxHandle{};
  *itemNumber = 0;
  text[0] = 0;
  const int32_t list = DialogGetLongVariable(context, name);
  if (list == 0 || gListLookup == nullptr) return false;
  unsigned char found[256] = {};
  if (gListLookup(list, itemData, itemNumber, found)) {
    text[0] = std::min<uint8_t>(found[0], 80);
    std::memcpy(text + 1, found + 1, text[0]);
    return true;
  }
  *itemData = TbxHandle{};
  *itemNumber = 0;
  text[0] = 0;
  return false;
}

int32_t WindowDocumentValue(TbxNativeWindow window) {
  if (window == 0 || WindowEntryIndex(window) == 0) return 0;
  DialogFormEngine* engine = GetDialogFormEngine();
  return engine != nullptr ? engine->DocumentValue(WindowEntryDocument(window)) : 0;
}

TbxNativeWindow ToolbarFloatingWindow(const ToolBarQz* toolbar) {
  return toolbar != nullptr && toolbar->mode() == 2 ? toolbar->window() : 0;
}
