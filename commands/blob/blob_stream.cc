#include "commands/blob/blob_stream.h"

#include <cstring>

#include "platform/tbx_memory.h"
#include "platform/tbx_swap.h"
#include "resources/pseudo/swap_template.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

constexpr int32_t kFirstCapacity = 4096;

// Grows the handle so that count more bytes fit: at least doubling, to
// (count + 2 x capacity + 4095) rounded down to 4096.
bool Grow(BlobWriter* w, int32_t count) {
  int64_t wanted = (int64_t(count) + 2 * int64_t(w->capacity) + 4095) / 4096 * 4096;
  if (wanted < int64_t(w->length) + count) wanted = int64_t(w->length) + count;
  if (wanted > INT32_MAX) {
    w->error = kMemFullErr;
    return false;
  }
  if (w->allocation == 0) {
    HandleSetSizeNoPurge(w->handle, int32_t(wanted));
  } else {
    HandleSetSize(w->handle, int32_t(wanted));
  }
  if (LastOSError != 0) {
    w->error = LastOSError;
    return false;
  }
  w->capacity = int32_t(wanted);
  return true;
}

}  // namespace

void BlobWriterOpen(BlobWriter* w, uint8_t swap, uint8_t allocation) {
  *w = BlobWriter{};
  w->swap = swap;
  w->allocation = allocation;
  w->handle = allocation == 0 ? HandleNewNoPurge(kFirstCapacity) : HandleNew(kFirstCapacity);
  w->error = LastOSError;
  if (w->handle) w->capacity = kFirstCapacity;
}

void BlobWriterOpenOn(BlobWriter* w, uint8_t swap, TbxHandle handle, int32_t length) {
  *w = BlobWriter{};
  w->swap = swap;
  w->handle = handle;
  const int32_t size = handle ? TbxHandleGetSize(handle) : 0;
  w->capacity = size < 0 ? 0 : size;
  if (length < 0) length = 0;
  if (handle && length > w->capacity) {
    HandleSetSize(handle, length);
    if (LastOSError != 0) {
      w->error = LastOSError;
      return;
    }
    w->capacity = length;
  }
  w->length = length;
}

int16_t BlobWriterAppend(BlobWriter* w, const void* bytes, int32_t count) {
  if (w->error != 0) return w->error;
  if (!w->handle || count <= 0) return 0;
  if (int64_t(w->length) + count > w->capacity && !Grow(w, count)) return w->error;
  auto* data = static_cast<uint8_t*>(TbxHandleDeref(w->handle));
  std::memcpy(data + w->length, bytes, size_t(count));
  w->length += count;
  return 0;
}

int16_t BlobWriterAppendByte(BlobWriter* w, uint8_t value) {
  return BlobWriterAppend(w, &value, 1);
}

int16_t BlobWriterAppendShort(BlobWriter* w, int16_t value) {
  uint16_t v = uint16_t(value);
  if (w->swap) v = TbxByteSwap16(v);
  return BlobWriterAppend(w, &v, 2);
}

int16_t BlobWriterAppendLong(BlobWriter* w, int32_t value) {
  uint32_t v = uint32_t(value);
  if (w->swap) v = TbxByteSwap32(v);
  return BlobWriterAppend(w, &v, 4);
}

int16_t BlobWriterAppendPString(BlobWriter* w, TbxConstPString s) {
  return BlobWriterAppend(w, s, int32_t(s[0]) + 1);
}

int16_t BlobWriterAppendCString(BlobWriter* w, const char* s) {
  return BlobWriterAppend(w, s, int32_t(std::strlen(s)));
}

int16_t BlobWriterAppendSwapped(BlobWriter* w, const void* bytes, int32_t count, int32_t number) {
  const int32_t at = w->length;
  const int16_t err = BlobWriterAppend(w, bytes, count);
  if (err != 0 || !w->swap || !w->handle || count <= 0) return err;
  auto* data = static_cast<uint8_t*>(TbxHandleDeref(w->handle));
  SwapTemplateApplyToStored(number, data + at, 0, nullptr, count);
  return 0;
}

int32_t BlobWriterGetLength(const BlobWriter* w) { return w->length; }

void* BlobWriterLock(BlobWriter* w) {
  if (!w->handle) return nullptr;
  TbxHandleLock(w->handle);
  return TbxHandleDeref(w->handle);
}

TbxHandle BlobWriterDetach(BlobWriter* w) {
  const TbxHandle h = w->handle;
  if (h) {
    TbxHandleSetSize(h, w->length);  // shrinking: never fails
    w->capacity = w->length;
  }
  w->handle = TbxHandle{};
  return h;
}

void BlobWriterDispose(BlobWriter* w) {
  if (!w->handle) return;
  TbxHandleDispose(w->handle);
  w->handle = TbxHandle{};
  w->capacity = 0;
  w->length = 0;
  w->position = 0;
}

void BlobReaderOpen(BlobReader* r, uint8_t swap, TbxHandle handle) {
  *r = BlobReader{};
  r->swap = swap;
  r->handle = handle;
  const int32_t size = handle ? TbxHandleGetSize(handle) : 0;
  r->capacity = size < 0 ? 0 : size;
  r->length = r->capacity;
}

void BlobReaderOpenLimited(BlobReader* r, uint8_t swap, TbxHandle handle, int32_t length) {
  BlobReaderOpen(r, swap, handle);
  if (length < 0) length = 0;
  if (length < r->length) r->length = length;
}

void BlobReaderOpenAt(BlobReader* r, uint8_t swap, TbxHandle handle, int32_t position) {
  BlobReaderOpen(r, swap, handle);
  r->position = position < 0 ? 0 : position;
}

void BlobStreamSetSwap(BlobStream* s, uint8_t swap) { s->swap = swap; }

int32_t BlobReaderGetPosition(const BlobReader* r) { return r->position; }

int16_t BlobReaderRead(BlobReader* r, void* destination, int32_t count) {
  if (r->error != 0) return r->error;
  if (count <= 0) return 0;
  if (int64_t(r->position) + count > r->length) {
    r->error = kBlobReadPastEnd;
    return r->error;
  }
  const auto* data = static_cast<const uint8_t*>(TbxHandleDeref(r->handle));
  std::memcpy(destination, data + r->position, size_t(count));
  r->position += count;
  return 0;
}

int16_t BlobReaderReadShort(BlobReader* r, int16_t* error) {
  uint16_t v = 0;
  const int16_t err = BlobReaderRead(r, &v, 2);
  if (error) *error = err;
  if (err != 0) return 0;
  return int16_t(r->swap ? TbxByteSwap16(v) : v);
}

int32_t BlobReaderReadLong(BlobReader* r, int16_t* error) {
  uint32_t v = 0;
  const int16_t err = BlobReaderRead(r, &v, 4);
  if (error) *error = err;
  if (err != 0) return 0;
  return int32_t(r->swap ? TbxByteSwap32(v) : v);
}

int16_t BlobReaderReadPString(BlobReader* r, TbxPString destination) {
  uint8_t n = 0;
  if (const int16_t err = BlobReaderRead(r, &n, 1); err != 0) return err;
  const int16_t err = BlobReaderRead(r, destination + 1, n);
  destination[0] = err == 0 ? n : 0;
  return err;
}

int16_t BlobReaderReadSwapped(BlobReader* r, void* destination, int32_t count, int32_t number) {
  const int16_t err = BlobReaderRead(r, destination, count);
  if (err == 0 && r->swap && count > 0) {
    SwapTemplateApplyToNative(number, destination, 0, nullptr, count);
  }
  return err;
}

void ValueClearForward(ValueCell* value) { ValueClear(value); }
