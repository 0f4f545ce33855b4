// The value encoding of the BLOB stream (layout in blob_stream.h).
#include <cstring>
#include <vector>

#include "commands/blob/blob_stream.h"
#include "language/values/array_storage.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_swap.h"
#include "resources/runtime/reals.h"

namespace {

constexpr int32_t kExtendedBytes = 10;
// A picture's head: its 16-bit size and frame rectangle, five 16-bit values.
constexpr int32_t kPictureHeadBytes = 10;

// ---- writing ----

int16_t AppendReal(BlobWriter* w, double v) {
  uint8_t ext[kExtendedBytes];
  DoubleToExtended80(v, ext);
  return BlobWriterAppend(w, ext, kExtendedBytes);
}

int16_t AppendDate(BlobWriter* w, const DateRec& d) {
  BlobWriterAppendShort(w, d.day);
  BlobWriterAppendShort(w, d.month);
  return BlobWriterAppendShort(w, d.year);
}

// A text's characters: its kept length, bounded by what the handle holds.
int16_t AppendText(BlobWriter* w, TbxHandle h, int32_t length) {
  const int32_t size = h ? TbxHandleGetSize(h) : 0;
  if (length < 0 || size < 0) length = 0;
  if (length > size) length = size;
  BlobWriterAppendShort(w, int16_t(length));
  if (length > 0) {
    HandleStateSaver lock(h);
    BlobWriterAppend(w, lock.data(), length);
  }
  return w->error;
}

// A 32-bit length and the handle's bytes (none for null).  With pictureHead,
// a swapping stream gets the head swapped when the data has headFrom bytes or
// more; the value is swapped back afterwards.
int16_t AppendData(BlobWriter* w, TbxHandle h, bool pictureHead, int32_t headFrom) {
  int32_t size = h ? TbxHandleGetSize(h) : 0;
  if (size < 0) size = 0;
  BlobWriterAppendLong(w, size);
  if (size == 0) return w->error;
  HandleStateSaver lock(h);
  auto* bytes = lock.as<uint8_t>();
  const bool swapHead = pictureHead && w->swap && size >= headFrom;
  if (swapHead) TbxSwap16Array(bytes, kPictureHeadBytes);
  BlobWriterAppend(w, bytes, size);
  if (swapHead) TbxSwap16Array(bytes, kPictureHeadBytes);
  return w->error;
}

int16_t AppendArray(BlobWriter* w, const ValueCell& cell) {
  const uint8_t type = cell.type;
  // Only the elements the storage really holds are written.
  const int32_t n = ArrayUsableCount(cell);
  BlobWriterAppendLong(w, n);
  BlobWriterAppendLong(w, int32_t(CellCurrent(cell)));
  const TbxHandle storage = CellStorage(cell);
  if (n < 0) {
    // An empty fixed-string array still carries its width.
    if (type == kValFixedStringArray) BlobWriterAppendShort(w, FixedStringWidth(storage));
    return w->error;
  }
  HandleStateSaver lock(storage);
  auto* bytes = lock.as<uint8_t>();
  const int32_t elements = n + 1;
  switch (type) {
    case kValRealArray:
      for (int32_t i = 0; i < elements; ++i) {
        double v;
        std::memcpy(&v, bytes + 8 * i, 8);
        AppendReal(w, v);
      }
      break;
    case kValIntegerArray:
    case kValLongArray: {
      const int32_t width = type == kValIntegerArray ? 2 : 4;
      const int32_t count = width * elements;
      if (w->swap) (width == 2 ? TbxSwap16Array : TbxSwap32Array)(bytes, count);
      BlobWriterAppend(w, bytes, count);
      if (w->swap) (width == 2 ? TbxSwap16Array : TbxSwap32Array)(bytes, count);
      break;
    }
    case kValDateArray:
      for (int32_t i = 0; i < elements; ++i) {
        DateRec d;
        std::memcpy(&d, bytes + 6 * i, 6);
        AppendDate(w, d);
      }
      break;
    case kValTextArray:
      for (int32_t i = 0; i < elements; ++i) {
        int16_t length;
        TbxHandle h;
        std::memcpy(&length, bytes + 6 * i, 2);
        std::memcpy(&h, bytes + 6 * i + 2, 4);
        AppendText(w, h, length);
      }
      break;
    case kValPictureArray:
      for (int32_t i = 0; i < elements; ++i) {
        TbxHandle h;
        std::memcpy(&h, bytes + 4 * i, 4);
        AppendData(w, h, true, kPictureHeadBytes + 1);
      }
      break;
    case kValFixedStringArray: {
      const int16_t width = FixedStringWidth(storage);
      BlobWriterAppendShort(w, width);
      BlobWriterAppend(w, bytes + 2, int32_t(width) * elements);
      break;
    }
    case kValBooleanArray: BlobWriterAppend(w, bytes, (n + 8) / 8); break;
    default: break;
  }
  return w->error;
}

}  // namespace

