// Reading and writing field values of a RecordBuffer, with the conversions
// from a stored type to the structure's current type, and the growth of a
// record by fields and by type changes.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/context/engine_errors.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_buffer_int.h"
#include "resources/runtime/dates_text.h"
#include "resources/runtime/dates_time.h"
#include "resources/runtime/pstring_numbers.h"
#include "resources/runtime/real_format_text.h"
#include "resources/runtime/reals.h"

namespace {

constexpr int32_t kMaxDataBytes = 32767;
constexpr int16_t kDateTextFormat = 4;
constexpr int16_t kTimeTextFormat = 1;

void SetPString(unsigned char* out, int32_t max, const unsigned char* from) {
  const int32_t n = std::min<int32_t>(from[0], max);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, from + 1, size_t(n));
}

// Integer results of conversions: -32767..32767, else 0.
int16_t IntegerOf(double d) {
  if (!std::isfinite(d)) return 0;
  const double r = std::nearbyint(d);
  return (r >= -32767 && r <= 32767) ? int16_t(r) : 0;
}
int32_t LongOf(double d) {
  if (!std::isfinite(d)) return 0;
  const double r = std::nearbyint(d);
  return (r >= -2147483648.0 && r <= 2147483647.0) ? int32_t(r) : 0;
}

// The stored value of a slot in a cell of its own type, plus, for alpha and
// text, its first 80 characters (text) and its full characters (full, up to
// 255) for a conversion to text.
struct StoredValue {
  FieldValueCell cell;
  unsigned char text[81] = {};
  unsigned char full[256] = {};
  int16_t error = 0;
};

void ReadStored(const RecordView& v, const FieldSlot& s, StoredValue* out) {
  FieldValueCell& c = out->cell;
  switch (s.type) {
    case kFieldAlpha:
      ReadAlphaValue(v, s, out->full, 255);
      SetPString(out->text, kAlphaReadMax, out->full);
      SetPString(c.alpha, kAlphaReadMax, out->full);
      break;
    case kFieldReal:
      if (const uint8_t* at = v.At(s.offset, 10)) Extended80ToDouble(at, &c.real);
      break;
    case kFieldText:
    case kFieldPicture:
    case kFieldBlob: {
      if (s.type == kFieldPicture && s.offset < kPictureOwnedElsewhere) {
        out->error = kEngineErrPictureElsewhere;
        break;
      }
      if (!s.flag || !s.handle) break;
      c.handle = AsHandle(s.handle);
      const int32_t size = CacheHandleSize(c.handle);
      c.length = size >= 0x8000 ? int16_t(-1) : int16_t(std::max(size, 0));
      if (s.type == kFieldText) {
        HandlePin p(c.handle);
        const int32_t n = std::min<int32_t>(p.size(), 255);
        if (p.data() && n > 0) std::memcpy(out->full + 1, p.data(), size_t(n));
        out->full[0] = uint8_t(std::max(n, 0));
        SetPString(out->text, kAlphaReadMax, out->full);
      }
      break;
    }
    case kFieldDate:
      if (const uint8_t* at = v.At(s.offset, 6)) std::memcpy(&c.date, at, 6);
      break;
    case kFieldBoolean:
    case kFieldInteger:
      if (const uint8_t* at = v.At(s.offset, 2)) std::memcpy(&c.word, at, 2);
      break;
    case kFieldLongInteger:
    case kFieldTime:
      if (const uint8_t* at = v.At(s.offset, 4)) std::memcpy(&c.longValue, at, 4);
      break;
    case kFieldSubtable: c.handle = AsHandle(s.handle); break;
    case kFieldType25:
      if (const uint8_t* at = v.At(s.offset, 10)) std::memcpy(c.type25, at, 10);
      break;
    default: break;
  }
}

// The text form of a stored non-text value (empty for types without one).
void FormatStored(uint8_t type, const FieldValueCell& c, unsigned char* out) {
  out[0] = 0;
  switch (type) {
    case kFieldReal: {
      unsigned char buf[kNumberTextBufferSize] = {};
      RealToString(&c.real, buf, false);
      SetPString(out, kAlphaReadMax, buf);
      break;
    }
    case kFieldInteger: NumToPString(c.word, out); break;
    case kFieldBoolean: RecordBooleanWord(c.word != 0, out); break;
    case kFieldLongInteger: NumToPString(c.longValue, out); break;
    case kFieldTime: TimeToString(c.longValue, out, kTimeTextFormat); break;
    case kFieldDate: DateToString(c.date, out, kDateTextFormat); break;
    default: break;
  }
  out[0] = std::min<uint8_t>(out[0], kAlphaReadMax);
}

