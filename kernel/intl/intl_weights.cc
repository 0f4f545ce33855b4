// The weight table of intl_weights.h, made once on first use.
#include "kernel/intl/intl_weights.h"

#include <array>

namespace {

// A letter with an accent: its base capital, its accent's rank, and whether
// it is the small form.
struct Letter {
  UniChar unit;
  char base;
  uint8_t rank;
  bool small;
};

// The capitals of Latin-1; their small forms are 32 above (224-254).  The
// ranks follow the usual order of accents in dictionaries.
constexpr Letter kLatin1Capitals[] = {
    {0xC0, 'A', 2, false}, {0xC1, 'A', 1, false}, {0xC2, 'A', 3, false}, {0xC3, 'A', 6, false},
    {0xC4, 'A', 5, false}, {0xC5, 'A', 4, false}, {0xC6, 'A', 7, false}, {0xC7, 'C', 1, false},
    {0xC8, 'E', 2, false}, {0xC9, 'E', 1, false}, {0xCA, 'E', 3, false}, {0xCB, 'E', 4, false},
    {0xCC, 'I', 2, false}, {0xCD, 'I', 1, false}, {0xCE, 'I', 3, false}, {0xCF, 'I', 4, false},
    {0xD0, 'D', 1, false}, {0xD1, 'N', 1, false}, {0xD2, 'O', 2, false}, {0xD3, 'O', 1, false},
    {0xD4, 'O', 3, false}, {0xD5, 'O', 5, false}, {0xD6, 'O', 4, false}, {0xD8, 'O', 6, false},
    {0xD9, 'U', 2, false}, {0xDA, 'U', 1, false}, {0xDB, 'U', 3, false}, {0xDC, 'U', 4, false},
    {0xDD, 'Y', 1, false}, {0xDE, 'Z', 1, false},
};

// Letters without a Latin-1 partner 32 above, and Mac Roman's letters beyond
// 255.  Œ and œ follow Ø; ÿ and Ÿ follow Ý; ı follows the accented i's.
constexpr Letter kOtherLetters[] = {
    {0xDF, 'S', 1, true},    {0xFF, 'Y', 2, true},   {0x0131, 'I', 5, true},
    {0x0152, 'O', 7, false}, {0x0153, 'O', 7, true}, {0x0178, 'Y', 2, false},
    {0x0192, 'F', 3, true},  {0xFB01, 'F', 1, true}, {0xFB02, 'F', 2, true},
};

// Mac Roman's other characters beyond 255, in their order between '/' and
// '0': dashes, quotes, ellipsis, bullets and daggers, per mille, fraction
// slash, spacing accents, mathematical signs, lozenge, euro, trade mark, the
// maker's logo.
constexpr UniChar kPunctuation[] = {
    0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2039, 0x203A,
    0x2026, 0x2022, 0x2020, 0x2021, 0x2030, 0x2044, 0x02C6, 0x02DC, 0x02D8, 0x02D9,
    0x02DA, 0x02DD, 0x02DB, 0x02C7, 0x221A, 0x221E, 0x2260, 0x2264, 0x2265, 0x2202,
    0x2211, 0x220F, 0x222B, 0x2248, 0x2206, 0x25CA, 0x20AC, 0x2122, 0xF8FF,
};
static_assert(sizeof kPunctuation / sizeof kPunctuation[0] < kIntlWeightStep);

// Mac Roman's Greek letters (pi, ohm sign, capital omega), after Z's forms.
constexpr UniChar kGreek[] = {0x03C0, 0x2126, 0x03A9};
constexpr int32_t kGreekOffset = kIntlWeightStep / 2;

// U+FF01-U+FF5E, the full-width forms of '!' to '~'.
constexpr UniChar kFullWidthFirst = 0xFF01;
constexpr UniChar kFullWidthLast = 0xFF5E;
constexpr UniChar kFullWidthShift = 0xFEE0;

struct Extra {
  UniChar unit;
  int32_t weight[2];  // [exact]
};

struct Table {
  int32_t low[2][256];  // [exact][unit]
  Extra extras[sizeof kOtherLetters / sizeof kOtherLetters[0] +
               sizeof kPunctuation / sizeof kPunctuation[0] + sizeof kGreek / sizeof kGreek[0]];
  int count = 0;

  void Put(UniChar unit, int32_t inexact, int32_t exact) {
    if (unit < 256) {
      low[0][unit] = inexact;
      low[1][unit] = exact;
    } else {
      extras[count++] = Extra{unit, {inexact, exact}};
    }
  }
  void PutLetter(const Letter& l) {
    const int32_t capital = int32_t(l.base) * kIntlWeightStep + l.rank;
    Put(l.unit, capital, l.small ? capital + 32 * kIntlWeightStep : capital);
  }
};

Table MakeTable() {
  Table t{};
  for (int32_t u = 0; u < 256; ++u) {
    const bool small = u >= 'a' && u <= 'z';
    t.low[0][u] = (small ? u - 32 : u) * kIntlWeightStep;
    t.low[1][u] = u * kIntlWeightStep;
  }
  for (Letter l : kLatin1Capitals) {
    t.PutLetter(l);
    l.unit = UniChar(l.unit + 32);
    l.small = true;
    t.PutLetter(l);
  }
  for (const Letter& l : kOtherLetters) t.PutLetter(l);
  int32_t k = 1;
  for (UniChar u : kPunctuation) {
    const int32_t w = '/' * kIntlWeightStep + k++;
    t.Put(u, w, w);
  }
  k = kGreekOffset;
  for (UniChar u : kGreek) {
    const int32_t w = 'Z' * kIntlWeightStep + k++;
    t.Put(u, w, w);
  }
  return t;
}

}  // namespace

int32_t IntlUnitWeight(UniChar unit, bool exact) {
  static const Table table = MakeTable();
  // Width never counts: the full-width forms weigh as ASCII.
  if (unit >= kFullWidthFirst && unit <= kFullWidthLast) unit = UniChar(unit - kFullWidthShift);
  if (unit < 256) return table.low[exact ? 1 : 0][unit];
  for (int i = 0; i < table.count; ++i) {
    if (table.extras[i].unit == unit) return table.extras[i].weight[exact ? 1 : 0];
  }
  return -1;
}
