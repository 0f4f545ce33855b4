// Fuzz target: expanding a compressed BLOB in place.  The first byte picks
// the method tag; the rest follows the magic and tag as the stored BLOB (its
// uncompressed size first).  Whatever the bytes, the expansion stays inside
// the handle and fails with one of its codes or gives the declared size.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "commands/blob/compressed_blob.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_swap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 200000) return 0;
  std::vector<uint8_t> blob(8);
  TbxStoreBE32(blob.data(), kBlobMagic);
  TbxStoreBE32(blob.data() + 4, (data[0] & 1) ? kBlobTagLz3a : kBlobTagLzss);
  blob.insert(blob.end(), data + 1, data + size);
  const TbxHandle h = TbxHandleNew(int32_t(blob.size()));
  std::memcpy(TbxHandleDeref(h), blob.data(), blob.size());
  const int32_t declared = blob.size() >= 12 ? int32_t(TbxLoadBE32(blob.data() + 8)) : -1;
  const int32_t r = BlobExpand(h);
  if (r >= 0 && (r != declared || TbxHandleGetSize(h) != r)) abort();
  if (r < -6 && r != kMemFullErr) abort();
  TbxHandleDispose(h);
  return 0;
}
