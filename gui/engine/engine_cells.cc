// The engine's conversions between framework values and the language's
// value cells.
//
// Cells of the language keep their texts as Mac Roman bytes; a text cell's
// handle holds its characters (the engine writes a terminator that the
// handle's size leaves out).  Array storage holds elements 0..count, element
// 0 outside the user's range (language/values/array_storage.h).
#include <algorithm>
#include <cstring>
#include <new>

#include "gui/engine/pict_data.h"
#include "gui/engine/vengine.h"
#include "kernel/values/varray_value.h"
#include "kernel/values/vstring.h"
#include "language/values/array_storage.h"
#include "language/values/value_cell.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int32_t kMaxCellText = 32000;
// A picture in a cell carries 6 zero bytes after its data.
constexpr int32_t kPictTrailer = 6;
// Width of a text array entry: 16-bit length, then the handle.
constexpr int32_t kTextEntryBytes = 6;
// A new fixed-string array's element: a length byte and 255 characters.
constexpr int16_t kFixedElementChars = 255;

// The cell type an undefined cell takes for a value kind; 5 for none.
uint8_t CellTypeForKind(int32_t kind) {
  switch (kind) {
    case 1: return kValBoolean;
    case 2: return kValInteger;
    case 3:
    case 4: return kValLong;
    case 5: return kValReal;
    case 6: return kValTime;
    case 7: return kValDate;
    case 8: return kValText;
    case 9: return kValBlob;
    case 10: return kValPicture;
    case 100: return kValBooleanArray;
    case 101: return kValIntegerArray;
    case 102:
    case 103:
    case 105: return kValLongArray;
    case 104: return kValRealArray;
    case 106: return kValDateArray;
    case 107: return kValTextArray;
    case 108:
    case 109: return kValPictureArray;
    default: return kValUndefined;
  }
}

// The value's text as Mac Roman (a string's own; any other value's text).
void ValueText(const VValue& value, VText* out) {
  if (const auto* s = dynamic_cast<const VString*>(&value)) {
    out->AssignString(*s);
  } else {
    value.GetString(out);
  }
}

// Resizes (or makes) *handle to size; false leaves it as it was.
bool SizeHandle(TbxHandle* handle, int32_t size) {
  if (!*handle) {
    *handle = TbxHandleNew(size);
    return bool(*handle);
  }
  TbxHandleSetSize(*handle, size);
  return TbxHandleGetSize(*handle) == size;
}

// A handle's bytes, read while locked.
template <typename Work>
void WithBytes(TbxHandle handle, Work work) {
  StorageLock lock(handle);
  work(lock.bytes());
}

// The cell takes a new storage for the array's elements, its count and its
// current element; the former storage is disposed of when it is another.
void PutStorage(ValueCell* cell, TbxHandle storage, const VArrayValue& array) {
  const TbxHandle old = CellStorage(*cell);
  if (old && old != storage) TbxHandleDispose(old);
  SetCellStorage(*cell, storage);
  SetCellCount(*cell, array.GetCount());
  SetCellCurrent(*cell, int16_t(array.GetCurrent()));
}

// Arrays of fixed-width numbers: elements 0..count into a new storage of
// the width, element 0 zero.
template <typename T, typename Read>
bool StoreNumbers(const VArrayValue& array, ValueCell* cell, Read read) {
  const int32_t count = array.GetCount();
  const TbxHandle storage = TbxHandleNew(int32_t(sizeof(T)) * (count + 1));
  if (!storage) return false;
  WithBytes(storage, [&](uint8_t* bytes) {
    for (int32_t i = 1; i <= count; ++i) {
      const T v = read(i);
      std::memcpy(bytes + sizeof(T) * size_t(i), &v, sizeof v);
    }
  });
  PutStorage(cell, storage, array);
  return true;
}

