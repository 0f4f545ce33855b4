// Comparison of names and keys through the international manager.
//
// Units with a weight of the fixed table (intl_weights.h: every unit up to
// 255 and Mac Roman's characters beyond) compare by their weights: a-z weigh
// as A-Z unless the comparison is exact, and an accented letter sorts with
// its base letter, before the next one ("A" = "a" < "À" = "à" < "b").  Units
// without a weight sort after those with one, and two of them are compared
// as one-character texts by the collator of the user's default locale (ICU
// in place of the system's comparison): accents always count, width and
// kana type never, case only when exact.  The system is asked with wide
// characters, as for every system version the platform reports (code 7); the
// older systems' detour through ANSI does not arise.
//
// So every unit has one place: the comparison of texts, unit by unit with
// the first difference deciding, is a total order (antisymmetric and
// transitive), which sorts and index trees need.
#include <unicode/ucol.h>

#include "kernel/intl/intl_languages.h"
#include "kernel/intl/intl_mgr.h"
#include "kernel/intl/intl_weights.h"
#include "kernel/values/vstring.h"

namespace {

int32_t Sign(int32_t d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// The length up to the first zero unit: texts end at their terminator.
int32_t TextLength(const UniChar* units, int32_t length) {
  int32_t n = 0;
  while (n < length && units[n] != 0) ++n;
  return n;
}

}  // namespace

UCollator* VIntlMgr::Collator(bool exact) const {
  UCollator*& slot = exact ? exactCollator_ : collator_;
  if (slot || collatorFailed_) return slot;
  // The user's default locale (the Windows comparison takes it whatever the
  // manager's language); a locale ICU does not know gives the root order.
  char locale[64];
  UErrorCode status = U_ZERO_ERROR;
  UCollator* c = ucol_open(
      intl::LocaleNameOfLanguage(intl::UserDefaultLanguage(), locale, sizeof locale), &status);
  if (U_FAILURE(status) || !c) {
    if (c) ucol_close(c);
    collatorFailed_ = true;
    return nullptr;
  }
  // Secondary strength keeps accents and drops case, width and kana type; the
  // case level brings case back alone.
  ucol_setAttribute(c, UCOL_STRENGTH, UCOL_SECONDARY, &status);
  ucol_setAttribute(c, UCOL_CASE_LEVEL, exact ? UCOL_ON : UCOL_OFF, &status);
  if (U_FAILURE(status)) {
    ucol_close(c);
    collatorFailed_ = true;
    return nullptr;
  }
  slot = c;
  return slot;
}

int32_t VIntlMgr::CompareChar(UniChar a, UniChar b, bool exact) const {
  const int32_t wa = IntlUnitWeight(a, exact);
  const int32_t wb = IntlUnitWeight(b, exact);
  if (wa >= 0 && wb >= 0) return Sign(wa - wb);
  if (a == b) return 0;
  if (wa >= 0 || wb >= 0) return wa >= 0 ? -1 : 1;
  UCollator* c = Collator(exact);
  if (!c) return -2;
  const UChar ua[1] = {UChar(a)};
  const UChar ub[1] = {UChar(b)};
  switch (ucol_strcoll(c, ua, 1, ub, 1)) {
    case UCOL_LESS: return -1;
    case UCOL_EQUAL: return 0;
    default: return 1;
  }
}

int32_t VIntlMgr::CompareUniUnits(const UniChar* a, int32_t aLength, const UniChar* b,
                                  int32_t bLength, bool exact) const {
  return CompareUnits(a, aLength, b, bLength, exact, wildcardEnabled_);
}

int32_t VIntlMgr::CompareUniUnitsLiteral(const UniChar* a, int32_t aLength, const UniChar* b,
                                         int32_t bLength, bool exact) const {
  return CompareUnits(a, aLength, b, bLength, exact, false);
}

int32_t VIntlMgr::CompareUnits(const UniChar* a, int32_t aLength, const UniChar* b, int32_t bLength,
                               bool exact, bool wildcard) const {
  aLength = TextLength(a, aLength);
  bLength = TextLength(b, bLength);
  // A locale comparison that failed falls back to the order of the units, so
  // that the answer stays -1, 0 or 1.
  const auto charOrder = [&](UniChar x, UniChar y) {
    const int32_t r = CompareChar(x, y, exact);
    return r == -2 ? Sign(int32_t(x) - int32_t(y)) : r;
  };

  // Wildcard: b ending in the wildcard character matches every a that begins
  // with the units before it.
  if (wildcard && bLength > 0 && b[bLength - 1] == wildcardChar_ && aLength >= bLength - 1) {
    if (bLength == 1) return charOrder(aLength > 0 ? a[0] : 0, wildcardChar_);
    for (int32_t i = 0; i < bLength - 1; ++i) {
      const int32_t r = charOrder(a[i], b[i]);
      if (r != 0) return r;
    }
    return 0;
  }

  const int32_t common = aLength < bLength ? aLength : bLength;
  for (int32_t i = 0; i < common; ++i) {
    const UniChar x = a[i];
    const UniChar y = b[i];
    if (x == y) continue;
    const int32_t r = charOrder(x, y);
    if (r != 0) return r;
  }
  return Sign(aLength - bLength);
}

int32_t VIntlMgr::CompareUniText(const VString& a, const VString& b, bool exact) const {
  const bool aNull = a.IsNull();
  const bool bNull = b.IsNull();
  if (aNull || bNull) return aNull == bNull ? 0 : (aNull ? -1 : 1);
  const auto* ua = static_cast<const UniChar*>(a.LockText());
  const auto* ub = static_cast<const UniChar*>(b.LockText());
  const int32_t r = CompareUniUnits(ua, a.GetLength(), ub, b.GetLength(), exact);
  b.UnlockText();
  a.UnlockText();
  return r;
}

int32_t VIntlMgr::CompareText(const VString& a, const VString& b, bool exact) const {
  if (a.IsUnicode() && b.IsUnicode()) return CompareUniText(a, b, exact);
  const bool aNull = a.IsNull();
  const bool bNull = b.IsNull();
  if (aNull || bNull) return aNull == bNull ? 0 : (aNull ? -1 : 1);
  // Byte strings are compared through UTF-16 copies: inline up to 254
  // characters, a growable text above.
  const auto compareAs = [&](const VString& x, const VString& y) {
    return CompareUniText(x, y, exact);
  };
  const auto withUni = [&](const VString& s, auto&& use) -> int32_t {
    if (s.IsUnicode()) return use(s);
    if (s.GetLength() <= 254) {
      VStr<255> copy;
      copy.AssignString(s);
      return use(copy);
    }
    VText copy;
    copy.AssignString(s);
    return use(copy);
  };
  return withUni(a, [&](const VString& ua) {
    return withUni(b, [&](const VString& ub) { return compareAs(ua, ub); });
  });
}
