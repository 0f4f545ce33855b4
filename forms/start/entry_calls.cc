#include "forms/start/entry_calls.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "forms/context/form_object_iterator.h"
#include "forms/entry/filtered_text_edit.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/form_object.h"
#include "forms/objects/form_object_ref.h"
#include "forms/records/form_records.h"
#include "gui/split/form_matching.h"
#include "forms/context/form_split_context.h"
#include "language/interpreter/pointer_record.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_time.h"

namespace {

// The form record's window size rule.
constexpr int32_t kFormWidthSetting = 76;
constexpr int32_t kFormHeightSetting = 78;
constexpr int32_t kFormReferenceName = 80;  // 32 bytes, length-prefixed
constexpr int32_t kFormFixedWidth = 112;
constexpr int32_t kFormFixedHeight = 113;

VFilteredTextEdit* EditOf(VFormObject* object) {
  return object ? static_cast<VFilteredTextEdit*>(object->GetTextEdit()) : nullptr;
}

// The first object of the form the designation names (by name only: the
// entry commands name their object).
VFormObject* FirstNamed(VFormContext* form, const FormObjectDesignation& which) {
  VFormObject* first = nullptr;
  VFormSplitContext split(form);
  ForEachMatchingFormObject(
      &split, nullptr, which.name,
      [](void* entry, int32_t, bool, void* argument, void*, void*) {
        auto** out = static_cast<VFormObject**>(argument);
        if (!*out) *out = static_cast<VFormObject*>(entry);
      },
      &first, nullptr, nullptr);
  return first;
}

void GoTo(saisierec* entry, TbxHandle record) {
  auto* ref = new VFormObjectRef(record);
  entry->SetGotoObjectRef(ref);
  ref->Release();
}

// 38: without a field the entered object's value is rejected; with one,
// that field's object is the one to go to next.
void Reject(saisierec* entry, const EntryCall& call) {
  if (call.values[1] == 0) {
    entry->rejected_field = entry->current_record();
    return;
  }
  const int16_t table = int16_t(call.values[0] != 0 ? call.values[0] : entry->table_number());
  for (VFormObjectIterator it(entry->form_record()); it.current(); it.Next()) {
    const TbxHandle r = it.current();
    if (ObjectType(r) != kFormObjField || ObjGet16(r, kFieldNumber) != call.values[1]) continue;
    const uint8_t own = ObjGet8(r, kFieldTable);
    if ((own != 0 ? own : entry->table_number()) != table) continue;
    GoTo(entry, r);
    return;
  }
}

VFormObject* SelectionObject(VFormContext* form, saisierec* entry, const EntryCall& call) {
  return call.designated ? FirstNamed(form, call.which) : entry->GetCurrentObject();
}

void Selection(VFormContext* form, saisierec* entry, EntryCall* call) {
  VFilteredTextEdit* edit = EditOf(SelectionObject(form, entry, *call));
  if (!edit) return;
  int32_t start = 0, end = 0;
  edit->GetSelection(&start, &end);
  call->results[0] = start + 1;
  call->results[1] = end + 1;
}

void SetSelection(VFormContext* form, saisierec* entry, const EntryCall& call) {
  VFormObject* object = SelectionObject(form, entry, call);
  if (call.designated && object) GoTo(entry, object->record());
  if (VFilteredTextEdit* edit = EditOf(object)) edit->SetSelection(call.values[0], call.values[1]);
}

void Text(saisierec* entry, EntryCall* call) {
  VFormObject* object = entry->GetCurrentObject();
  if (!object) return;
  std::string text;
  if (VFilteredTextEdit* edit = EditOf(object)) {
    text = edit->AllText();
  } else {
    unsigned char plain[256] = {0};
    object->GetEditText(plain);
    text.assign(reinterpret_cast<const char*>(plain + 1), plain[0]);
  }
  call->textHandle = TbxHandleNew(int32_t(text.size()));
  if (call->textHandle && !text.empty())
    std::memcpy(TbxHandleDeref(call->textHandle), text.data(), text.size());
}

void FormTable(VFormContext* form, EntryCall* call) {
  if (form->table_number() <= 0) return;
  PointerTarget target;
  target.table = form->table_number();
  WritePointerRecord(target, call->pointer);
}

void Put8(TbxHandle form, int32_t at, uint8_t value) { ObjPutBytes(form, at, &value, 1); }

// 891: sized from the named object with the offsets, or to the two numbers
// (stored negative with the marker).
void WindowSize(saisierec* entry, const EntryCall& call) {
  const TbxHandle form = entry->form_record();
  unsigned char name[32] = {};
  const bool byObject = call.text[0] != 0;
  if (byObject) std::memcpy(name, call.text, size_t(std::min<uint8_t>(call.text[0], 31)) + 1);
  const bool negative = byObject || call.values[2] != 0;
  ObjPutBytes(form, kFormReferenceName, name, sizeof name);
  ObjPut16(form, kFormWidthSetting, int16_t(negative ? -call.values[0] : call.values[0]));
  ObjPut16(form, kFormHeightSetting, int16_t(negative ? -call.values[1] : call.values[1]));
  entry->CountLayoutChange();
}

// 892 / 893: whether the window may be resized that way, and its limits
// (-1 keeps a limit).
void WindowResizing(saisierec* entry, const EntryCall& call) {
  const bool horizontal = call.command == 892;
  const TbxHandle form = entry->form_record();
  Put8(form, horizontal ? kFormFixedWidth : kFormFixedHeight, call.values[0] != 0 ? 0 : 1);
  int16_t least = 0, greatest = 0;
  if (horizontal) entry->GetWidthLimits(&least, &greatest);
  else entry->GetHeightLimits(&least, &greatest);
  if (call.values[1] >= 0) least = int16_t(call.values[1]);
  if (call.values[2] >= 0) greatest = int16_t(call.values[2]);
  if (horizontal) entry->SetWidthLimits(least, greatest);
  else entry->SetHeightLimits(least, greatest);
  entry->CountLayoutChange();
}

}  // namespace