bool IsTextLike(uint8_t t) { return t == kFieldAlpha || t == kFieldText; }

// A numeric view of a stored value: ok false for types without one.
struct Numeric {
  bool ok = false;
  double value = 0;
};
Numeric NumericOf(uint8_t type, const FieldValueCell& c) {
  switch (type) {
    case kFieldReal: return {true, c.real};
    case kFieldInteger:
    case kFieldBoolean: return {true, double(c.word)};
    case kFieldLongInteger:
    case kFieldTime: return {true, double(c.longValue)};
    default: return {};
  }
}

// Converts a stored value of type `from` into *out of type `to` (to != from,
// to not text).
void Convert(uint8_t to, uint8_t from, const StoredValue& sv, FieldValueCell* out) {
  const FieldValueCell& c = sv.cell;
  const Numeric n = NumericOf(from, c);
  switch (to) {
    case kFieldAlpha:
      if (from == kFieldText) SetPString(out->alpha, kAlphaReadMax, sv.text);
      else FormatStored(from, c, out->alpha);
      break;
    case kFieldReal:
      if (IsTextLike(from)) PStrToReal(sv.text, &out->real, false);
      else out->real = n.ok ? n.value : 0;
      break;
    case kFieldDate:
      if (IsTextLike(from)) PStrToDate(sv.text, &out->date);
      break;
    case kFieldBoolean:
      if (IsTextLike(from)) {
        out->word = IsTrueWordText(sv.text) ? 1 : 0;
      } else if (from == kFieldType25) {
        out->word = std::any_of(c.type25, c.type25 + 10, [](uint8_t b) { return b != 0; });
      } else {
        out->word = n.ok && n.value != 0 ? 1 : 0;
      }
      break;
    case kFieldInteger:
      if (IsTextLike(from)) {
        out->word = IntegerOf(double(PStrToLong(sv.text)));
      } else if (n.ok) {
        out->word = IntegerOf(n.value);
      }
      break;
    case kFieldLongInteger:
      if (IsTextLike(from)) out->longValue = PStrToLong(sv.text);
      else if (n.ok) out->longValue = from == kFieldReal ? LongOf(n.value) : int32_t(n.value);
      break;
    case kFieldTime:
      if (IsTextLike(from)) {
        PStrToTime(sv.text, &out->longValue);
      } else if (from == kFieldBoolean) {
        out->longValue = 0;
      } else if (n.ok) {
        out->longValue = from == kFieldReal ? LongOf(n.value) : int32_t(n.value);
      }
      break;
    case kFieldType25:
      // From alpha or text the caller's bytes stay; every other type gives 0.
      if (!IsTextLike(from)) std::memset(out->type25, 0, 10);
      break;
    default: break;  // picture, BLOB, subtable: no value
  }
}

// Turns the slot into a text slot holding text (the conversion is kept).
int16_t ConvertSlotToText(TbxHandle descriptor, const RecordView& v, int16_t field,
                          const unsigned char* text, FieldValueCell* out) {
  const TbxHandle h = NewTextHandle(text + 1, text[0]);
  if (!h.id) return kEngineErrMemory;
  FreeSlotValue(descriptor, v, field);
  FieldSlot* s = v.Slot(field);
  s->type = kFieldText;
  s->flag = 1;
  s->offset = 0;
  s->handle = h.id;
  v.Header()->repack = 1;
  v.Header()->hasExternal = 1;
  out->handle = h;
  out->length = text[0];
  return 0;
}

uint8_t RequestedType(TbxHandle descriptor, const FieldSlot* s, int16_t field) {
  if (!descriptor.id || descriptor == kSlotTypeDescriptor)
    return s ? s->type : uint8_t(kFieldAlpha);
  const DescriptorView d(descriptor);
  if (field >= 1 && field <= d.FieldCount()) return d.FieldType(field);
  return s ? s->type : uint8_t(kFieldAlpha);
}

}  // namespace

