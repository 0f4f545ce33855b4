#include "grid/model/grid_data.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gui/engine/pict_data.h"
#include "kernel/containers/variable_scope.h"
#include "kernel/values/vstring_kinds.h"
#include "language/runtime/language_errors.h"
#include "language/values/array_storage.h"
#include "language/values/value_arrays.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int32_t kMaxCellText = 32000;
constexpr int16_t kFixedStringWidth = 80;

// The language's pending abort: insertions and deletions change nothing then.
bool AbortPending() { return CurrentLanguageTask()->abortRequested != 0; }

VValue* NewEmptyValue() {
  auto* value = new VEmpty;
  value->SetNull(true);
  return value;
}

VValue* TextValue(const uint8_t* bytes, int32_t length) {
  auto* text = new VMacText;
  if (length > 0 && bytes != nullptr) text->FromBlock(bytes, 0, length, kEncodingMacRoman);
  return text;
}

// The value's text as Mac Roman bytes, cut to max.
std::string ValueText(const VValue* value, int32_t max) {
  VMacText text;
  value->GetString(&text);
  std::string out(size_t(std::min(text.GetLength(), max)), '\0');
  if (!out.empty()) out.resize(size_t(text.ToBlock(out.data(), int32_t(out.size()), 0)));
  return out;
}

// Releases what one element owns (a text's or picture's handle, an inner
// array cell's storage).
void ReleaseElement(uint8_t type, uint8_t* element) {
  TbxHandle h;
  switch (type) {
    case kValTextArray:
      std::memcpy(&h, element + 2, sizeof h);
      if (h) TbxHandleDispose(h);
      break;
    case kValPictureArray:
      std::memcpy(&h, element, sizeof h);
      if (h) TbxHandleDispose(h);
      break;
    case kValValueArray: {
      ValueCell inner = LoadCompactCell(element);
      ValueClear(&inner);
      break;
    }
    default: break;
  }
}

int32_t ElementWidth(const ValueCell& cell) {
  if (cell.type == kValFixedStringArray) return FixedStringWidth(CellStorage(cell));
  return ArrayElementWidth(cell.type);
}

// The new elements of an array of arrays: each a zeroed array of element 0's
// type, count and storage size (a fixed-string array keeps element 0's width).
bool FillInnerArrays(uint8_t* bytes, int32_t first, int32_t count) {
  const ValueCell model = LoadCompactCell(bytes);
  bool ok = true;
  for (int32_t i = first; i < first + count; ++i) {
    ValueCell inner;
    inner.type = kValUndefined;
    if (IsArrayType(model.type)) {
      const int32_t size = CellStorage(model) ? TbxHandleGetSize(CellStorage(model)) : 0;
      TbxHandle storage = size > 0 ? TbxHandleNew(size) : TbxHandle{};
      if (size > 0 && !storage) {
        ok = false;
      } else {
        if (storage) {
          StorageLock lock(storage);
          std::memset(lock.bytes(), 0, size_t(size));
          if (model.type == kValFixedStringArray) {
            const int16_t w = FixedStringWidth(CellStorage(model));
            std::memcpy(lock.bytes(), &w, 2);
          }
        }
        inner.type = model.type;
        SetCellCount(inner, CellCount(model));
        SetCellStorage(inner, storage);
      }
    }
    StoreCompactCell(inner, bytes + int64_t(i) * kCompactCellBytes);
  }
  return ok;
}

}  // namespace

uint8_t GridArrayTypeOfKind(uint8_t arrayKind) {
  static const uint8_t kTypes[8] = {kValTextArray,    kValFixedStringArray, kValTextArray,
                                    kValRealArray,    kValDateArray,        kValLongArray,
                                    kValPictureArray, kValBooleanArray};
  return arrayKind < 8 ? kTypes[arrayKind] : uint8_t(kValUndefined);
}

void SplitGridVariableName(const std::string& name, int32_t kind, std::string* bare,
                           int32_t* scope) {
  unsigned char p[256];
  p[0] = uint8_t(std::min<size_t>(name.size(), 255));
  std::memcpy(p + 1, name.data(), p[0]);
  unsigned char out[256];
  *scope = SplitVariableScope(out, p, int16_t(kind));
  bare->assign(reinterpret_cast<const char*>(out + 1), out[0]);
}

VGridVarData::VGridVarData(const std::string& name, int32_t kind) { SetVariableName(name, kind); }

void VGridVarData::SetVariableName(const std::string& name, int32_t kind) {
  SplitGridVariableName(name, kind, &variableName, &variableKind);
  if (variableName.size() > kGridVarNameMax) variableName.resize(kGridVarNameMax);
}