void FreeTextEntries(TbxHandle storage, int32_t usable) {
  WithBytes(storage, [&](uint8_t* bytes) {
    for (int32_t i = 0; i <= usable; ++i) {
      TbxHandle text;
      std::memcpy(&text, bytes + kTextEntryBytes * i + 2, sizeof text);
      if (text) TbxHandleDispose(text);
      std::memset(bytes + kTextEntryBytes * i, 0, kTextEntryBytes);
    }
  });
}

bool StoreTextArray(const VArrayValue& array, ValueCell* cell) {
  const int32_t count = array.GetCount();
  TbxHandle storage = CellStorage(*cell);
  const int32_t size = kTextEntryBytes * (count + 1);
  // Grown first, so that a failure leaves the old texts in place; shrinking
  // comes after their handles are freed.
  if (storage && TbxHandleGetSize(storage) < size && !SizeHandle(&storage, size)) return false;
  if (storage) FreeTextEntries(storage, ArrayUsableCount(*cell));
  if (!SizeHandle(&storage, size)) return false;
  PutStorage(cell, storage, array);
  for (int32_t i = 1; i <= count; ++i) {
    VText text;
    array.GetString(&text, nullptr, i);
    int16_t length = 0;
    TbxHandle chars{};
    if (!VEngine::TextToCellHandle(text, &length, &chars)) continue;
    WithBytes(storage, [&](uint8_t* bytes) {
      std::memcpy(bytes + kTextEntryBytes * i, &length, 2);
      std::memcpy(bytes + kTextEntryBytes * i + 2, &chars, sizeof chars);
    });
  }
  return true;
}

bool StoreFixedStrings(const VArrayValue& array, ValueCell* cell) {
  const int32_t count = array.GetCount();
  TbxHandle storage = CellStorage(*cell);
  int16_t width = storage ? FixedStringWidth(storage) : int16_t(0);
  if (!storage || width <= 0) {
    width = kFixedElementChars + 1;
    storage = TbxHandle{};
  }
  const int32_t size = 2 + int32_t(width) * (count + 1);
  if (!SizeHandle(&storage, size)) return false;
  WithBytes(storage, [&](uint8_t* bytes) {
    std::memcpy(bytes, &width, 2);
    for (int32_t i = 1; i <= count; ++i) {
      VText text;
      array.GetString(&text, nullptr, i);
      text.ToPString(bytes + 2 + width * i, std::min<int32_t>(width - 1, 255), kEncodingMacRoman);
    }
  });
  PutStorage(cell, storage, array);
  return true;
}

bool StoreBooleans(const VArrayValue& array, ValueCell* cell) {
  const int32_t count = array.GetCount();
  const TbxHandle storage = TbxHandleNew((count + 8) / 8);
  if (!storage) return false;
  WithBytes(storage, [&](uint8_t* bytes) {
    for (int32_t i = 1; i <= count; ++i)
      if (array.GetBoolean(i)) bytes[i >> 3] |= uint8_t(1u << (i & 7));
  });
  PutStorage(cell, storage, array);
  return true;
}

void StoreArray(const VValue& value, ValueCell* cell) {
  const auto* array = dynamic_cast<const VArrayValue*>(&value);
  if (array == nullptr) return;
  switch (cell->type) {
    case kValRealArray:
      StoreNumbers<double>(*array, cell, [&](int32_t i) { return array->GetReal(i); });
      break;
    case kValIntegerArray:
      StoreNumbers<int16_t>(*array, cell, [&](int32_t i) { return array->GetWord(i); });
      break;
    case kValLongArray:
      StoreNumbers<int32_t>(*array, cell, [&](int32_t i) { return array->GetLong(i); });
      break;
    case kValTextArray: StoreTextArray(*array, cell); break;
    case kValFixedStringArray: StoreFixedStrings(*array, cell); break;
    case kValBooleanArray: StoreBooleans(*array, cell); break;
    default: break;
  }
}