void RecordBooleanWord(bool value, unsigned char out[81]) {
  std::memset(out, 0, 81);
  if (GetRecordFieldHooks().boolean_word) {
    GetRecordFieldHooks().boolean_word(value, out);
    out[0] = std::min<uint8_t>(out[0], kAlphaReadMax);
    return;
  }
  const char* w = value ? "True" : "False";
  out[0] = uint8_t(std::strlen(w));
  std::memcpy(out + 1, w, out[0]);
}

int16_t RecordGetFieldValue(TbxHandle descriptor, TbxHandle record, int16_t field,
                            FieldValueCell* out) {
  uint8_t callerType25[10];
  std::memcpy(callerType25, out->type25, 10);
  *out = FieldValueCell{};
  RecordView v(record);
  const FieldSlot* s = v.Slot(field);
  if (!s) return 0;  // beyond the record or 0: the empty value
  const uint8_t want = RequestedType(descriptor, s, field);
  StoredValue sv;
  ReadStored(v, *s, &sv);
  if (want == s->type) {
    *out = sv.cell;
    return sv.error ? EngineSetError(sv.error) : 0;
  }
  if (sv.error) {
    // A picture owned elsewhere converts as a value-less picture.
    sv.cell = FieldValueCell{};
  }
  if (want == kFieldText) {
    unsigned char text[256] = {};
    if (s->type == kFieldAlpha) {
      std::memcpy(text, sv.full, size_t(sv.full[0]) + 1);
    } else if (s->type == kFieldType25 || NumericOf(s->type, sv.cell).ok || s->type == kFieldDate) {
      FormatStored(s->type, sv.cell, text);
    } else {
      return 0;  // picture, BLOB, subtable: no text
    }
    const int16_t e = ConvertSlotToText(descriptor, v, field, text, out);
    return e ? EngineSetError(e) : 0;
  }
  std::memcpy(out->type25, callerType25, 10);
  Convert(want, s->type, sv, out);
  return 0;
}

int16_t RecordGetSavedFieldValue(TbxHandle descriptor, TbxHandle record, int16_t field,
                                 FieldValueCell* out) {
  int32_t saved = 0;
  {
    RecordView v(record);
    if (v.Valid()) saved = v.Header()->savedCopy;
  }
  return RecordGetFieldValue(descriptor, HasSavedCopy(saved) ? AsHandle(uint32_t(saved)) : record,
                             field, out);
}

// ---- writing ----

