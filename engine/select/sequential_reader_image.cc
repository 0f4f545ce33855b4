// One field of a packed record image, converted to the type a caller wants,
// without unpacking the record into a buffer.  Every offset and length read
// from the image is checked against the image's bytes.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/select/sequential_reader.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/load_buffer.h"
#include "resources/runtime/dates_time.h"
#include "resources/runtime/pstring_numbers.h"
#include "resources/runtime/real_format_text.h"
#include "resources/runtime/reals.h"

namespace {

constexpr int32_t kMinImageBytes = 15;  // the prefix, the 8-byte head and a byte
constexpr int32_t kPackedHeadBytes = 8;
constexpr int16_t kTimeTextFormat = 1;

// A field's stored value in a cell of its own type.
struct Stored {
  uint8_t type = 0;
  FieldValueCell cell;
};

void SetAlpha(unsigned char* out, const unsigned char* from) {
  const int32_t n = std::min<int32_t>(from[0], kAlphaReadMax);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, from + 1, size_t(n));
}

// Reads the value of field at data[offset]; false when it runs past the
// data area or the type has no inline value.
bool ReadStored(const uint8_t* data, int32_t dataBytes, uint8_t type, int32_t offset, Stored* out) {
  out->type = type;
  FieldValueCell& c = out->cell;
  auto fits = [&](int32_t n) { return offset >= 0 && int64_t(offset) + n <= dataBytes; };
  switch (type) {
    case kFieldAlpha:
      if (!fits(1) || !fits(1 + data[offset])) return false;
      SetAlpha(c.alpha, data + offset);
      return true;
    case kFieldReal:
      if (!fits(10)) return false;
      Extended80ToDouble(data + offset, &c.real);
      return true;
    case kFieldDate:
      if (!fits(6)) return false;
      std::memcpy(&c.date, data + offset, 6);
      return true;
    case kFieldBoolean:
    case kFieldInteger:
      if (!fits(2)) return false;
      std::memcpy(&c.word, data + offset, 2);
      return true;
    case kFieldLongInteger:
    case kFieldTime:
      if (!fits(4)) return false;
      std::memcpy(&c.longValue, data + offset, 4);
      return true;
    default: return false;
  }
}

// Whole-number results: out of range gives 0 (as the record layer does).
int16_t WordOf(double d) {
  return std::isfinite(d) && d >= -32768.0 && d <= 32767.0 ? int16_t(d) : 0;
}
int32_t LongOf(double d) {
  return std::isfinite(d) && d >= -2147483648.0 && d <= 2147483647.0 ? int32_t(d) : 0;
}

bool SameType(const Stored& s, FieldValueCell* out) {
  switch (s.type) {
    case kFieldAlpha: SetAlpha(out->alpha, s.cell.alpha); return true;
    case kFieldReal: out->real = s.cell.real; return true;
    case kFieldDate: out->date = s.cell.date; return true;
    case kFieldBoolean: out->word = s.cell.word != 0 ? 1 : 0; return true;
    case kFieldInteger: out->word = s.cell.word; return true;
    case kFieldLongInteger:
    case kFieldTime: out->longValue = s.cell.longValue; return true;
    default: return false;
  }
}

bool FromAlpha(const unsigned char* text, uint8_t to, FieldValueCell* out) {
  switch (to) {
    case kFieldReal: PStrToReal(text, &out->real, false); return true;
    case kFieldBoolean: out->word = IsTrueWordText(text) ? 1 : 0; return true;
    case kFieldInteger: out->word = WordOf(double(PStrToLong(text))); return true;
    case kFieldLongInteger: out->longValue = PStrToLong(text); return true;
    case kFieldTime: PStrToTime(text, &out->longValue); return true;
    default: return false;
  }
}

