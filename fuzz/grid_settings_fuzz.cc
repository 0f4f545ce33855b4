// Reads a grid's stored settings from the input: the first byte chooses the
// form (even: the settings stream, odd: the 'GRID' chunk family) and the byte
// order (bit 1: the other order).  The rest is the stream, or the chunks
// inside a 'FORM' whose header is made here in the chosen order.  Every read
// must end with a result code, whatever counts, lengths and chunk sizes the
// bytes give; what was read is freed with the settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "grid/storage/grid_chunks.h"
#include "grid/storage/grid_stream.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/files/ptr_stream.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/iff.h"

namespace {

void ReadStream(const uint8_t* data, size_t size, bool otherOrder) {
  VPtrStream stream(data, int32_t(size));
  if (otherOrder) stream.SetByteOrders(kStreamOrderBigEndian, kStreamOrderArgUnchanged);
  if (stream.OpenReading() != 0) return;
  GridSettings settings;
  ReadGridStream(&stream, &settings);
  stream.CloseReading();
}

void Put32(std::vector<uint8_t>* out, uint32_t v, bool reversed) {
  if (reversed) v = __builtin_bswap32(v);
  const size_t at = out->size();
  out->resize(at + 4);
  std::memcpy(out->data() + at, &v, 4);
}

void ReadChunks(const uint8_t* data, size_t size, bool otherOrder) {
  std::vector<uint8_t> bytes;
  Put32(&bytes, uint32_t(kIFFForm), otherOrder);
  Put32(&bytes, uint32_t(size + 4 + (size & 1)), otherOrder);
  Put32(&bytes, TbxFourCC("TEST"), otherOrder);
  bytes.insert(bytes.end(), data, data + size);
  if (size & 1) bytes.push_back(0);
  TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
  if (!h) return;
  {
    HandleStateSaver lock(h);
    std::memcpy(lock.data(), bytes.data(), bytes.size());
  }
  if (IFFStream* stream = IFFNewHandleStream(h, 0)) {
    IFFContext top, child;
    if (IFFOpenRead(stream, &top, nullptr) == 0 && IFFNextChunk(&top) == kIFFForm &&
        IFFEnterGroup(&top, &child) == 0 && IFFNextChunk(&child) == int32_t(TbxFourCC("GRID"))) {
      GridSettings settings;
      ReadGridChunks(&child, &settings);
    }
    IFFDisposeStream(stream);
  }
  TbxHandleDispose(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  if (gMemoryMgr == nullptr && !CreateGlobalMemoryMgr()) std::abort();
  const bool chunks = (data[0] & 1) != 0;
  const bool otherOrder = (data[0] & 2) != 0;
  if (chunks) {
    ReadChunks(data + 1, size - 1, otherOrder);
  } else {
    ReadStream(data + 1, size - 1, otherOrder);
  }
  return 0;
}
