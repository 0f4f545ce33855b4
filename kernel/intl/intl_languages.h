// Facts about Windows language ids that the international layer looks up:
// the converter (code-page pair) of a language, the Windows character set of a
// primary language, the script flags, and the user's and system's default
// languages.
//
// A Windows language id holds the primary language in its low 10 bits and the
// sub-language above them (1033 = 0x0409: primary 9, English; sub-language 1,
// United States).
#pragma once

#include <cstdint>

namespace intl {

constexpr int32_t kEnglishUS = 1033;
// The answer of ConverterIndexOfLanguage for a language without a converter.
constexpr int32_t kNoConverter = -1;
// Converter indexes run from 0 to 16 (12 is never produced).
constexpr int32_t kConverterCount = 17;

inline int32_t PrimaryLanguage(int32_t language) { return language & 0x3FF; }
// The language with its primary part kept and sub-language 1.
inline int32_t WithFirstSubLanguage(int32_t language) { return (language & 0x3FF) | 0x400; }

// The converter index of a language: the listed id itself, else its primary
// language with sub-language 1; kNoConverter when neither is listed.
int32_t ConverterIndexOfLanguage(int32_t language);

// Right-to-left scripts (Arabic, Hebrew, Urdu, Farsi) and complex scripts
// (those and Syriac), by primary language.
bool IsRightToLeftLanguage(int32_t language);
bool IsComplexScriptLanguage(int32_t language);

// The Windows character set of a primary language (1-101); 1 outside that range.
int32_t CharsetOfPrimaryLanguage(int32_t primary);

// The user's default language: the Windows id of the process's locale (the
// environment's LC_ALL, LC_COLLATE or LANG, as ICU reads it).  The C and POSIX
// locales and locales without an id give 1033; a locale naming only a
// language (such as "fr") gives its sub-language 1.
int32_t UserDefaultLanguage();
// The system's default language.  A Linux process has no locale of the
// system apart from its own, so this is the user's default language.
int32_t SystemDefaultLanguage();

// Test control: makes UserDefaultLanguage and SystemDefaultLanguage answer
// language (0 goes back to the environment's locale).
void SetDefaultLanguageOverride(int32_t language);

// The ICU locale name of a Windows language id ("" for the root order when
// the id has none).  Used for the locale's comparison of characters.
const char* LocaleNameOfLanguage(int32_t language, char* buffer, int32_t size);

}  // namespace intl
