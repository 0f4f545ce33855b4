// Entry filters: the short text of a form object (at most 255 Mac Roman
// characters) that describes what may be typed into its entry area, either a
// mask of literal characters and runs of placeholder positions, or only a set
// of allowed characters.
//
//   "#"        one placeholder position; consecutive "#" form one run
//   "!" c      c becomes the placeholder character of the following runs
//              (default "_")
//   "&" x      the following runs accept the characters of set x as typed
//   "~" x      the same, upper-casing each typed character before the test
//   "|" name   the whole text names a filter of the structure (below)
//   other      a literal; consecutive literals form one literal run
//
// Set selectors x: "9" digits, "A" A-Z, "a" A-Z and a-z, "@" digits and
// letters, a double quote opens a list up to the next one (items separated
// by ";", each a character or a range "a-z"; "-" opening an item is itself),
// "#" keeps the set (only the upper-case switch counts) and starts a run;
// anything else is consumed and changes nothing.  Before the first selector
// every code is allowed.
//
// The parsed filter is a movable handle owned by whoever parsed it:
//    0  2  entry count
//    2  2  position word: a mask's last selected placeholder position; for a
//          filter without a mask its own length limit (0 none)
//    4  40 per run, in filter order: kind (0 placeholder, 1 literal),
//          placeholder character, first and last template position (16-bit
//          each), upper-case flag, a spare byte, the 256-bit set (bit c of
//          byte c / 8 for Mac Roman code c)
// A filter of only selectors parses to one placeholder run at -1..-1: the
// set-only filter.  The empty text parses to no entries: no filter.
//
// Named filters: 'STQz' 0 of the structure holds a 16-bit count and 114-byte
// entries (a 32-byte length-prefixed name, then at 32 an 82-byte
// length-prefixed filter text).  An unknown name gives the set-only filter
// of every character; it is written to the debug log once per form.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_types.h"

enum : uint8_t { kFilterPlaceholderRun = 0, kFilterLiteralRun = 1 };

struct EntryFilterRun {
  uint8_t kind = kFilterPlaceholderRun;
  uint8_t placeholder = '_';
  int16_t first = -1;
  int16_t last = -1;
  uint8_t upper = 0;
  uint8_t spare = 0;
  uint8_t set[32] = {};

  bool Allows(uint8_t c) const { return (set[c >> 3] >> (c & 7)) & 1; }
};
static_assert(sizeof(EntryFilterRun) == 40);

constexpr int32_t kEntryFilterHeader = 4;
// The longest text an unlimited entry area takes by typing or pasting.
constexpr int32_t kEntryTextLimit = 32700;
// The caret position that stands for "the end of the text".
constexpr int32_t kCaretAtEnd = 30000;

// Parses filter (a length-prefixed text; "|name" is looked up) into a new
// handle (the caller's; null when memory runs out, and for the empty text
// no handle either) and, when templ is given, the displayed mask (a
// length-prefixed string of at most 255 characters, empty without a mask).
TbxHandle ParseEntryFilter(TbxConstPString filter, TbxPString templ);
void DisposeEntryFilter(TbxHandle filter);

// The text stored under name (length-prefixed, without the "|") in the
// open structure's 'STQz' 0 into out; false (out empty) when there is none.
bool FindNamedEntryFilter(TbxConstPString name, TbxPString out);
// The same search in the bytes of such a resource (size bytes at data).
bool FindNamedFilterIn(const uint8_t* data, int32_t size, TbxConstPString name, TbxPString out);
// The form whose filters are being parsed: an unknown name is logged once
// for each form (a new key forgets the names already logged).
void SetEntryFilterLogScope(const void* form);

// ---- reading a parsed filter (null is no filter) ----
int16_t FilterEntryCount(TbxHandle filter);
bool FilterRunAt(TbxHandle filter, int16_t index, EntryFilterRun* out);
int16_t FilterPositionWord(TbxHandle filter);
void SetFilterPositionWord(TbxHandle filter, int16_t value);
// One entry at -1..-1: a character set and no mask.
bool IsSetOnlyFilter(TbxHandle filter);
// At least one entry and not the set-only filter.
bool FilterHasMask(TbxHandle filter);
// The number of placeholder positions; -1 without a filter, with no entries
// and for the set-only filter.
int32_t CountFilterPositions(TbxHandle filter);

// ---- the rules shared by the filtered edit and the platform text edits ----
// (texts are Mac Roman bytes, positions 0-based)

// Answers of MaskedKey.
enum : int16_t { kMaskKeyTaken = 0, kMaskKeyRefused = 1, kMaskKeyLeft = 2 };
// A key typed into a masked text at *caret (the selection start): typed
// over the character there, Backspace and Delete putting the placeholder
// back, the caret moved as the runs say.  *caret the new caret (the one
// character at it is then selected); the position word takes it.
int16_t MaskedKey(TbxHandle filter, std::string* text, int32_t* caret, uint8_t key);
// Where a click at caret rests in a masked text of length bytes.
int32_t SnapMaskCaret(TbxHandle filter, int32_t caret, int32_t length);
// value laid into the placeholder positions of templ, the other bytes
// dropped; *caret the first placeholder position (kCaretAtEnd with none).
std::string LayValueIntoMask(TbxHandle filter, const std::string& templ, const std::string& value,
                             int32_t* caret);
// The characters at every placeholder position of a masked text (also the
// placeholders where nothing was typed); the whole text without a mask.
std::string ExtractMaskedText(TbxHandle filter, const std::string& text);
// The bytes of text that the set-only filter's set allows (no upper-casing).
std::string FilterThroughSet(TbxHandle filter, const std::string& text);
// Whether a typed key passes a set-only filter (upper-cased first when the
// filter says so): *key the character to type.  8, 127 and 28-31 pass.
bool SetFilterPasses(TbxHandle filter, uint8_t* key);
// The length limit of a text without a mask: the position word, or
// kEntryTextLimit when it is 0 (also without a filter).
int32_t UnmaskedLengthLimit(TbxHandle filter);
// True when typing key into text of length bytes with an empty selection
// is refused by limit (Backspace and the arrows never are).
bool RefusedByLengthLimit(int32_t limit, int32_t length, bool selectionEmpty, uint8_t key);
