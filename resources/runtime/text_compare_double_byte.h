// Text comparison on double-byte systems: the two double-byte modes, the
// weight tables of the table mode, the double-byte comparison and
// containment test, and the language conversion by transliteration.
//
// Characters: a byte of 0x80 or more begins a two-byte character (its second
// byte follows; a lead byte that ends the text stands alone).
//
// Weight tables (resource type 0x8B5896BF, the platform's resources; read as
// stored, big-endian 16-bit entries):
//   id 0  order weights    entry per character index (below)
//   id 1  primary weights  entry per character index
//   id 2  voiced-mark combinations: 256 entries by kana byte, the character
//         index of the kana with the voiced mark 0xDE; 0: no combination
// Character index: a single byte is its own index; a two-byte character with
// lead 0x81-0x83 is its code - 0x8000 (0x100-0x3FF).  A kana with a
// combination entry followed by 0xDE is weighed as that entry, followed by
// 0xDF (the semi-voiced mark) as kana * 3 + 33042 - 32768.  Any other
// two-byte character, and an index past a table's end, weighs its code plus
// 0x10000 in both tables.  The order weights refine the primary ones:
// characters of different primary weight differ in order weight too.
//
// Tables whose entry count is odd, or a combination table shorter than 512
// bytes, count as missing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbx_types.h"

constexpr TbxResType kDoubleByteWeightsType = 0x8B5896BFu;
constexpr int16_t kOrderWeightsId = 0;
constexpr int16_t kPrimaryWeightsId = 1;
constexpr int16_t kVoicedCombinationsId = 2;

enum class DoubleByteMode : uint8_t {
  kNone,    // a single-byte system
  kSimple,  // two-byte characters by code, a-z folded
  kTable,   // the weight tables
};

struct DoubleByteTables {
  std::vector<uint16_t> order;
  std::vector<uint16_t> primary;
  std::vector<uint16_t> combinations;  // 256 entries
};

// Start-up: the platform's script setting 18 chooses the mode: 3 the simple
// mode; 1 the table mode when all three weight tables load (the mode stays
// kNone otherwise); any other value kNone.  Returns the mode set.
DoubleByteMode ChooseDoubleByteMode(int16_t scriptSetting18);
DoubleByteMode CurrentDoubleByteMode();
// Sets the mode and, for kTable, the tables (copied); for tests and for a
// start-up that has the tables already.
void SetDoubleByteMode(DoubleByteMode mode, const DoubleByteTables* tables = nullptr);

// The double-byte comparison of the current mode: 0 equal, 1 when a sorts
// after b, -1 when a sorts before b.  kNone compares as kSimple.
int16_t DoubleByteCompare(const unsigned char* a, const unsigned char* b, int32_t aLength,
                          int32_t bLength);
// The bytes of the character that starts at offset (1 or 2; 1 outside the
// text).
int32_t DoubleByteCharSize(const unsigned char* text, int32_t length, int32_t offset);
// Whether offset of text (length bytes) is the start of a character.
bool DoubleByteCharStart(const unsigned char* text, int32_t length, int32_t offset);
// The position (from 1) of the first character start of text where pattern
// follows with equal primary weights (table mode; codes in the simple mode,
// a-z folded); 0 when absent or the pattern is longer.
int32_t DoubleByteFind(const unsigned char* pattern, const unsigned char* text,
                       int32_t patternLength, int32_t textLength);

// The platform's transliteration of source into destination (resized): the
// script must be -1 (the system's) or -2 (the current one), else -2500.  The
// program's script has no other forms, so the text comes back unchanged.
// kNilHandleErr for a null handle, kMemFullErr when destination cannot grow.
OSErr TextTransliterate(TbxHandle source, TbxHandle destination, int16_t target, int32_t sourceMask,
                        int16_t script);
constexpr OSErr kTransliterateScriptErr = -2500;
// The language conversion on a double-byte system, in place: transliterated
// with target -32768 (mask 1); for languages 10, 11 and 12 again with target
// 4, 5 and 6 (mask 240) and back with target 0 (mask 13).  At most length
// bytes come back; their count goes in the conversion-length word.  The
// handles' memory code is left in LastOSError; on a failure the text is kept.
void DoubleByteConvertForLanguage(unsigned char* text, int32_t length);
