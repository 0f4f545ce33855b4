// Small routines the dialogs and lists share: bit strings, a size shown in
// bytes or kilobytes, comparators, counted tables, keyed arrays and a
// dialog's three-way choice.
// Nothing here yields.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbx_types.h"

// Bit n of a byte string, least significant bit first: bit n % 8 of byte
// n / 8.  The caller's string holds at least n / 8 + 1 bytes.
bool BitTestFwd(const uint8_t* bytes, int32_t n);
void BitSetFwd(uint8_t* bytes, int32_t n);
void BitClearFwd(uint8_t* bytes, int32_t n);

// The list and items of the size formats: sizes below kSizeInKBFrom as they
// are through item 12, larger ones in whole kilobytes through item 13.
constexpr int16_t kSizeFormatList = 852;
constexpr int16_t kSizeBytesItem = 12;
constexpr int16_t kSizeKBItem = 13;
constexpr int32_t kSizeInKBFrom = 10240;
void FormatSizeKB(int32_t size, TbxPString out);

// 1 when a > b, -1 when a < b, 0 when equal (unsigned 32-bit order).
int CompareUnsigned(uint32_t a, uint32_t b);
int16_t ShortMin(int16_t a, int16_t b);
// NextCounterValue, the global counter, is the engine's
// (engine/context/engine_services.h).

// A counted table: a 16-bit count, then entries of kKeyedEntrySize bytes
// whose first 16 bits are the key.  The position (1-based) of the first
// entry with the key, its address in *entry; -1 when none (or when the
// handle cannot hold what the count says: the entries it holds are
// searched).
constexpr int32_t kKeyedEntrySize = 270;
int32_t FindEntryByKey(TbxHandle table, int16_t key, uint8_t** entry);

// Arrays of 32-bit values kept as two 16-bit halves.
void ArrayAddSwapped(std::vector<uint32_t>* array, uint32_t value);
// Element index (1-based) as halves: the high half returned, the low in
// *low; 0 and 0 outside the array.
int16_t ArrayGetHalves(const std::vector<uint32_t>& array, int32_t index, int16_t* low);

// Keyed array of {object, value}: appended unless the object has an entry;
// taken by key (the object) gives the value and deletes the entry, 0 when
// absent or for key 0.
struct KeyedEntry {
  uint32_t object = 0;
  int16_t value = 0;
};
void KeyedArrayAddUnique(std::vector<KeyedEntry>* array, int16_t value, uint32_t object);
int16_t KeyedArrayTake(std::vector<KeyedEntry>* array, uint32_t key);

// An empty routine for callbacks that must do nothing.
void DoNothing(int32_t, int32_t, int32_t);

// The dialog's variable of that name becomes a text array of the three
// choices of 'STR#' 868 with element index current.
struct DialogContext;
constexpr int16_t kThreeChoicesList = 868;
constexpr int16_t kThreeChoicesItems = 3;
void DialogSetChoiceFromList868(DialogContext* context, const char* name, int16_t index);
