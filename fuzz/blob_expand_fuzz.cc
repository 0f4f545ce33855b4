// Fuzz target: expanding a compressed BLOB in place.  The first byte picks
// the method tag; the rest follows the magic and tag as the stored BLOB (its
// uncompressed size first).  Whatever the bytes, the expansion stays inside
// the handle and fails with one of its codes or gives the declared size.
// The same bytes compressed by that method expand back to themselves, and
// the compressed BLOB with its declared size raised is refused: an expander
// never makes up the bytes a BLOB claims and does not hold.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "commands/blob/compressed_blob.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_swap.h"

namespace {

TbxHandle HandleOf(const std::vector<uint8_t>& bytes) {
  const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
  if (h && !bytes.empty()) std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
  return h;
}

std::vector<uint8_t> BytesOf(TbxHandle h) {
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
  return std::vector<uint8_t>(p, p + TbxHandleGetSize(h));
}

void RoundTrip(int16_t method, const uint8_t* data, size_t size) {
  const std::vector<uint8_t> original(data, data + size);
  const TbxHandle h = HandleOf(original);
  if (!h) return;
  if (BlobCompress(method, h) <= 0) {  // too small, or a magic of its own
    TbxHandleDispose(h);
    return;
  }
  const std::vector<uint8_t> compressed = BytesOf(h);
  if (BlobExpand(h) != int32_t(size) || BytesOf(h) != original) abort();
  TbxHandleDispose(h);
  // The declared size raised by 1 to 2048 bytes (the last input byte picks).
  std::vector<uint8_t> raised = compressed;
  const uint32_t more = 1 + (uint32_t(data[size - 1]) << 3);
  TbxStoreBE32(raised.data() + 8, uint32_t(size) + more);
  const TbxHandle r = HandleOf(raised);
  if (!r) return;
  if (BlobExpand(r) >= 0) abort();
  TbxHandleDispose(r);
}

}  // namespace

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
  RoundTrip((data[0] & 1) ? 2 : 1, data + 1, size - 1);
  return 0;
}
