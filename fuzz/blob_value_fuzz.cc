// Fuzz target: language values read from a BLOB stream.  The first byte sets
// the swap flag; values are read until the stream fails or ends, and each one
// read is written back and read again to the same bytes.
#include <cstdlib>
#include <cstring>

#include "commands/blob/blob_stream.h"
#include "platform/tbx_memory.h"

namespace {

TbxHandle Copy(const uint8_t* data, size_t size) {
  const TbxHandle h = TbxHandleNew(int32_t(size));
  if (size > 0) std::memcpy(TbxHandleDeref(h), data, size);
  return h;
}

// Writes the value and reads it back; the second encoding must equal the first.
void RoundTrip(const ValueCell& value, uint8_t swap) {
  BlobWriter w;
  BlobWriterOpen(&w, swap, 1);
  if (BlobWriterAppendValue(&w, &value) != 0) {
    BlobWriterDispose(&w);
    return;
  }
  const TbxHandle first = BlobWriterDetach(&w);
  BlobReader r;
  BlobReaderOpen(&r, swap, first);
  ValueCell again;
  if (BlobReaderReadValue(&r, &again) != 0) abort();
  BlobWriterOpen(&w, swap, 1);
  BlobWriterAppendValue(&w, &again);
  const TbxHandle second = BlobWriterDetach(&w);
  const int32_t n = TbxHandleGetSize(first);
  if (TbxHandleGetSize(second) != n ||
      (n > 0 && std::memcmp(TbxHandleDeref(first), TbxHandleDeref(second), size_t(n)) != 0)) {
    abort();
  }
  ValueClear(&again);
  TbxHandleDispose(first);
  TbxHandleDispose(second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 100000) return 0;
  const uint8_t swap = data[0] & 1;
  const TbxHandle h = Copy(data + 1, size - 1);
  BlobReader r;
  BlobReaderOpen(&r, swap, h);
  for (int i = 0; i < 64; ++i) {
    ValueCell value;
    if (BlobReaderReadValue(&r, &value) != 0) {
      if (value.type != kValUndefined) abort();
      break;
    }
    RoundTrip(value, swap);
    ValueClear(&value);
  }
  TbxHandleDispose(h);
  return 0;
}
