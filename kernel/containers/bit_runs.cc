#include "kernel/containers/bit_runs.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kWordsPerPage = kAllocationPageBytes / 4;

uint32_t LoadWord(const uint8_t* p) {
  // Only compared with 0 and all ones, so the byte order does not matter.
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// One pass over a page.  The scanner tracks the current clear run (length and
// start bit) and calls check(run) at each check point; check returns true to
// stop the scan there.
struct RunScanner {
  int32_t run;
  int32_t start;

  template <typename Check>
  void Scan(const uint8_t* page, Check check) {
    for (int32_t w = 0; w < kWordsPerPage; ++w) {
      const uint8_t* wp = page + 4 * w;
      uint32_t word = LoadWord(wp);
      if (word == 0xFFFFFFFFu) {
        run = 0;
        start = (w + 1) * 32;
        continue;
      }
      if (word == 0) {
        run += 32;
        if (check(run)) return;
        continue;
      }
      for (int32_t k = 0; k < 4; ++k) {
        uint8_t b = wp[k];
        int32_t bitBase = (4 * w + k) * 8;
        if (b == 0x00) {
          run += 8;
        } else if (b == 0xFF) {
          if (check(run)) return;
          run = 0;
          start = bitBase + 8;
        } else {
          for (int32_t i = 0; i < 8; ++i) {
            if ((b >> i) & 1) {
              if (check(run)) return;
              run = 0;
              start = bitBase + i + 1;
            } else {
              ++run;
            }
          }
        }
      }
      if (check(run)) return;
    }
  }
};

}  // namespace

int32_t FindFreeBitRun(const void* page, int32_t* run, int32_t count) {
  RunScanner s{*run, *run != 0 ? -1 : 0};
  s.Scan(static_cast<const uint8_t*>(page), [count](int32_t r) { return r >= count; });
  *run = s.run;
  return s.start;
}

int16_t LongestClearRun(const void* page) {
  RunScanner s{0, 0};
  int32_t longest = 0;
  s.Scan(static_cast<const uint8_t*>(page), [&longest](int32_t r) {
    longest = std::max(longest, r);
    return false;
  });
  return static_cast<int16_t>(std::max(longest, s.run));
}
