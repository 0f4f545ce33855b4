// Walks every chunk of an IFF chunk stream read from the input.
//
// Each group is entered and its children read in turn, down to a fixed depth;
// every chunk's data is read through the plain, swapped and string reads.  No
// read may leave its chunk, and no level may reach past the one that holds it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/tbx_memory.h"
#include "resources/runtime/iff.h"

namespace {

constexpr int kMaxDepth = 32;

void Check(bool ok) {
  if (!ok) std::abort();
}

bool IsGroup(int32_t id) {
  return id == kIFFForm || id == kIFFList || id == kIFFCat || id == kIFFProp;
}

void ReadData(IFFContext* c) {
  uint8_t buf[64];
  int32_t step = 0;
  while (c->done < c->size) {
    int32_t before = c->done;
    int16_t err = 0;
    switch (step++ % 4) {
      case 0: err = IFFReadChunkSwap32(c, buf, 8); break;
      case 1: err = IFFReadChunkSwap16(c, buf, 6); break;
      case 2: {
        TbxStr255 s;
        err = IFFReadPString(c, s);
        break;
      }
      case 3: err = IFFSkipBytes(c, 5); break;
    }
    Check(c->done <= c->size && c->position <= c->limit);
    if (err != 0 && c->done == before) err = IFFReadChunkBytes(c, buf, 1);
    if (err != 0 && c->done == before) break;
  }
}

void WalkLevel(IFFContext* c, int depth) {
  for (;;) {
    int32_t before = c->position;
    int32_t id = IFFNextChunk(c);
    Check(c->position <= c->limit);
    if (id == kIFFEnd || id == kIFFNotIFF || id == kIFFStreamErr) return;
    // A malformed header: the level goes on after it, while it moves on.
    if (id < 0) {
      if (c->position == before && c->size <= 0) return;
      continue;
    }
    Check(c->size >= 0 && int64_t(c->position) - c->done + c->size <= c->limit);
    if (IsGroup(id) && depth < kMaxDepth) {
      IFFContext child;
      if (IFFEnterGroup(c, &child) == 0) {
        Check(child.limit <= c->limit);
        WalkLevel(&child, depth + 1);
        IFFLeaveGroup(&child);
        Check(c->position <= c->limit);
      }
    } else {
      ReadData(c);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  TbxHandle h = TbxHandleNew(int32_t(size));
  if (!h) return 0;
  if (size) std::memcpy(TbxHandleDeref(h), data, size);
  IFFStream* s = IFFNewHandleStream(h, 0);
  if (s) {
    IFFContext top;
    if (IFFOpenRead(s, &top, nullptr) == 0) WalkLevel(&top, 0);
    Check(IFFDisposeStream(s) == 0);
    Check(TbxHandleGetSize(h) == int32_t(size));
  }
  TbxHandleDispose(h);
  return 0;
}