int16_t BlobWriterAppendValue(BlobWriter* w, const ValueCell* value) {
  const ValueCell& v = *value;
  BlobWriterAppendByte(w, v.type);
  switch (v.type) {
    case kValReal: return AppendReal(w, CellReal(v));
    case kValText: return AppendText(w, CellTextHandle(v), CellTextLength(v));
    case kValDate: return AppendDate(w, CellDate(v));
    case kValBoolean: return BlobWriterAppendByte(w, CellBoolean(v));
    case kValLong:
    case kValTime: return BlobWriterAppendLong(w, CellLong(v));
    case kValPicture:
    case kValBlob:
      return AppendData(w, CellDataHandle(v), v.type == kValPicture, kPictureHeadBytes);
    case kValFixedString: {
      int16_t capacity = CellCapacity(v);
      if (capacity < 0 || capacity > 255) capacity = 255;
      unsigned char s[256];
      std::memcpy(s, CellFixedString(v), 256);
      if (s[0] > capacity) s[0] = uint8_t(capacity);
      BlobWriterAppendShort(w, capacity);
      return BlobWriterAppendPString(w, s);
    }
    case kValRealArray:
    case kValIntegerArray:
    case kValLongArray:
    case kValDateArray:
    case kValTextArray:
    case kValPictureArray:
    case kValFixedStringArray:
    case kValBooleanArray: return AppendArray(w, v);
    case kValValueArray:
      if (w->error == 0) w->error = kMemFullErr;
      return w->error;
    default: return w->error;
  }
}

