// The settings and tables of text comparisons: the language code, the
// collation pair (the structure's own or the built-in one), the wildcards,
// and the length word of the last language conversion.
//
// Collation pair: two 256-byte tables indexed by Mac Roman byte.
//   T1  the equivalence map: the byte each byte compares as
//   T2  the order table: the weight of each byte (a smaller weight sorts first)
// The built-in pair is the resource 'CLPR' 128 of the program's resource file,
// 512 bytes: T1 at offset 0, T2 at offset 256.  Until it is loaded (and when it
// is missing) both tables are the identity.
//
// One record of globals: the program runs on one thread.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// Language codes with rules of their own.
constexpr int16_t kLanguageScriptCompare = 128;  // the platform's script comparison
constexpr int16_t kLanguageSharpS = 130;         // byte 0xA7 compares as "ss"

// The wildcard of the table match.
constexpr unsigned char kTableWildcard = '@';

// The resource of the built-in pair and the string list of the script wildcard.
constexpr TbxResType kCollationPairType = TbxFourCC("CLPR");
constexpr int16_t kCollationPairId = 128;
constexpr int16_t kScriptWildcardList = 106;

struct CollationPair {
  uint8_t t1[256];
  uint8_t t2[256];
};

struct TextCompareSettings {
  // The language code of the application's settings record.
  int16_t languageCode = 0;
  // Set while the structure carries its own pair (structurePair).
  bool hasStructurePair = false;
  CollationPair structurePair;
  CollationPair builtInPair;
  // From the structure's 'cmps' settings: the table wildcard counts only at the
  // first and last position of the searched value; elsewhere it is an ordinary
  // character.
  bool wildcardAtEndsOnly = false;
  // The wildcard of the script comparison (first character of item 3 of
  // 'STR#' 106).
  unsigned char scriptWildcard = '@';
  // The length of the text produced by the last language conversion.
  int16_t conversionLength = 0;
};

// The current settings; change them through the reference.
TextCompareSettings& CurrentTextCompareSettings();
// Puts the defaults back: language 0, no structure pair, identity built-in
// pair, wildcard anywhere, '@' for the script wildcard.
void ResetTextCompareSettings();

// The identity pair (every byte its own equivalent and weight).
void CollationPairIdentity(CollationPair* pair);
// Installs the structure's pair (copied) and sets the flag; null tables clear
// the flag, the comparisons then use the built-in pair or the script
// comparison.
void SetStructureCollationPair(const uint8_t* t1, const uint8_t* t2);

// Start-up: loads the built-in pair from 'CLPR' 128 of the resource files.
// Returns kResNotFound (the pair left as it was) when the resource is missing,
// or shorter than 512 bytes.
OSErr LoadBuiltInCollationPair();
// Start-up: takes the script wildcard from the first character of item 3 of
// 'STR#' 106; an empty or missing item keeps the one set.
void LoadScriptWildcard();

// The pair the table comparisons use: the structure's when it has one, else
// the built-in one.
const CollationPair& ActiveCollationPair();