namespace {

// Bytes from the slot's offset up to the next value's offset (or the
// capacity for the last one).
int32_t InlineSpace(const RecordView& v, int16_t field) {
  const FieldSlot* s = v.Slot(field);
  int32_t next = v.Capacity();
  for (int16_t f = 1; f <= v.FieldCount(); ++f) {
    const FieldSlot* o = v.Slot(f);
    if (f == field || FieldIsExternal(o->type) || o->offset <= s->offset) continue;
    next = std::min<int32_t>(next, o->offset);
  }
  return next - s->offset;
}

int16_t StoreAlpha(const RecordView& v, int16_t field, const unsigned char* value) {
  FieldSlot* s = v.Slot(field);
  const int32_t length = std::min<int32_t>(value[0], kAlphaReadMax);
  unsigned char old[256];
  const int32_t oldLength = ReadAlphaValue(v, *s, old, 255);
  if (s->flag && s->handle) {
    const TbxHandle h = AsHandle(s->handle);
    if (CacheHandleSetSize(h, length + 1) != 0) return kEngineErrMemory;
    HandlePin p(h);
    p.data()[0] = uint8_t(length);
    std::memcpy(p.data() + 1, value + 1, size_t(length));
  } else if (uint8_t* at =
                 InlineSpace(v, field) == length + 1 ? v.At(s->offset, length + 1) : nullptr) {
    at[0] = uint8_t(length);
    std::memcpy(at + 1, value + 1, size_t(length));
  } else {
    const TbxHandle h = CacheHandleNew(length + 1, kCacheTagText);
    if (!h.id) return kEngineErrMemory;
    HandlePin p(h);
    p.data()[0] = uint8_t(length);
    std::memcpy(p.data() + 1, value + 1, size_t(length));
    s->handle = h.id;
    s->flag = 1;
    v.Header()->repack = 1;
  }
  v.Header()->lengthInUse = int16_t(v.Header()->lengthInUse + (length / 2 - oldLength / 2) * 2);
  return 0;
}

int16_t StoreExternal(const RecordView& v, int16_t field, const FieldValueCell& value) {
  FieldSlot* s = v.Slot(field);
  v.Header()->hasExternal = 1;
  // A picture owned elsewhere is not this buffer's to free.
  const bool owned = !(s->type == kFieldPicture && s->offset < kPictureOwnedElsewhere);
  if (owned && s->handle && s->handle != value.handle.id) CacheHandleDispose(AsHandle(s->handle));
  s->handle = value.handle.id;
  s->flag = value.handle.id ? 1 : 0;
  s->offset = 0;
  return 0;
}

// Stores a value of the slot's type.
int16_t StoreValue(const RecordView& v, int16_t field, const FieldValueCell& value) {
  FieldSlot* s = v.Slot(field);
  if (!s) return kParamErr;
  auto put = [&](const void* from, int32_t size) -> int16_t {
    uint8_t* at = v.At(s->offset, size);
    if (!at) return kParamErr;
    std::memcpy(at, from, size_t(size));
    return 0;
  };
  switch (s->type) {
    case kFieldAlpha: return StoreAlpha(v, field, value.alpha);
    case kFieldReal: {
      uint8_t* at = v.At(s->offset, 10);
      if (!at) return kParamErr;
      DoubleToExtended80(value.real, at);
      return 0;
    }
    case kFieldText:
    case kFieldPicture:
    case kFieldBlob: return StoreExternal(v, field, value);
    case kFieldDate: return put(&value.date, 6);
    case kFieldBoolean:
    case kFieldInteger: return put(&value.word, 2);
    case kFieldLongInteger:
    case kFieldTime: return put(&value.longValue, 4);
    case kFieldType25: return put(value.type25, 10);
    case kFieldSubtable: s->handle = value.handle.id; return 0;
    default: return 0;
  }
}

void MarkFieldWritten(const RecordView& v, int16_t field) {
  if (FieldSlot* s = v.Slot(field)) s->stamp = int16_t(s->stamp + 1);
  BitArrayPut(v.Header()->modified, field, true);
  BitArrayPut(v.Header()->changed, field, true);
}

// Grows the data area so that `more` bytes fit after the length in use.
int16_t GrowData(TbxHandle record, int32_t more, int32_t newCapacity) {
  int32_t length = 0, capacity = 0;
  {
    RecordView v(record);
    length = v.Header()->lengthInUse;
    capacity = v.Capacity();
  }
  if (length + more <= capacity) return 0;
  if (newCapacity < length + more) newCapacity = length + more;
  if (newCapacity > kMaxDataBytes) return kEngineErrMemory;
  if (CacheHandleSetSize(record, kRecordHeaderBytes + newCapacity + kRecordSpareBytes) != 0)
    return kEngineErrMemory;
  RecordView v(record);
  v.Header()->capacity = int16_t(newCapacity);
  return 0;
}

}  // namespace

int32_t RecordChangeFieldType(int16_t field, TbxHandle record, TbxHandle descriptor) {
  const uint8_t type = RequestedType(descriptor, nullptr, field);
  int32_t oldSize = 0, length = 0, newSize = FieldFixedSize(type, 0);
  {
    RecordView v(record);
    FieldSlot* s = v.Slot(field);
    if (!s) {
      EngineSetError(kParamErr);
      return -1;
    }
    if (s->type == kFieldAlpha) {
      unsigned char tmp[256];
      oldSize =
          (s->flag && s->handle) ? 0 : FieldFixedSize(kFieldAlpha, ReadAlphaValue(v, *s, tmp, 255));
    } else {
      oldSize = FieldFixedSize(s->type, 0);
    }
    FreeSlotValue(descriptor, v, field);
    s->type = type;
    v.Header()->repack = 1;
    length = v.Header()->lengthInUse;
    if (type == kFieldAlpha) {
      const TbxHandle h = CacheHandleNew(1, kCacheTagText);
      if (!h.id) {
        EngineSetError(kEngineErrMemory);
        return -1;
      }
      s->handle = h.id;
      s->flag = 1;
      return 0;
    }
    if (FieldIsExternal(type)) {
      s->offset = 0;
      v.Header()->hasExternal = 1;
      return 0;
    }
    if (type == kFieldSubtable) v.Header()->hasSubrecords = 1;
    if (newSize <= oldSize && newSize > 0) {
      if (uint8_t* at = v.At(s->offset, newSize)) {
        std::memset(at, 0, size_t(newSize));
        return newSize;
      }
    }
    if (newSize == 0) return 0;
  }
  // New room at the end of the data area.
  const int16_t e = GrowData(record, newSize, (length + newSize + 413) & ~255);
  if (e) {
    EngineSetError(e);
    return -1;
  }
  RecordView v(record);
  FieldSlot* s = v.Slot(field);
  s->offset = int16_t(v.Header()->lengthInUse);
  std::memset(v.At(s->offset, newSize), 0, size_t(newSize));
  v.Header()->lengthInUse = int16_t(v.Header()->lengthInUse + newSize);
  return newSize;
}