std::string VGridVarData::GetQualifiedName() const {
  return variableKind == 2 ? "<>" + variableName : variableName;
}

void VGridVarData::ResolveReference() {
  std::memset(reference, 0, sizeof reference);
  reference[0] = uint8_t(variableName.size());
  std::memcpy(reference + 1, variableName.data(), variableName.size());
}

void VGridVarData::CopyFrom(const VGridData& data) {
  VGridData::CopyFrom(data);
  if (const auto* other = dynamic_cast<const VGridVarData*>(&data)) {
    variableName = other->variableName;
    variableKind = other->variableKind;
    arrayKind = other->arrayKind;
    std::memcpy(reference, other->reference, sizeof reference);
  } else {
    variableName.clear();
    variableKind = kGridVarNone;
    arrayKind = 255;
    std::memset(reference, 0, sizeof reference);
  }
}

bool VGridVarData::ReadCell(ValueCell* cell, int32_t* stampOut) const {
  cell->type = kValUndefined;
  if (reference[0] == 0) return false;
  int32_t count = 0;
  const bool found =
      GetVariableValue(nullptr, int16_t(variableKind), reference, cell, nullptr, nullptr, &count);
  if (stampOut != nullptr) *stampOut = count;
  return found && cell->type != kValUndefined;
}

bool VGridVarData::WriteCell(const ValueCell& cell) const {
  return SetVariableValue(nullptr, int16_t(variableKind), reference, &cell, nullptr, nullptr);
}

bool VGridVarData::IsDefined(ValueCell* cell) const { return ReadCell(cell, nullptr); }

VValue* VGridVarData::GetElement(int32_t index) {
  ValueCell cell;
  if (!ReadCell(&cell, nullptr) || !IsIndexedArrayType(cell.type)) return NewEmptyValue();
  if (index < 0 || index > CellCount(cell) || index > ArrayUsableCount(cell)) {
    return NewEmptyValue();
  }
  const int32_t width = ElementWidth(cell);
  StorageLock lock(CellStorage(cell));
  const uint8_t* e = ArrayElementAt(CellStorage(cell), cell.type, index, width);
  switch (cell.type) {
    case kValRealArray: {
      double v;
      std::memcpy(&v, e, 8);
      return new VReal(v);
    }
    case kValIntegerArray: {
      int16_t v;
      std::memcpy(&v, e, 2);
      return new VReal(v);
    }
    case kValLongArray: {
      int32_t v;
      std::memcpy(&v, e, 4);
      if (arrayKind == 5) return new VHour(v);
      return new VReal(v);
    }
    case kValDateArray: {
      DateRec d;
      std::memcpy(&d, e, sizeof d);
      return new VDate(d);
    }
    case kValTextArray: {
      int16_t length;
      TbxHandle h;
      std::memcpy(&length, e, 2);
      std::memcpy(&h, e + 2, sizeof h);
      if (length <= 0 || !h) return TextValue(nullptr, 0);
      StorageLock text(h);
      return TextValue(text.bytes(), std::min<int32_t>(length, TbxHandleGetSize(h)));
    }
    case kValPictureArray: {
      TbxHandle h;
      std::memcpy(&h, e, sizeof h);
      if (!h || TbxHandleGetSize(h) <= 0) return new VPictData;
      StorageLock pict(h);
      return new VPictData(pict.bytes(), TbxHandleGetSize(h));
    }
    case kValFixedStringArray: return TextValue(e + 1, std::min<int32_t>(e[0], width - 1));
    case kValBooleanArray: return new VBoolean(StorageBit(lock.bytes(), index));
    default: return NewEmptyValue();
  }
}

