// The checks of a value typed into an entry area: the text turned into a
// value of the field's or variable's type, checked against the limits and
// lists of the object's entry information record (forms/layout/entry_info.h),
// with a message for the first rule broken.
//
// Messages are items of the program's string lists, "^" taking the limit:
//   122/1 not in the required list, or in the excluded one
//   122/2 and 122/3  a real or time above the upper, below the lower limit
//   122/4 and 122/5  a date after the upper, before the lower limit
//   80/3, 80/4, 80/5 not an integer, long integer, or real number in range
//   14/7 not a valid date      132/2 not a valid time
// They are shown with the attention alert (resources/runtime/alerts.h).
#pragma once

#include <cstdint>
#include <string>

#include "kernel/values/vvalue.h"
#include "platform/tbx_types.h"

struct ValueCell;

// The stored limits of entered texts.
constexpr int32_t kAlphaEntryMax = 80;
constexpr int32_t kTextEntryMax = 32000;

// The text into *cell, whose type on entry names the target type.  With
// quiet no message is shown and the list and limit checks are skipped.
// False (the cell untouched but for its type) when a check fails.  A text
// cut to its stored length beeps.
bool ConvertEnteredText(const std::string& text, ValueCell* cell, bool quiet, TbxHandle entryInfo);

bool CheckRealEntry(double value, TbxHandle entryInfo);
bool CheckDateEntry(const DateRec& date, TbxHandle entryInfo);
bool CheckTimeEntry(int32_t seconds, TbxHandle entryInfo);
bool CheckTextEntry(const std::string& text, TbxHandle entryInfo);
// The text as a real into *out; rangeTest decides whether it may be stored,
// then (unless quiet) CheckRealEntry.  Message 80/item when it is no number
// in range.
bool ParseNumberEntry(const std::string& text, double* out, bool (*rangeTest)(double),
                      TbxHandle entryInfo, bool quiet, int16_t item);

// Shows item of list, its "^" replaced by insert (may be null).
void ShowEntryMessage(int16_t list, int16_t item, TbxConstPString insert);
// The list and item of the last message shown (0, 0 before any).
void LastEntryMessage(int16_t* list, int16_t* item);
