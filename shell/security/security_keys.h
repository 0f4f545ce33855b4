// The two scrambling keys of the security data and the routines that use them.
//
// The account key scrambles the users and groups resources ('PAQz' 0 and 1)
// as a whole; the password key scrambles each password inside an account
// record.  Both are settings of the settings store ("AccountKey", default
// "QzAccounts"; "PasswordKey", default "QzPasswords"), read by
// SecurityLoadKeySettings at start-up, so that the stored format is the one
// every earlier version wrote while no key is fixed in the program.
// Scrambling is an exclusive or with the key: applying it twice restores the
// data.  It hides the data from a casual look; it is no encryption.
//
// Not thread-safe; nothing here yields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/tbx_types.h"

// Settings keys and their built-in defaults.
inline constexpr const char kAccountKeySetting[] = "AccountKey";
inline constexpr const char kPasswordKeySetting[] = "PasswordKey";
inline constexpr const char kDefaultAccountKey[] = "QzAccounts";
inline constexpr const char kDefaultPasswordKey[] = "QzPasswords";

// Combines byte i of buffer with key byte 1 + (i mod key length) by exclusive
// or, in place.  Nothing for a null buffer, length 0 or less, or an empty key.
void ScrambleBuffer(void* buffer, int32_t length, TbxConstPString key);

// out (256 bytes) = string with its characters scrambled by the password key.
// out may be string.
void ScramblePString(TbxPString out, TbxConstPString string);

// Reads both keys from the settings store (a missing, empty or over-long
// value gives the default) and hands the account key to the users and groups
// converter of the resource layer (SetAccountScrambleKey), which the writer
// of the resources also uses.  Call once at start-up, before a database opens.
void SecurityLoadKeySettings();

// The keys in use (length-prefixed; the defaults until
// SecurityLoadKeySettings has run).  Valid until the next load.
TbxConstPString SecurityAccountKey();
TbxConstPString SecurityPasswordKey();

// Overwrites size bytes with zeros in a way the compiler keeps; used on every
// buffer that held descrambled account data.
void SecurityWipe(void* data, size_t size);