int16_t RecordAddFields(TbxHandle record, TbxHandle descriptor, int16_t newCount,
                        const FieldValueCell* value, int16_t kind) {
  if (newCount < 1 || newCount > kMaxRecordFields) return EngineSetError(kParamErr);
  int16_t count = 0;
  uint32_t slots = 0;
  {
    RecordView v(record);
    if (!v.Valid()) return EngineSetError(kParamErr);
    count = v.FieldCount();
    slots = v.Header()->slots;
  }
  if (newCount <= count) return 0;
  int32_t added = 0;
  for (int16_t f = int16_t(count + 1); f <= newCount; ++f)
    added += FieldFixedSize(RequestedType(descriptor, nullptr, f), 0);
  const int32_t slotBytes = newCount * int32_t(sizeof(FieldSlot));
  if (!slots) {
    const TbxHandle h = CacheHandleNew(slotBytes, kCacheTagRecordBuffer);
    if (!h.id) return EngineSetError(kEngineErrMemory);
    RecordView v(record);
    v.Header()->slots = h.id;
  } else if (CacheHandleSetSize(AsHandle(slots), slotBytes) != 0) {
    return EngineSetError(kEngineErrMemory);
  }
  if (const int16_t e = GrowData(record, added, 0)) return EngineSetError(e);
  {
    RecordView v(record);
    v.Header()->fieldCount = newCount;
  }
  RecordView w(record);  // sees the new count
  RecordHeader* h = w.Header();
  for (int16_t f = int16_t(count + 1); f <= newCount; ++f) {
    FieldSlot* s = w.Slot(f);
    *s = FieldSlot{};
    s->type = RequestedType(descriptor, nullptr, f);
    const int32_t size = FieldFixedSize(s->type, 0);
    s->offset = FieldIsExternal(s->type) ? 0 : h->lengthInUse;
    if (size) std::memset(w.At(s->offset, size), 0, size_t(size));
    h->lengthInUse = int16_t(h->lengthInUse + size);
    if (FieldIsExternal(s->type)) h->hasExternal = 1;
    if (s->type == kFieldSubtable) h->hasSubrecords = 1;
    BitArrayPut(h->modified, f, false);
    BitArrayPut(h->changed, f, false);
  }
  int16_t e = 0;
  if (value) {
    FieldSlot* s = w.Slot(newCount);
    if (s->type == kFieldSubtable) {
      if (kind == 1) {
        if (uint8_t* heads = w.At(s->offset, 8)) std::memcpy(heads, &value->handle.id, 4);
      } else {
        s->handle = value->handle.id;
      }
    } else {
      e = StoreValue(w, newCount, *value);
    }
  }
  MarkFieldWritten(w, newCount);
  return e ? EngineSetError(e) : 0;
}

int16_t RecordSetFieldValue(TbxHandle descriptor, TbxHandle record, int16_t field,
                            const FieldValueCell& value) {
  MarkTableChanged(descriptor);
  if (field < 0) field = int16_t(-field);
  if (field == 0) return 0;
  int16_t count = 0;
  uint8_t slotType = 0;
  {
    RecordView v(record);
    if (!v.Valid()) return EngineSetError(kParamErr);
    count = v.FieldCount();
    if (field <= count) slotType = v.Slot(field)->type;
  }
  if (field > count) return RecordAddFields(record, descriptor, field, &value, 0);
  if (slotType != RequestedType(descriptor, nullptr, field) && descriptor.id &&
      descriptor != kSlotTypeDescriptor) {
    if (RecordChangeFieldType(field, record, descriptor) < 0) return LastEngineError;
  }
  RecordView v(record);
  const int16_t e = StoreValue(v, field, value);
  if (e) return EngineSetError(e);
  MarkFieldWritten(v, field);
  return 0;
}