namespace {

// ---- reading: nothing is allocated before its bytes are known to be there ----

int64_t Left(const BlobReader* r) { return int64_t(r->length) - r->position; }

int16_t Fail(BlobReader* r, int16_t code) {
  if (r->error == 0) r->error = code;
  return code;
}

// A new handle of exactly n bytes read from the stream (null for 0).
int16_t ReadIntoHandle(BlobReader* r, int64_t n, TbxHandle* out) {
  *out = TbxHandle{};
  if (n < 0 || n > Left(r)) return Fail(r, kBlobReadPastEnd);
  if (n == 0) return 0;
  const TbxHandle h = TbxHandleNew(int32_t(n));
  if (!h) return kMemFullErr;
  {
    HandleStateSaver lock(h);
    BlobReaderRead(r, lock.data(), int32_t(n));
  }
  *out = h;
  return 0;
}

int16_t ReadReal(BlobReader* r, double* v) {
  uint8_t ext[kExtendedBytes];
  if (const int16_t err = BlobReaderRead(r, ext, kExtendedBytes); err != 0) return err;
  Extended80ToDouble(ext, v);
  return 0;
}

int16_t ReadDate(BlobReader* r, DateRec* d) {
  int16_t err = 0;
  d->day = BlobReaderReadShort(r, &err);
  d->month = BlobReaderReadShort(r, &err);
  d->year = BlobReaderReadShort(r, &err);
  return err;
}

// A picture's head comes back to host order when the stream swaps.
void SwapPictureHead(const BlobReader* r, TbxHandle h, int32_t headFrom) {
  if (!r->swap || !h || TbxHandleGetSize(h) < headFrom) return;
  HandleStateSaver lock(h);
  TbxSwap16Array(lock.data(), kPictureHeadBytes);
}

// Bytes each element needs in the stream at the least, so that a count can
// be checked before storage for it is allocated.
int64_t LeastStreamBytes(uint8_t type) {
  switch (type) {
    case kValRealArray: return kExtendedBytes;
    case kValIntegerArray: return 2;
    case kValLongArray: return 4;
    case kValDateArray: return 6;
    case kValTextArray: return 2;
    case kValPictureArray: return 4;
    default: return 0;
  }
}

int16_t ReadArrayElements(BlobReader* r, ValueCell* cell, uint8_t* bytes, int32_t n) {
  const uint8_t type = cell->type;
  const int32_t elements = n + 1;
  switch (type) {
    case kValRealArray:
      for (int32_t i = 0; i < elements; ++i) {
        double v = 0;
        if (const int16_t err = ReadReal(r, &v); err != 0) return err;
        std::memcpy(bytes + 8 * i, &v, 8);
      }
      return 0;
    case kValIntegerArray:
    case kValLongArray: {
      const int32_t width = type == kValIntegerArray ? 2 : 4;
      if (const int16_t err = BlobReaderRead(r, bytes, width * elements); err != 0) return err;
      if (r->swap) (width == 2 ? TbxSwap16Array : TbxSwap32Array)(bytes, width * elements);
      return 0;
    }
    case kValDateArray:
      for (int32_t i = 0; i < elements; ++i) {
        DateRec d;
        if (const int16_t err = ReadDate(r, &d); err != 0) return err;
        std::memcpy(bytes + 6 * i, &d, 6);
      }
      return 0;
    case kValTextArray:
      for (int32_t i = 0; i < elements; ++i) {
        int16_t err = 0;
        const int16_t length = BlobReaderReadShort(r, &err);
        if (err != 0) return err;
        TbxHandle h{};
        if ((err = ReadIntoHandle(r, length, &h)) != 0) return err;
        std::memcpy(bytes + 6 * i, &length, 2);
        std::memcpy(bytes + 6 * i + 2, &h, 4);
      }
      return 0;
    case kValPictureArray:
      for (int32_t i = 0; i < elements; ++i) {
        int16_t err = 0;
        const int32_t length = BlobReaderReadLong(r, &err);
        if (err != 0) return err;
        TbxHandle h{};
        if ((err = ReadIntoHandle(r, length, &h)) != 0) return err;
        SwapPictureHead(r, h, kPictureHeadBytes + 1);
        std::memcpy(bytes + 4 * i, &h, 4);
      }
      return 0;
    case kValFixedStringArray: {
      int16_t width;
      std::memcpy(&width, bytes, 2);
      return BlobReaderRead(r, bytes + 2, int32_t(width) * elements);
    }
    case kValBooleanArray: return BlobReaderRead(r, bytes, (n + 8) / 8);
    default: return 0;
  }
}

int16_t ReadArray(BlobReader* r, ValueCell* cell) {
  int16_t err = 0;
  const int32_t n = BlobReaderReadLong(r, &err);
  const int32_t current = BlobReaderReadLong(r, &err);
  if (err != 0) return err;
  if (n < -1) return Fail(r, kBlobReadPastEnd);
  const int64_t elements = int64_t(n) + 1;
  int16_t width = 0;
  int64_t streamBytes = elements * LeastStreamBytes(cell->type);
  if (cell->type == kValFixedStringArray) {
    width = BlobReaderReadShort(r, &err);
    if (err != 0) return err;
    if (width < 0 || (width == 0 && elements > 0)) return Fail(r, kBlobReadPastEnd);
    streamBytes = int64_t(width) * elements;
  } else if (cell->type == kValBooleanArray) {
    streamBytes = (int64_t(n) + 8) / 8;
  }
  if (streamBytes > Left(r)) return Fail(r, kBlobReadPastEnd);
  const int64_t storageBytes = ArrayStorageBytes(cell->type, n, width);
  if (storageBytes > INT32_MAX) return Fail(r, kBlobReadPastEnd);
  const TbxHandle storage = TbxHandleNew(int32_t(storageBytes));
  if (!storage) return kMemFullErr;
  // From here the cell owns the storage, so a clear frees what was read.
  SetCellCount(*cell, n);
  SetCellStorage(*cell, storage);
  SetCellCurrent(*cell, int16_t(current));
  HandleStateSaver lock(storage);
  auto* bytes = lock.as<uint8_t>();
  if (cell->type == kValFixedStringArray) std::memcpy(bytes, &width, 2);
  return n < 0 ? 0 : ReadArrayElements(r, cell, bytes, n);
}

int16_t ReadPayload(BlobReader* r, ValueCell* cell) {
  int16_t err = 0;
  switch (cell->type) {
    case kValReal: {
      double v = 0;
      err = ReadReal(r, &v);
      SetCellReal(*cell, v);
      return err;
    }
    case kValText: {
      const int16_t length = BlobReaderReadShort(r, &err);
      if (err != 0) return err;
      TbxHandle h{};
      err = ReadIntoHandle(r, length, &h);
      SetCellText(*cell, h ? length : 0, h);
      return err;
    }
    case kValDate: {
      DateRec d;
      err = ReadDate(r, &d);
      SetCellDate(*cell, d);
      return err;
    }
    case kValBoolean: {
      uint8_t b = 0;
      err = BlobReaderRead(r, &b, 1);
      cell->payload[0] = b;
      return err;
    }
    case kValLong:
    case kValTime: SetCellLong(*cell, BlobReaderReadLong(r, &err)); return err;
    case kValPicture:
    case kValBlob: {
      const int32_t length = BlobReaderReadLong(r, &err);
      if (err != 0) return err;
      TbxHandle h{};
      err = ReadIntoHandle(r, length, &h);
      SetCellData(*cell, h ? length : 0, h);
      if (cell->type == kValPicture) SwapPictureHead(r, h, kPictureHeadBytes);
      return err;
    }
    case kValFixedString: {
      const int16_t capacity = BlobReaderReadShort(r, &err);
      if (err != 0) return err;
      if (capacity < 0 || capacity > 255) return Fail(r, kBlobReadPastEnd);
      unsigned char s[256] = {};
      if ((err = BlobReaderReadPString(r, s)) != 0) return err;
      if (s[0] > capacity) return Fail(r, kBlobReadPastEnd);
      SetCellCapacity(*cell, capacity);
      std::memcpy(CellFixedString(*cell), s, size_t(s[0]) + 1);
      return 0;
    }
    case kValRealArray:
    case kValIntegerArray:
    case kValLongArray:
    case kValDateArray:
    case kValTextArray:
    case kValPictureArray:
    case kValFixedStringArray:
    case kValBooleanArray: return ReadArray(r, cell);
    default: return 0;
  }
}

}  // namespace

int16_t BlobReaderReadValue(BlobReader* r, ValueCell* value) {
  *value = ValueCell{};
  uint8_t type = kValUndefined;
  if (const int16_t err = BlobReaderRead(r, &type, 1); err != 0) return err;
  value->type = type;
  const int16_t err = ReadPayload(r, value);
  // An array kind stored without elements (20, 26, 31, 32) is undefined.
  if (err == 0 && IsArrayType(type) && !CellStorage(*value)) value->type = kValUndefined;
  if (err != 0) {
    ValueClear(value);
    *value = ValueCell{};
    return err;
  }
  return 0;
}