bool FromReal(double d, uint8_t to, FieldValueCell* out) {
  switch (to) {
    case kFieldAlpha: {
      unsigned char text[kNumberTextBufferSize] = {};
      RealToString(&d, text, false);
      SetAlpha(out->alpha, text);
      return true;
    }
    case kFieldInteger: out->word = WordOf(std::trunc(d)); return true;
    case kFieldLongInteger:
    case kFieldTime: out->longValue = LongOf(std::trunc(d)); return true;
    default: return false;
  }
}

// Boolean and integer.
bool FromWord(uint8_t from, int16_t w, uint8_t to, FieldValueCell* out) {
  switch (to) {
    case kFieldAlpha:
      if (from == kFieldBoolean) RecordBooleanWord(w != 0, out->alpha);
      else NumToPString(w, out->alpha);
      return true;
    case kFieldReal: out->real = w; return true;
    case kFieldBoolean: out->word = w != 0 ? 1 : 0; return true;
    case kFieldInteger: out->word = w; return true;
    case kFieldLongInteger:
    case kFieldTime: out->longValue = w; return true;
    default: return false;
  }
}

// Long integer and time.
bool FromLong(uint8_t from, int32_t v, uint8_t to, FieldValueCell* out) {
  switch (to) {
    case kFieldAlpha:
      if (from == kFieldTime) TimeToString(v, out->alpha, kTimeTextFormat);
      else NumToPString(v, out->alpha);
      out->alpha[0] = std::min<uint8_t>(out->alpha[0], kAlphaReadMax);
      return true;
    case kFieldReal: out->real = v; return true;
    case kFieldBoolean: out->word = v != 0 ? 1 : 0; return true;
    case kFieldInteger: out->word = WordOf(double(v)); return true;
    default: return false;
  }
}

bool Convert(const Stored& s, uint8_t to, FieldValueCell* out) {
  if (s.type == to) return SameType(s, out);
  switch (s.type) {
    case kFieldAlpha: return FromAlpha(s.cell.alpha, to, out);
    case kFieldReal: return FromReal(s.cell.real, to, out);
    case kFieldBoolean:
    case kFieldInteger: return FromWord(s.type, s.cell.word, to, out);
    case kFieldLongInteger:
    case kFieldTime: return FromLong(s.type, s.cell.longValue, to, out);
    default: return false;
  }
}

// The zero of a field the image does not have.
bool MissingField(uint8_t to, FieldValueCell* out) {
  switch (to) {
    case kFieldAlpha: out->alpha[0] = 0; return true;
    case kFieldBoolean:
    case kFieldInteger: out->word = 0; return true;
    case kFieldReal: out->real = 0; return true;
    case kFieldDate: out->date = DateRec{}; return true;
    case kFieldLongInteger:
    case kFieldTime: out->longValue = 0; return true;
    default: return false;
  }
}

}  // namespace

bool ImageGetFieldValue(TbxHandle image, int16_t field, uint8_t wantedType, FieldValueCell* out) {
  *out = FieldValueCell{};
  // One peek: nothing below allocates or moves handles.
  const CachePeek p(image);
  if (!p.data() || p.size() < kMinImageBytes || field < 1) return false;
  const uint8_t* packed = p.data() + kLoadPrefixBytes;
  const int32_t packedBytes = p.size() - kLoadPrefixBytes;
  int16_t dataBytes = 0, fieldCount = 0;
  std::memcpy(&dataBytes, packed + 2, 2);
  std::memcpy(&fieldCount, packed + 4, 2);
  if (fieldCount < 0 || fieldCount > kMaxRecordFields || dataBytes < 0) return false;
  if (field > fieldCount) return MissingField(wantedType, out);
  const int32_t dataStart = kPackedHeadBytes + 4 * fieldCount;
  if (int64_t(dataStart) + dataBytes > packedBytes) return false;
  const uint8_t* entry = packed + kPackedHeadBytes + 4 * (field - 1);
  int16_t offset = 0;
  std::memcpy(&offset, entry + 2, 2);
  Stored stored;
  if (!ReadStored(packed + dataStart, dataBytes, entry[0], offset, &stored)) return false;
  return Convert(stored, wantedType, out);
}
