// Byte order of the porting layer's own resource types, by fixed layout.
//
// Each case below is one type's layout, offsets in bytes from the start of the
// resource data:
//   S16(o), S32(o)        one 16- or 32-bit value at o
//   Run16(o, n)           n consecutive 16-bit values from o (Run32 alike)
//   Count(o)              a 16-bit count (or width, kind, code) at o, swapped
//                         too; its value is read in native order
//   Entries(n, o, f)      n entries from o; f swaps the entry at its offset and
//                         returns the entry's length (entries may vary)
//   List(c, o, len, f)    Count(c) entries of len bytes from o
// Bounds: a value is swapped only when it lies wholly inside the data; a count
// whose field does not fit counts 0; an entry loop stops at the end of the
// data.  So a damaged count or width costs at most a few skipped loops.
#include "resources/runtime/toolbox_resource_swap.h"

#include <cstring>

#include "platform/tbx_swap.h"

namespace {

class Swapper {
 public:
  Swapper(int16_t direction, unsigned char* data, int32_t size)
      : readFirst_(direction == 0), data_(data), size_(size) {}

  int64_t size() const { return size_; }

  void S16(int64_t at) {
    if (Fits(at, 2)) TbxSwap16(data_ + at);
  }
  void S32(int64_t at) {
    if (Fits(at, 4)) TbxSwap32(data_ + at);
  }
  void Run16(int64_t at, int64_t n) {
    for (int64_t i = 0; i < n && Fits(at + 2 * i, 2); ++i) TbxSwap16(data_ + at + 2 * i);
  }
  void Run32(int64_t at, int64_t n) {
    for (int64_t i = 0; i < n && Fits(at + 4 * i, 4); ++i) TbxSwap32(data_ + at + 4 * i);
  }

  // Swaps the 16-bit field at `at` and returns its unsigned value in native
  // order: read before the swap when the data is native, after it otherwise.
  // 0 when the field does not fit.
  int64_t Count(int64_t at) {
    if (!Fits(at, 2)) return 0;
    uint16_t v = 0;
    if (readFirst_) v = Native16(at);
    TbxSwap16(data_ + at);
    if (!readFirst_) v = Native16(at);
    return v;
  }

  // A byte (never swapped), 0 past the end.
  int64_t Byte(int64_t at) const { return Fits(at, 1) ? data_[at] : 0; }

  template <typename F>
  void Entries(int64_t n, int64_t at, F entry) {
    for (int64_t i = 0; i < n && at < size_; ++i) at += entry(at);
  }

  template <typename F>
  void List(int64_t countAt, int64_t at, int64_t length, F entry) {
    Entries(Count(countAt), at, [&](int64_t e) {
      entry(e);
      return length;
    });
  }

 private:
  bool Fits(int64_t at, int64_t width) const { return at >= 0 && at + width <= size_; }
  uint16_t Native16(int64_t at) const {
    uint16_t v;
    std::memcpy(&v, data_ + at, 2);
    return v;
  }

  bool readFirst_;
  unsigned char* data_;
  int64_t size_;
};

int64_t RoundUpEven(int64_t n) { return (n + 1) & ~int64_t{1}; }

// The five 32-bit values at 0-19 that open most of the 'X' records.
void Head32(Swapper& s) { s.Run32(0, 5); }

// 'MACU', 'WINU', 'UMAC', 'UWIN': a table kind k at 8; the values from 12 are
// 65535 for kind 2, else otherKinds.
void KindTable(Swapper& s, int64_t otherKinds) {
  s.S32(0);
  s.S16(6);
  int64_t kind = s.Count(8);
  s.S16(10);
  s.Run16(12, kind == 2 ? 65535 : otherKinds);
}

// 'macu', 'winu': width w at 0; w = 1: 256 values from 2; else a count at 2
// and entries from 4 of a 16-bit code and w bytes (rounded up to even).
void WidthTable(Swapper& s) {
  int64_t width = s.Count(0);
  if (width == 1) {
    s.Run16(2, 256);
    return;
  }
  s.List(2, 4, 2 + RoundUpEven(width), [&](int64_t e) { s.S16(e); });
}

// 'umac', 'uwin': width w at 0; count at 2; ranges from 4: first and last code
// (16-bit each), then last - first + 1 entries of w bytes rounded up to even.
void RangeTable(Swapper& s) {
  int64_t width = RoundUpEven(s.Count(0));
  s.Entries(s.Count(2), 4, [&](int64_t r) {
    int64_t first = s.Count(r);
    int64_t last = s.Count(r + 2);
    int64_t codes = last >= first ? last - first + 1 : 0;
    return 4 + codes * width;
  });
}

}  // namespace