// The undefined cell takes the type of the value's kind, cleared.
void ChooseType(const VValue& value, ValueCell* cell) {
  const int32_t kind = value.GetValueKind();
  const uint8_t type = CellTypeForKind(kind);
  if (type == kValUndefined) return;
  cell->type = type;
  if (type == kValText) SetCellText(*cell, 0, TbxHandle{});
  if (type == kValBlob || type == kValPicture) SetCellData(*cell, 0, TbxHandle{});
  if (kind >= 100) {
    SetCellCount(*cell, 0);
    SetCellStorage(*cell, TbxHandle{});
    SetCellCurrent(*cell, 0);
  }
}

// ---- from cells ----

VString* StringFromBytes(const uint8_t* bytes, int32_t length) {
  auto* text = new (std::nothrow) VText;
  if (text != nullptr && length > 0) text->FromBlock(bytes, 0, length, kEncodingMacRoman);
  return text;
}

VValue* TextFromCell(ValueCell* cell, bool takeHandle) {
  const TbxHandle chars = CellTextHandle(*cell);
  const int32_t size = chars ? TbxHandleGetSize(chars) : 0;
  const int32_t length = std::clamp<int32_t>(CellTextLength(*cell), 0, std::max(size, 0));
  VString* text = nullptr;
  if (length > 0) {
    WithBytes(chars, [&](uint8_t* bytes) { text = StringFromBytes(bytes, length); });
  } else {
    text = StringFromBytes(nullptr, 0);
  }
  if (takeHandle && chars) {
    TbxHandleDispose(chars);
    SetCellText(*cell, 0, TbxHandle{});
  }
  return text;
}

// A picture's data less its trailer.
VValue* PictureFromHandle(TbxHandle picture, int32_t size) {
  const int32_t available = picture ? std::max(TbxHandleGetSize(picture), 0) : 0;
  const int32_t bytes = std::min(size, available) - kPictTrailer;
  if (!picture || bytes <= 0) return new (std::nothrow) VPictData;
  VValue* value = nullptr;
  WithBytes(picture, [&](uint8_t* data) { value = new (std::nothrow) VPictData(data, bytes); });
  return value;
}

VValue* PictureFromCell(const VEngine& engine, ValueCell* cell, bool takeHandle, bool asMetafile) {
  const TbxHandle picture = CellDataHandle(*cell);
  const int32_t size = CellDataSize(*cell);
  VValue* value = nullptr;
  if (asMetafile && picture && size > 0) {
    engine.PictToEmf(picture);  // no metafiles here: the answer is none
  } else {
    value = PictureFromHandle(picture, size);
  }
  if (takeHandle && picture) {
    TbxHandleDispose(picture);
    SetCellData(*cell, 0, TbxHandle{});
  }
  return value;
}

VValue* BlobFromCell(ValueCell* cell, bool takeHandle) {
  const TbxHandle data = CellDataHandle(*cell);
  const int32_t available = data ? std::max(TbxHandleGetSize(data), 0) : 0;
  const int32_t size = std::min(CellDataSize(*cell), available);
  if (!data || size <= 0) return nullptr;
  VValue* blob = nullptr;
  WithBytes(data, [&](uint8_t* bytes) { blob = new (std::nothrow) VBlob(bytes, size); });
  if (takeHandle) {
    TbxHandleDispose(data);
    SetCellData(*cell, 0, TbxHandle{});
  }
  return blob;
}

// A new array of the class for the elements the cell's storage holds;
// *count their number (0 when none can be read).
template <typename Array>
Array* NewArrayFor(const ValueCell& cell, int32_t* count) {
  *count = std::max(ArrayUsableCount(cell), 0);
  return new (std::nothrow) Array(*count);
}

template <typename Array, typename T, typename Put>
VValue* NumbersFromCell(const ValueCell& cell, Put put) {
  int32_t count = 0;
  Array* array = NewArrayFor<Array>(cell, &count);
  if (array == nullptr || count == 0) return array;
  WithBytes(CellStorage(cell), [&](uint8_t* bytes) {
    for (int32_t i = 1; i <= count; ++i) {
      T v;
      std::memcpy(&v, bytes + sizeof(T) * size_t(i), sizeof v);
      put(array, v, i);
    }
  });
  return array;
}