void VGridVarData::SetElement(int32_t index, const VValue* value) {
  ValueCell cell;
  if (!ReadCell(&cell, nullptr) || !IsIndexedArrayType(cell.type)) return;
  if (index < 0 || index > CellCount(cell) || index > ArrayUsableCount(cell)) return;
  VEmpty empty;
  if (value == nullptr) value = &empty;
  const int32_t width = ElementWidth(cell);
  {
    StorageLock lock(CellStorage(cell));
    uint8_t* e = ArrayElementAt(CellStorage(cell), cell.type, index, width);
    switch (cell.type) {
      case kValRealArray: {
        const double v = value->GetReal();
        std::memcpy(e, &v, 8);
        break;
      }
      case kValIntegerArray: {
        const int16_t v = value->GetWord();
        std::memcpy(e, &v, 2);
        break;
      }
      case kValLongArray: {
        const int32_t v = arrayKind == 5 && value->GetValueKind() == kValueKindTime
                              ? value->GetHour()
                              : value->GetLong();
        std::memcpy(e, &v, 4);
        break;
      }
      case kValDateArray: {
        DateRec d{};
        value->GetDate(&d);
        std::memcpy(e, &d, sizeof d);
        break;
      }
      case kValTextArray: {
        ReleaseElement(cell.type, e);
        const std::string text = ValueText(value, kMaxCellText);
        TbxHandle h{};
        if (!text.empty()) {
          h = TbxHandleNew(int32_t(text.size()));
          if (h) {
            StorageLock t(h);
            std::memcpy(t.bytes(), text.data(), text.size());
          }
        }
        const int16_t length = h ? int16_t(text.size()) : 0;
        std::memcpy(e, &length, 2);
        std::memcpy(e + 2, &h, sizeof h);
        break;
      }
      case kValPictureArray: {
        ReleaseElement(cell.type, e);
        TbxHandle h{};
        if (const auto* pict = dynamic_cast<const VPictData*>(value)) {
          if (pict->GetDataHandle()) h = TbxHandleDuplicate(pict->GetDataHandle());
        }
        std::memcpy(e, &h, sizeof h);
        break;
      }
      case kValFixedStringArray: {
        const std::string text = ValueText(value, std::max(0, width - 1));
        e[0] = uint8_t(text.size());
        std::memcpy(e + 1, text.data(), text.size());
        break;
      }
      case kValBooleanArray: SetStorageBit(lock.bytes(), index, value->GetBoolean()); break;
      default: return;
    }
  }
  WriteCell(cell);
}

int32_t VGridVarData::GetValueKind() {
  ValueCell cell;
  ReadCell(&cell, nullptr);
  switch (cell.type) {
    case kValRealArray: return kValueKindReal;
    case kValIntegerArray: return kValueKindWord;
    case kValLongArray: return arrayKind == 5 ? kValueKindTime : kValueKindLong;
    case kValDateArray: return kValueKindDate;
    case kValTextArray:
    case kValFixedStringArray: return kValueKindString;
    case kValPictureArray: return kValueKindImage;
    case kValBooleanArray: return kValueKindBoolean;
    default: return kValueKindEmpty;
  }
}

int32_t VGridVarData::GetCellType() {
  ValueCell cell;
  ReadCell(&cell, nullptr);
  switch (cell.type) {
    case kValRealArray: return 1;
    case kValIntegerArray: return 8;
    case kValLongArray: return arrayKind == 5 ? 11 : 9;
    case kValDateArray: return 4;
    case kValTextArray: return 2;
    case kValPictureArray: return 10;
    case kValFixedStringArray: return 24;
    case kValBooleanArray: return 6;
    default: return 5;
  }
}

bool VGridVarData::InsertElements(int32_t position, int32_t n) {
  ValueCell cell;
  if (!ReadCell(&cell, nullptr) || !IsIndexedArrayType(cell.type)) return false;
  if (AbortPending() || position < 0 || n < 1) return true;
  const int32_t count = CellCount(cell);
  if (ArrayUsableCount(cell) < count) return false;  // storage shorter than its count
  if (position > count) position = count + 1;
  const int32_t width = ElementWidth(cell);
  const int64_t bytes = ArrayStorageBytes(cell.type, count + n, int16_t(width));
  if (bytes <= 0 || bytes > INT32_MAX) return false;
  TbxHandle storage = CellStorage(cell);
  TbxHandleSetSize(storage, int32_t(bytes));
  if (TbxMemoryError() != 0) return false;
  bool ok = true;
  {
    StorageLock lock(storage);
    uint8_t* data = lock.bytes();
    if (cell.type == kValBooleanArray) {
      for (int32_t i = count; i >= position; --i) {
        SetStorageBit(data, i + n, StorageBit(data, i));
      }
      for (int32_t i = position; i < position + n; ++i) SetStorageBit(data, i, false);
    } else {
      uint8_t* at = ArrayElementAt(storage, cell.type, position, width);
      const int64_t tail = int64_t(count + 1 - position) * width;
      if (tail > 0) std::memmove(at + int64_t(n) * width, at, size_t(tail));
      std::memset(at, 0, size_t(int64_t(n) * width));
      if (cell.type == kValValueArray) {
        ok = FillInnerArrays(ArrayElementAt(storage, cell.type, 0, width), position, n);
      }
    }
  }
  SetCellCount(cell, count + n);
  WriteCell(cell);
  return ok;
}