void SwapToolboxResource(int16_t direction, TbxResType type, int32_t size, void* data) {
  if (!data || size <= 0) return;
  Swapper s(direction, static_cast<unsigned char*>(data), size);
  switch (type) {
    case TbxFourCC("BLFI"): s.List(0, 2, 6, [&](int64_t e) { s.S32(e + 2); }); break;
    case TbxFourCC("DOCK"): break;
    case TbxFourCC("FGET"):
      s.S16(2), s.S16(4), s.S16(38);
      s.Entries(s.Count(40), 42, [&](int64_t r) {
        s.S32(r + 32);
        int64_t m = s.Count(r + 36);
        s.Run32(r + 38, m);
        return 38 + 4 * m;
      });
      break;
    case TbxFourCC("FMAP"):
      s.List(0, 2, 14, [&](int64_t e) { s.S32(e), s.S32(e + 4), s.S32(e + 8); });
      break;
    case TbxFourCC("FPUT"):
      s.S16(2), s.S16(4), s.S16(38);
      s.List(40, 42, 44, [&](int64_t e) { s.Run32(e + 32, 3); });
      break;
    case TbxFourCC("MACU"):
    case TbxFourCC("WINU"): KindTable(s, 255); break;
    case TbxFourCC("UMAC"):
    case TbxFourCC("UWIN"): KindTable(s, 0); break;
    case TbxFourCC("TIPS"): s.List(0, 2, 4, [&](int64_t e) { s.S16(e), s.S16(e + 2); }); break;
    case TbxFourCC("XBAR"):
      s.S32(2), s.S32(6);
      s.List(42, 44, 6, [&](int64_t e) { s.S32(e), s.S16(e + 4); });
      break;
    case TbxFourCC("XBUT"): Head32(s), s.S16(52), s.S16(54); break;
    case TbxFourCC("4SAM"): s.S16(0), s.S16(2); break;
    case TbxFourCC("XCAT"):
      s.Entries(s.Count(0), 2, [&](int64_t r) {
        int64_t m = s.Count(r + 32);
        s.Entries(m, r + 34, [&](int64_t e) {
          s.S32(e), s.S16(e + 4);
          return 6;
        });
        return 34 + 6 * m;
      });
      break;
    case TbxFourCC("XCCH"): Head32(s), s.S16(20), s.S16(22), s.S16(24); break;
    case TbxFourCC("XCHK"):
    case TbxFourCC("XRAD"): Head32(s), s.S16(52); break;
    case TbxFourCC("XCOM"): s.List(0, 2, 36, [&](int64_t e) { s.S32(e); }); break;
    case TbxFourCC("XDLC"):
      s.List(0, 2, 22, [&](int64_t e) { s.S32(e), s.Run16(e + 4, 5), s.Run32(e + 14, 2); });
      break;
    case TbxFourCC("XDLN"):
      s.Entries(s.Count(0), 2, [&](int64_t e) {
        s.S32(e);
        return 5 + s.Byte(e + 4);  // 32-bit value, length byte L, L bytes
      });
      break;
    case TbxFourCC("XDOK"):
    case TbxFourCC("XIC#"):
    case TbxFourCC("XTH#"):
    case TbxFourCC("char"):
    case TbxFourCC("diac"):
    case TbxFourCC("lowr"):
    case TbxFourCC("lwra"):
    case TbxFourCC("lwrn"):
    case TbxFourCC("sort"):
    case TbxFourCC("uppr"):
    case TbxFourCC("upra"):
    case TbxFourCC("uprn"):
    case TbxFourCC("uset"): s.Run16(0, s.size() / 2); break;
    case TbxFourCC("XDRE"): s.S32(0), s.S32(4), s.S16(8); break;
    case TbxFourCC("XDRP"):
      Head32(s), s.Run16(52, 3), s.S32(58);
      s.List(64, 66, 66, [&](int64_t e) { s.S16(e); });
      break;
    case TbxFourCC("XDVE"):  // 32 at 0 only when the size is at least 4
    case TbxFourCC("xVER"): s.S32(0); break;
    case TbxFourCC("XEDT"): Head32(s), s.Run16(52, 3); break;
    case TbxFourCC("XICO"): Head32(s), s.S16(52), s.Run16(54, (s.size() - 54) / 2); break;
    case TbxFourCC("XKEY"): s.List(0, 2, 6, [&](int64_t e) { s.S32(e); }); break;
    case TbxFourCC("XKLI"): Head32(s), s.S16(20); break;
    case TbxFourCC("XMBA"):
      s.S32(2), s.S32(6);
      s.List(106, 108, 6, [&](int64_t e) { s.S32(e), s.S16(e + 4); });
      break;
    case TbxFourCC("XMBR"): s.Run16(64, (s.size() - 64) / 2); break;
    case TbxFourCC("XMBU"): Head32(s), s.S16(52), s.S16(54), s.S32(56), s.S16(60); break;
    case TbxFourCC("XMNU"):
      s.S32(32);
      s.List(36, 38, 48, [&](int64_t e) {
        s.S16(e + 32), s.S16(e + 34), s.S32(e + 36), s.S32(e + 40), s.S16(e + 46);
      });
      break;
    case TbxFourCC("XPRF"):
      s.S32(0);
      s.List(4, 6, 8, [&](int64_t e) { s.S32(e), s.S16(e + 4), s.S16(e + 6); });
      break;
    case TbxFourCC("XPRO"): s.Run32(34, s.Count(32)); break;
    case TbxFourCC("XTHM"):
      s.S16(32), s.S16(34);
      s.List(36, 38, 10, [&](int64_t e) { s.S32(e), s.S32(e + 4), s.S16(e + 8); });
      break;
    case TbxFourCC("XTXT"): Head32(s), s.S16(20), s.S16(22); break;
    case TbxFourCC("macu"):
    case TbxFourCC("winu"): WidthTable(s); break;
    case TbxFourCC("umac"):
    case TbxFourCC("uwin"): RangeTable(s); break;
    default: break;
  }
}