VValue* TextsFromCell(ValueCell* cell, bool takeHandles) {
  int32_t usable = 0;
  auto* array = NewArrayFor<VArrayString>(*cell, &usable);
  if (array == nullptr || usable == 0) return array;
  const TbxHandle storage = CellStorage(*cell);
  for (int32_t i = 1; i <= usable; ++i) {
    int16_t length = 0;
    TbxHandle chars{};
    WithBytes(storage, [&](uint8_t* bytes) {
      std::memcpy(&length, bytes + kTextEntryBytes * i, 2);
      std::memcpy(&chars, bytes + kTextEntryBytes * i + 2, sizeof chars);
    });
    if (!chars) continue;
    ValueCell text{};
    text.type = kValText;
    SetCellText(text, length, chars);
    VValue* element = TextFromCell(&text, false);
    if (element != nullptr) array->FromString(static_cast<VString*>(element), i);
    delete element;
  }
  if (takeHandles) {
    FreeTextEntries(storage, usable);
  }
  return array;
}

VValue* PicturesFromCell(ValueCell* cell, bool takeHandles) {
  int32_t usable = 0;
  auto* array = NewArrayFor<VArrayImage>(*cell, &usable);
  if (array == nullptr || usable == 0) return array;
  const TbxHandle storage = CellStorage(*cell);
  for (int32_t i = 1; i <= usable; ++i) {
    TbxHandle picture{};
    WithBytes(storage, [&](uint8_t* bytes) { std::memcpy(&picture, bytes + 4 * i, 4); });
    if (!picture || TbxHandleGetSize(picture) <= 0) continue;
    VValue* element = PictureFromHandle(picture, TbxHandleGetSize(picture));
    if (element != nullptr) array->FromValue(element, i);
    delete element;
    if (takeHandles) {
      TbxHandleDispose(picture);
      WithBytes(storage, [&](uint8_t* bytes) { std::memset(bytes + 4 * i, 0, 4); });
    }
  }
  return array;
}

VValue* FixedStringsFromCell(const ValueCell& cell) {
  int32_t usable = 0;
  auto* array = NewArrayFor<VArrayString>(cell, &usable);
  if (array == nullptr || usable == 0) return array;
  const TbxHandle storage = CellStorage(cell);
  const int16_t width = FixedStringWidth(storage);
  WithBytes(storage, [&](uint8_t*) {
    for (int32_t i = 1; i <= usable; ++i) {
      const uint8_t* entry = ArrayElementAt(storage, cell.type, i, width);
      const int32_t n = std::min<int32_t>(entry[0], width - 1);
      VString* element = nullptr;
      if (n <= 7) element = new (std::nothrow) VStr<7>;
      else if (n <= 15) element = new (std::nothrow) VStr<15>;
      else if (n <= 31) element = new (std::nothrow) VStr<31>;
      else if (n <= 63) element = new (std::nothrow) VStr<63>;
      else if (n <= 127) element = new (std::nothrow) VStr<127>;
      else element = new (std::nothrow) VStr<255>;
      if (element == nullptr) continue;
      element->FromBlock(entry, 1, n, kEncodingMacRoman);
      array->FromString(element, i);
      delete element;
    }
  });
  return array;
}

VValue* BooleansFromCell(const ValueCell& cell) {
  int32_t usable = 0;
  auto* array = NewArrayFor<VArrayBoolean>(cell, &usable);
  if (array == nullptr || usable == 0) return array;
  WithBytes(CellStorage(cell), [&](uint8_t* bytes) {
    for (int32_t i = 1; i <= usable; ++i) array->FromBoolean(StorageBit(bytes, i), i);
  });
  return array;
}

VValue* DatesFromCell(const ValueCell& cell) {
  return NumbersFromCell<VArrayDate, DateRec>(
      cell, [](VArrayDate* a, const DateRec& d, int32_t i) { a->FromDate(d, i); });
}

