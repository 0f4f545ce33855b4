// Language tables of the international layer.
#include "kernel/intl/intl_languages.h"

#include <unicode/uloc.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace intl {
namespace {

struct ConverterRow {
  int32_t index;
  const int32_t* languages;
  size_t count;
};

// The languages of each converter index, exact ids.
// clang-format off
constexpr int32_t kWestern[] = {
    1027, 1030, 1031, 1033, 1034, 1035, 1036, 1040, 1043, 1044, 1046, 1052, 1053,
    1057, 1069, 1078, 2055, 2057, 2058, 2060, 2064, 2067, 2068, 2070, 2077, 3079,
    3081, 3082, 3084, 4103, 4105, 4106, 4108, 5127, 5129, 5130, 5132, 6153, 6154,
    7177, 7178, 8201, 8202, 9225, 9226, 10249, 10250, 11273, 11274, 12298, 13322,
    14346, 15370, 16394, 17418, 18442, 19466, 20490};
constexpr int32_t kJapanese[] = {1041};
constexpr int32_t kChineseTraditional[] = {1028, 3076, 4100};
constexpr int32_t kChineseSimplified[] = {2052};
constexpr int32_t kKorean[] = {1042, 2066};
constexpr int32_t kArabic[] = {1025, 1065, 2049, 3073, 4097, 5121, 6145, 7169, 8193,
                               9217, 10241, 11265, 12289, 13313, 14337, 15361, 16385};
constexpr int32_t kHebrew[] = {1037};
constexpr int32_t kGreek[] = {1032};
constexpr int32_t kCyrillic[] = {1026, 1049, 1058, 1059, 3098};
constexpr int32_t kCentralEuropean[] = {1029, 1038, 1045, 1051, 1061, 1062, 1063, 2074};
constexpr int32_t kCroatian[] = {1050, 1060};
constexpr int32_t kIcelandic[] = {1039, 1080};
constexpr int32_t kRomanian[] = {1048};
constexpr int32_t kThai[] = {1054};
constexpr int32_t kVietnamese[] = {1066};
constexpr int32_t kTurkish[] = {1055};

#define QZ_ROW(i, table) {i, table, std::size(table)}
constexpr ConverterRow kConverterRows[] = {
    QZ_ROW(0, kWestern),  QZ_ROW(1, kJapanese),         QZ_ROW(2, kChineseTraditional),
    QZ_ROW(3, kChineseSimplified), QZ_ROW(4, kKorean),  QZ_ROW(5, kArabic),
    QZ_ROW(6, kHebrew),   QZ_ROW(7, kGreek),            QZ_ROW(8, kCyrillic),
    QZ_ROW(9, kCentralEuropean), QZ_ROW(10, kCroatian), QZ_ROW(11, kIcelandic),
    QZ_ROW(13, kRomanian), QZ_ROW(14, kThai),           QZ_ROW(15, kVietnamese),
    QZ_ROW(16, kTurkish),
};
// clang-format on
#undef QZ_ROW

int32_t ExactConverterIndex(int32_t language) {
  for (const ConverterRow& row : kConverterRows) {
    if (std::find(row.languages, row.languages + row.count, language) != row.languages + row.count)
      return row.index;
  }
  return kNoConverter;
}

int32_t gDefaultLanguageOverride = 0;

}  // namespace

int32_t ConverterIndexOfLanguage(int32_t language) {
  const int32_t exact = ExactConverterIndex(language);
  return exact != kNoConverter ? exact : ExactConverterIndex(WithFirstSubLanguage(language));
}

bool IsRightToLeftLanguage(int32_t language) {
  const int32_t p = PrimaryLanguage(language);
  return p == 1 || p == 13 || p == 32 || p == 41;
}

bool IsComplexScriptLanguage(int32_t language) {
  return IsRightToLeftLanguage(language) || PrimaryLanguage(language) == 57;
}

int32_t CharsetOfPrimaryLanguage(int32_t p) {
  if (p < 1 || p > 101) return 1;
  // clang-format off
  switch (p) {
    case 1: case 32: case 41:
      return 178;  // Arabic
    case 2: case 25: case 34: case 35: case 44: case 55: case 63: case 64: case 68: case 80:
      return 204;  // Cyrillic
    case 4:
      return 136;  // Chinese (Big5)
    case 5: case 14: case 21: case 24: case 26: case 27: case 36: case 37: case 38: case 39:
    case 67:
      return 238;  // Central European
    case 8:
      return 161;  // Greek
    case 13:
      return 177;  // Hebrew
    case 17:
      return 128;  // Japanese
    case 18:
      return 129;  // Korean
    case 30:
      return 222;  // Thai
    case 31: case 42:
      return 163;  // Turkish shares the value of Vietnamese
    case 23: case 40: case 46: case 58: case 59: case 60: case 61: case 66:
      return 1;
    default:
      break;
  }
  // clang-format on
  if ((p >= 48 && p <= 53) || (p >= 81 && p <= 85) || (p >= 91 && p <= 95) || (p >= 98 && p <= 100))
    return 1;
  return 0;
}

int32_t UserDefaultLanguage() {
  if (gDefaultLanguageOverride != 0) return gDefaultLanguageOverride;
  const uint32_t lcid = uloc_getLCID(uloc_getDefault()) & 0xFFFF;
  // 0: no id; 0x7F: the invariant locale ICU gives for C and POSIX.
  if (lcid == 0 || lcid == 0x7F) return kEnglishUS;
  if (lcid < 0x400) return WithFirstSubLanguage(int32_t(lcid));
  return int32_t(lcid);
}

int32_t SystemDefaultLanguage() { return UserDefaultLanguage(); }

void SetDefaultLanguageOverride(int32_t language) { gDefaultLanguageOverride = language; }

const char* LocaleNameOfLanguage(int32_t language, char* buffer, int32_t size) {
  if (size <= 0) return "";
  buffer[0] = 0;
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n = uloc_getLocaleForLCID(uint32_t(language), buffer, size, &status);
  if (U_FAILURE(status) || n <= 0 || n >= size) buffer[0] = 0;
  return buffer;
}

}  // namespace intl
