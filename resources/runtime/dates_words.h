// Words of date and time texts from the application's string lists, and the
// upper-casing of single characters.
//
// String list 149 (the time words), items:
//   1 hour   2 minute   3 second   4 hours   5 minutes   6 seconds
//   7 time separator   8 morning word   9 afternoon word
//   10 the afternoon marker looked for when reading a time
// An item that is missing or empty is replaced by its built-in English form
// (" hour ", " minute ", " second", " hours ", " minutes ", " seconds", ":",
// " AM", " PM", "PM"), so texts stay readable without the resource file.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

constexpr int16_t kTimeWordsList = 149;
constexpr int16_t kTrueWordItem = 214;
constexpr int16_t kFalseWordItem = 215;

// Item index (1-10) of list 149, or its built-in form, into out (256 bytes).
// Any other index gives the empty text.
void GetTimeWord(TbxPString out, int16_t index);

// The word for true (flag set: item 214) or false (item 215) of the current
// language's string list (CurrentNumberSettings().languageStringList), into
// out (256 bytes); "True" or "False" when the list has no such item.
void GetBooleanWord(TbxPString out, bool flag);

// c upper-cased through the platform's upper-casing in mode 1 (accented
// letters too) and mode 0 (a-z only).
uint8_t CharUpcase(uint8_t c);
uint8_t CharUpcaseMode0(uint8_t c);
