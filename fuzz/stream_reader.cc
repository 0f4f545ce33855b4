// Reads a sequence of typed values from a read-only stream over the input.
//
// The stream reads its own selectors: each step takes one byte from the stream
// and lets it choose the next operation (a typed read, an array read of up to 63
// elements, a move, a search, a change of byte orders, or clearing the error so
// that reading goes on after an end of data).  Every read must stay inside the
// input, whatever positions, counts and orders the bytes ask for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kernel/containers/memory_mgr.h"
#include "kernel/files/ptr_stream.h"

namespace {

constexpr int kMaxSteps = 4096;  // backwards moves could otherwise loop forever
constexpr int32_t kMaxElements = 64;

void Check(bool ok) {
  if (!ok) std::abort();
}

void Step(VPtrStream& s, uint8_t op, uint8_t arg) {
  int32_t n = arg % kMaxElements;
  int32_t asked = n;
  switch (op % 16) {
    case 0: s.GetByte(); break;
    case 1: {
      uint8_t b;
      s.ReadByte(&b);
      break;
    }
    case 2: s.GetWord(); break;
    case 3: {
      int16_t w;
      s.ReadWord(&w);
      break;
    }
    case 4: s.GetLong(); break;
    case 5: {
      int32_t l;
      s.ReadLong(&l);
      break;
    }
    case 6: s.GetReal(); break;
    case 7: {
      uint8_t b[kMaxElements];
      s.GetData(b, &n);
      Check(n <= asked);
      break;
    }
    case 8: {
      int16_t w[kMaxElements];
      s.GetWords(w, &n);
      Check(n <= asked);
      break;
    }
    case 9: {
      int32_t l[kMaxElements];
      s.GetLongs(l, &n);
      Check(n <= asked);
      break;
    }
    case 10: {
      double r[kMaxElements];
      s.GetReals(r, &n);
      Check(n <= asked);
      break;
    }
    case 11: s.MovePos(int8_t(arg)); break;
    case 12: s.SetPos(s.GetLong()); break;
    case 13:
      s.FindByte(arg);
      s.FindWord(int16_t(arg * 257));
      s.FindLong(arg);
      break;
    case 14: s.SetByteOrders(int16_t(arg % 5) - 3, int16_t(arg / 5 % 5) - 3); break;
    case 15: s.SetError(0); break;
  }
  int32_t pos = s.GetPos();
  Check(pos <= s.GetSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!GetMemoryMgr() && !CreateGlobalMemoryMgr()) return 0;
  if (size > 1 << 20) return 0;
  VPtrStream s(data, int32_t(size));
  if (s.OpenReading() != 0) return 0;
  for (int i = 0; i < kMaxSteps; ++i) {
    uint8_t op = s.GetByte();
    if (s.GetError() != 0) break;
    uint8_t arg = s.GetByte();
    Step(s, op, arg);
  }
  s.CloseReading();
  return 0;
}