bool VGridVarData::DeleteElements(int32_t position, int32_t n) {
  ValueCell cell;
  if (!ReadCell(&cell, nullptr) || !IsIndexedArrayType(cell.type)) return false;
  if (AbortPending() || position < 0) return true;
  const int32_t count = CellCount(cell);
  if (ArrayUsableCount(cell) < count) return false;
  const bool booleans = cell.type == kValBooleanArray;
  if (position > count || (!booleans && position < 1)) return false;
  n = std::min(n, count - position + 1);
  if (n <= 0) return true;
  const int32_t width = ElementWidth(cell);
  TbxHandle storage = CellStorage(cell);
  {
    StorageLock lock(storage);
    uint8_t* data = lock.bytes();
    if (booleans) {
      for (int32_t i = position; i + n <= count; ++i) {
        SetStorageBit(data, i, StorageBit(data, i + n));
      }
    } else {
      for (int32_t i = position; i < position + n; ++i) {
        ReleaseElement(cell.type, ArrayElementAt(storage, cell.type, i, width));
      }
      uint8_t* at = ArrayElementAt(storage, cell.type, position, width);
      const int64_t tail = int64_t(count + 1 - position - n) * width;
      if (tail > 0) std::memmove(at, at + int64_t(n) * width, size_t(tail));
    }
  }
  SetCellCount(cell, count - n);
  TbxHandleSetSize(storage, int32_t(ArrayStorageBytes(cell.type, count - n, int16_t(width))));
  if (CellCurrent(cell) > count - n) SetCellCurrent(cell, int16_t(count - n));
  WriteCell(cell);
  return true;
}

bool VGridVarData::Refresh() {
  ValueCell cell;
  int32_t now = 0;
  const bool defined = ReadCell(&cell, &now);
  if (now == stamp) return false;
  stamp = now;
  elementCount = defined && IsIndexedArrayType(cell.type) ? CellCount(cell) : 0;
  return true;
}

void VGridVarData::SetCurrentElement(int32_t index, bool refresh) {
  if (index < 0 || index > elementCount) return;
  ValueCell cell;
  if (!ReadCell(&cell, nullptr) || !IsIndexedArrayType(cell.type)) return;
  SetCellCurrent(cell, int16_t(std::min<int32_t>(index, INT16_MAX)));
  WriteCell(cell);
  if (refresh) Refresh();
}

int32_t VGridVarData::GetCurrentElement() {
  ValueCell cell;
  if (!ReadCell(&cell, nullptr) || !IsIndexedArrayType(cell.type)) return -1;
  return CellCurrent(cell);
}

bool VGridVarData::GetVariableRef(GridVariableDesignation* out) const {
  out->flag = 1;
  out->kind = uint8_t(variableKind);
  std::memcpy(out->reference, reference, sizeof reference);
  out->element = -1;
  return true;
}

void VGridVarData::SetVariableRef(const unsigned char ref[32], int32_t kind) {
  std::memcpy(reference, ref, sizeof reference);
  variableKind = kind;
  CreateVariableIfUndefined();
}

// This program installs no host variable hook (the plug-in host's variables
// are the language's own), so an undefined variable becomes an empty array
// of its array kind.
void VGridVarData::CreateVariableIfUndefined() {
  if (reference[0] == 0) return;
  ValueCell cell;
  if (ReadCell(&cell, nullptr)) return;
  const uint8_t type = GridArrayTypeOfKind(arrayKind);
  if (type == kValUndefined) return;
  ValueCell fresh;
  fresh.type = kValUndefined;
  if (!ValueMakeArray(&fresh, type, 0, true,
                      type == kValFixedStringArray ? kFixedStringWidth - 2 : 0, true)) {
    return;
  }
  if (!WriteCell(fresh)) ValueClear(&fresh);
}

bool VGridVarData::SetElementCount(int32_t count) {
  ValueCell cell;
  if (!ReadCell(&cell, nullptr) || !IsIndexedArrayType(cell.type)) return false;
  if (!ValueMakeArray(&cell, kValUndefined, count, true, 0, false)) return false;
  return WriteCell(cell);
}

int32_t VGridVarData::GetLongElement(int32_t index) {
  ValueCell cell;
  if (!ReadCell(&cell, nullptr) || cell.type != kValLongArray) return 0;
  if (index < 0 || index > CellCount(cell) || index > ArrayUsableCount(cell)) return 0;
  StorageLock lock(CellStorage(cell));
  int32_t v;
  std::memcpy(&v, ArrayElementAt(CellStorage(cell), cell.type, index, 4), 4);
  return v;
}

void VGridVarData::SetLongElement(int32_t index, int32_t value) {
  ValueCell cell;
  if (!ReadCell(&cell, nullptr) || cell.type != kValLongArray) return;
  if (index < 0 || index > CellCount(cell) || index > ArrayUsableCount(cell)) return;
  {
    StorageLock lock(CellStorage(cell));
    std::memcpy(ArrayElementAt(CellStorage(cell), cell.type, index, 4), &value, 4);
  }
  WriteCell(cell);
}