VValue* ArrayFromCell(ValueCell* cell, bool takeHandles) {
  switch (cell->type) {
    case kValRealArray:
      return NumbersFromCell<VArrayReal, double>(
          *cell, [](VArrayReal* a, double v, int32_t i) { a->FromReal(v, i); });
    case kValIntegerArray:
      return NumbersFromCell<VArrayWord, int16_t>(
          *cell, [](VArrayWord* a, int16_t v, int32_t i) { a->FromWord(v, i); });
    case kValLongArray:
      return NumbersFromCell<VArrayLong, int32_t>(
          *cell, [](VArrayLong* a, int32_t v, int32_t i) { a->FromLong(v, i); });
    case kValDateArray: return DatesFromCell(*cell);
    case kValTextArray: return TextsFromCell(cell, takeHandles);
    case kValPictureArray: return PicturesFromCell(cell, takeHandles);
    case kValFixedStringArray: return FixedStringsFromCell(*cell);
    case kValBooleanArray: return BooleansFromCell(*cell);
    default: return nullptr;
  }
}

VValue* SingleFromCell(const VEngine& engine, ValueCell* cell, bool takeHandles, bool asMetafile) {
  switch (cell->type) {
    case kValString: return StringFromBytes(CellString(*cell) + 1, CellString(*cell)[0]);
    case kValFixedString: {
      const int32_t n = std::min<int32_t>(CellFixedString(*cell)[0], 255);
      return StringFromBytes(CellFixedString(*cell) + 1, n);
    }
    case kValReal:
    case 28: return new (std::nothrow) VReal(CellReal(*cell));
    case kValText: return TextFromCell(cell, takeHandles);
    case kValDate: return new (std::nothrow) VDate(CellDate(*cell));
    case kValUndefined: return new (std::nothrow) VEmpty;
    case kValBoolean: return new (std::nothrow) VBoolean(CellBoolean(*cell) != 0);
    case kValInteger: return new (std::nothrow) VWord(CellInteger(*cell));
    case kValLong: return new (std::nothrow) VLong(CellLong(*cell));
    case kValPicture: return PictureFromCell(engine, cell, takeHandles, asMetafile);
    case kValTime: return new (std::nothrow) VHour(CellLong(*cell));
    case 29: return new (std::nothrow) VArrayReal(std::max(CellCount(*cell), 0));
    case kValBlob: return BlobFromCell(cell, takeHandles);
    default: return nullptr;
  }
}

}  // namespace

bool VEngine::TextToCellHandle(const VValue& value, int16_t* length, TbxHandle* handle) {
  VText text;
  ValueText(value, &text);
  const int32_t wanted = std::min<int32_t>(2 * text.GetLength() + 1, kMaxCellText);
  if (!SizeHandle(handle, wanted)) return false;
  int32_t written = 0;
  WithBytes(*handle, [&](uint8_t* bytes) {
    written = text.ToBlock(bytes, wanted - 1, kEncodingMacRoman);
    bytes[written] = 0;
  });
  TbxHandleSetSize(*handle, written);
  *length = int16_t(written);
  return true;
}

TbxHandle VEngine::TextToHandle(const VValue& value, int32_t language) {
  VText text;
  text.SetIntlMgr(language);
  ValueText(value, &text);
  return text.NewHandleWithText(kEncodingAnsi, false);
}

