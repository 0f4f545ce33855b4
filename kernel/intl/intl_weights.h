// The fixed weights of the international layer's comparison (CompareChar).
//
// Every unit up to 255, and the units beyond 255 that Mac Roman holds, has a
// weight; a smaller weight sorts first and equal weights are equal.  Weights
// come in steps of 64 (kIntlWeightStep) so that the accented forms of a
// letter fit between it and the next one:
//   - a unit weighs 64 times itself, except the small letters a-z, which
//     weigh as A-Z unless the comparison is exact;
//   - a letter with an accent (Latin-1 192-255, and Mac Roman's Œ œ Ÿ ı ﬁ ﬂ
//     ƒ) weighs its base letter plus its accent's rank (acute 1, grave 2,
//     circumflex 3, ring 4, diaeresis 5, tilde 6 for A; the ligatures and
//     stroked letters last), its capital and small forms equal unless exact;
//     so "À" and "à" sit together between "a" and "b";
//   - Mac Roman's other characters beyond 255 (dashes, quotes, bullets,
//     spacing accents, mathematical signs, the euro) weigh between '/' and
//     '0', among the punctuation before the digits; its Greek letters (π, Ω)
//     after the letters Z, before '[';
//   - the full-width forms U+FF01-U+FF5E weigh as '!' to '~' (width never
//     counts).
// Units without a weight (-1) sort after every unit that has one.
#pragma once

#include <cstdint>

using UniChar = uint16_t;

constexpr int32_t kIntlWeightStep = 64;

// The unit's weight, or -1 when the table has none for it.
int32_t IntlUnitWeight(UniChar unit, bool exact);