void ObjectPointerRecord(VFormObject* object, uint8_t record[42]) {
  VPointerDesc d{};
  object->GetPointerDesc(&d);
  PointerTarget target;
  if (d.byName) {
    target.isVariable = true;
    target.variableKind = d.hostByte == 2 ? 2 : 1;
    const uint8_t length = std::min<uint8_t>(d.var.name[0], 31);
    target.name[0] = length;
    std::memcpy(target.name + 1, d.var.name + 1, length);
  } else if (d.item.first != 0) {
    target.table = d.item.second;
    target.field = d.item.first;
  } else {
    return;
  }
  WritePointerRecord(target, record);
}

bool RunEntryCall(VFormContext* form, saisierec* entry, EntryCall* call) {
  if (call->command == 627) {
    if (form) FormTable(form, call);
    return form != nullptr;
  }
  if (!entry) return false;
  switch (call->command) {
    case 38: Reject(entry, *call); break;
    case 270: std::fill(std::begin(entry->request_flags), std::end(entry->request_flags), 1); break;
    case 209: Selection(form, entry, call); break;
    case 210: SetSelection(form, entry, *call); break;
    case 655: Text(entry, call); break;
    case 278:
      if (VFormObject* object = entry->GetCurrentObject())
        ObjectPointerRecord(object, call->pointer);
      break;
    case 607:
      if (VFormObject* object = entry->GetCurrentObject())
        ObjectPointerRecord(object, call->pointer);
      call->results[0] = entry->positions[0];
      call->results[1] = entry->positions[1];
      break;
    case 608:
      call->results[0] = entry->positions[0];
      // The sort column of the current list box, -1 without one.
      if (const VFormObject* object = entry->GetCurrentObject())
        call->results[1] = object->GetSortColumn();
      break;
    case 276: call->results[0] = entry->page_value; break;
    case 389: entry->special_char = uint8_t(call->values[0]); break;
    case 390: call->results[0] = entry->special_char; break;
    case 645:
      entry->timer_period = call->values[0];
      entry->timer_start = TbxTickCount();
      break;
    case 891: WindowSize(entry, *call); break;
    case 892:
    case 893: WindowResizing(entry, *call); break;
    default: return false;
  }
  return true;
}
