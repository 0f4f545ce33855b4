#include "forms/entry/entry_choices.h"

#include <algorithm>
#include <cstring>

#include "commands/lists/choice_lists.h"
#include "commands/lists/hlist.h"
#include "forms/context/form_context.h"
#include "forms/context/form_object_iterator.h"
#include "forms/layout/entry_info.h"
#include "forms/objects/form_object.h"
#include "forms/records/form_records.h"
#include "language/forms/object_records.h"
#include "language/values/array_elements.h"
#include "language/values/value_cell.h"
#include "language/variables/variable_access.h"
#include "platform/tbx_memory.h"

namespace {

bool IsOneOf(uint8_t k, std::initializer_list<uint8_t> kinds) {
  return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
}

// The top-level item texts of choice list id; false when it cannot be loaded.
bool ChoiceListTexts(int16_t id, std::vector<std::string>* out) {
  HListRec list{};
  HListInit(&list, false, 255);
  const bool loaded = LoadChoiceList(id, &list, false) == 0;
  for (TbxHandle item = loaded ? list.rootItem : TbxHandle{}; item;) {
    const HListItem* record = HListItemOf(item);
    if (!record) break;
    out->emplace_back(reinterpret_cast<const char*>(record->text + 1), record->text[0]);
    item = record->next;
  }
  HListDispose(&list);
  return loaded;
}

void VariableNameOf(TbxHandle record, unsigned char name[32]) {
  std::memset(name, 0, 32);
  if (TbxHandleGetSize(record) < kVarName + 32) return;
  std::memcpy(name, static_cast<const uint8_t*>(TbxHandleDeref(record)) + kVarName, 32);
  name[0] = std::min<uint8_t>(name[0], 31);
}

int16_t ScopeOf(TbxHandle record) {
  return ObjGet8(record, kVarScope) ? kVarInterprocess : kVarProcess;
}

// The current element of the variable's array before the fill: 1 when it
// holds no text array.
int32_t PreviousCurrent(TbxHandle record) {
  unsigned char name[32];
  VariableNameOf(record, name);
  ValueCell view;
  if (!GetVariableValue(nullptr, ScopeOf(record), name, &view, nullptr, nullptr, nullptr)) return 1;
  return view.type == kValTextArray ? CellCurrent(view) : 1;  // a view: not cleared
}

}  // namespace

bool AssignToObjectVariable(TbxHandle record, ValueCell* value) {
  unsigned char name[32];
  VariableNameOf(record, name);
  if (name[0] == 0) {
    ValueClear(value);
    return false;
  }
  return SetVariableValue(nullptr, ScopeOf(record), name, value, nullptr, nullptr);
}

bool ReadStoredChoices(TbxHandle stored, std::vector<std::string>* out) {
  out->clear();
  if (!stored || !TbxHandleIsValid(stored)) return false;
  const int32_t size = TbxHandleGetSize(stored);
  if (size < 2) return false;
  const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(stored));
  int16_t count = 0;
  std::memcpy(&count, bytes, 2);
  int32_t at = 2;
  for (int16_t i = 0; i < count && at < size; ++i) {
    const int32_t n = bytes[at];
    if (at + 1 + n > size) break;
    out->emplace_back(reinterpret_cast<const char*>(bytes + at + 1), size_t(n));
    at += 1 + n;
  }
  return true;
}

bool FillChoiceArray(VFormObject* object) {
  if (!object || object->type() != kFormObjVariable) return false;
  const TbxHandle record = object->record();
  const uint8_t kind = ObjGet8(record, kVarSubKind);
  if (!IsOneOf(kind, {5, 6, 16, 21, 25, 26})) return false;
  std::vector<std::string> texts;
  bool fromList = false;
  if (!ReadStoredChoices(ObjGetHandle(record, kVarChoiceList), &texts)) {
    const TbxHandle info = object->GetEntryInfo(false);
    const int16_t id = info ? EntryGet16(info, kEntryChoiceList) : int16_t(-1);
    if (kind == 16 || id == 0 || id == -1 || !ChoiceListTexts(id, &texts)) return false;
    fromList = true;
  }
  int32_t current = PreviousCurrent(record);
  const auto count = int32_t(texts.size());
  if (fromList) {
    if (current == 0 && (kind == 21 || kind == 26)) current = 1;
    current = std::min(current, count);
  } else if (current > count) {
    current = 0;
  }
  ValueCell array;
  if (!InitTextArrayValue(&array)) return false;
  for (const std::string& t : texts) {
    unsigned char p[256];
    p[0] = uint8_t(std::min<size_t>(t.size(), 255));
    std::memcpy(p + 1, t.data(), p[0]);
    if (!AppendArrayElement(&array, p)) {
      ValueClear(&array);
      return false;
    }
  }
  SetCellCurrent(array, int16_t(std::max(current, 0)));
  return AssignToObjectVariable(record, &array);
}

void FillChoiceArrays(VFormContext* context) {
  if (!context || !context->form_record()) return;
  for (VFormObjectIterator it(context->form_record()); it.current(); it.Next())
    if (VFormObject* object = FormObjectOfRecord(it.current())) FillChoiceArray(object);
}