void VEngine::ValueToCell(const VValue& value, ValueCell* cell) const {
  if (cell->type == kValUndefined && !keepUndefined_) ChooseType(value, cell);
  switch (cell->type) {
    case kValString: {
      VText text;
      ValueText(value, &text);
      text.ToPString(CellString(*cell), 255, kEncodingMacRoman);
      break;
    }
    case kValFixedString: {
      VText text;
      ValueText(value, &text);
      const int32_t capacity = std::clamp<int32_t>(CellCapacity(*cell), 0, 255);
      text.ToPString(CellFixedString(*cell), capacity, kEncodingMacRoman);
      break;
    }
    case kValReal: SetCellReal(*cell, value.GetReal()); break;
    case kValText: {
      int16_t length = 0;
      TbxHandle chars = CellTextHandle(*cell);
      if (TextToCellHandle(value, &length, &chars)) SetCellText(*cell, length, chars);
      break;
    }
    case kValDate: {
      DateRec date;
      value.GetDate(&date);
      SetCellDate(*cell, date);
      break;
    }
    case kValBoolean: SetCellBoolean(*cell, value.GetBoolean()); break;
    case kValInteger: SetCellInteger(*cell, value.GetWord()); break;
    case kValLong: SetCellLong(*cell, value.GetLong()); break;
    case kValTime: SetCellLong(*cell, value.GetHour()); break;
    default: StoreArray(value, cell); break;
  }
}

VValue* VEngine::ValueFromCell(ValueCell* cell, bool takeHandles, bool asMetafile) const {
  VValue* value = IsArrayType(cell->type) ? ArrayFromCell(cell, takeHandles)
                                          : SingleFromCell(*this, cell, takeHandles, asMetafile);
  if (auto* array = dynamic_cast<VArrayValue*>(value)) array->SetCurrent(CellCurrent(*cell));
  return value;
}

void VEngine::SingleToCell(const VValue& value, ValueCell* cell) const {
  switch (value.GetValueKind()) {
    case kValueKindEmpty: cell->type = kValUndefined; break;
    case kValueKindBoolean:
      cell->type = kValBoolean;
      SetCellBoolean(*cell, value.GetBoolean());
      break;
    case kValueKindWord:
    case kValueKindLong:
      cell->type = kValLong;
      SetCellLong(*cell, value.GetLong());
      break;
    case kValueKindReal:
      cell->type = kValReal;
      SetCellReal(*cell, value.GetReal());
      break;
    case kValueKindTime:
      cell->type = kValTime;
      SetCellLong(*cell, value.GetHour());
      break;
    case kValueKindDate: {
      DateRec date;
      value.GetDate(&date);
      cell->type = kValDate;
      SetCellDate(*cell, date);
      break;
    }
    case kValueKindString: {
      VText text;
      ValueText(value, &text);
      cell->type = kValFixedString;
      SetCellCapacity(*cell, 255);
      text.ToPString(CellFixedString(*cell), 254, kEncodingMacRoman);
      break;
    }
    case kValueKindImage: {
      cell->type = kValPicture;
      auto* picture = dynamic_cast<VPictData*>(const_cast<VValue*>(&value));
      const TbxHandle h = picture != nullptr ? ImageDataToPictHandle(picture, true) : TbxHandle{};
      SetCellData(*cell, h ? TbxHandleGetSize(h) : 0, h);
      break;
    }
    case kValueKindPointer: {
      cell->type = kValPointer;
      const auto* pointer = dynamic_cast<const VPointer*>(&value);
      SetCellHandle(*cell, pointer != nullptr ? pointer->ToHandle() : TbxHandle{});
      break;
    }
    default: break;
  }
}

TbxHandle ImageDataToPictHandle(VPictData* image, bool copy) {
  if (image == nullptr || !image->GetDataHandle()) return TbxHandle{};
  const TbxHandle picture = copy ? TbxHandleDuplicate(image->GetDataHandle()) : image->Detach();
  if (!picture) return TbxHandle{};
  const int32_t size = TbxHandleGetSize(picture) + kPictTrailer;
  TbxHandleSetSize(picture, size);
  if (TbxHandleGetSize(picture) != size) {
    // Out of memory: the value keeps its picture.
    if (copy) {
      TbxHandleDispose(picture);
    } else {
      image->Adopt(picture);
    }
    return TbxHandle{};
  }
  WithBytes(picture, [&](uint8_t* bytes) {
    const int16_t word = int16_t(size);
    std::memcpy(bytes, &word, 2);
  });
  return picture;
}
