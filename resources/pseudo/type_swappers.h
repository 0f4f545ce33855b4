// Resource data between file order and native order, by four-character type.
//
// Two converters: one for the resources of pseudo resource files (the
// structure file and its companion), which that format calls after reading a
// foreign-order resource and around writing one, and one for the platform's
// resource files (the program's own and the porting layer's), which the
// platform layer calls back for the registered types.  Each type has one rule:
// nothing, every 16-bit or 32-bit word, the first value or values, a numbered
// byte-swap template (swap_template.h), templates on fixed-size records, a
// fixed layout, or the maintenance operations' own converter.  The tables are
// in type_swappers.cc and type_swappers_platform.cc; the layouts in
// type_swappers_layouts.cc and type_swappers_code.cc.
//
// Every count or length that a layout needs is read as a native value, after
// converting it from file order and before converting it to file order, so
// both directions walk the same fields.  Nothing outside the size bytes is
// read or written.  SwapErrorFlag (swap_template.h) is cleared at the start of
// every conversion and set when the data are shorter than their layout or
// inconsistent with it; what was converted stays converted.  Data of size 0
// are left alone without an error.
//
// Not thread-safe; nothing here yields.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// Pseudo resource files.  With convert clear (a native-order file) nothing is
// done and the result is true.  Otherwise the data are converted in place and
// the result tells whether the type is known (converted, or known to need
// nothing); an unknown type is left untouched and gives false.
bool SwapResourceFromFile(bool convert, TbxResType type, int32_t size, void* data);
bool SwapResourceToFile(bool convert, TbxResType type, int32_t size, void* data);

// Platform resource files: direction kTbxSwapFromFile (1) after reading,
// kTbxSwapToFile (0) before writing.  Types without a rule are left as they
// are.  Always true.
bool SwapPlatformResource(int16_t direction, TbxResType type, int32_t size, void* data);

// The routine the platform layer calls back (TbxResourceSwapProc): the type at
// typeIndex of PlatformSwapTypes, converted by SwapPlatformResource; nothing
// for an index outside the table.
void PlatformSwapCallback(int16_t typeIndex, int16_t direction, int32_t size, void* data);
void ResourceSwapCallback(int16_t typeIndex, int16_t direction, int32_t size, void* data);
// The registered type table: every type SwapPlatformResource converts, in a
// fixed order (the indexes the callback receives).  *count gets its length.
const TbxResType* PlatformSwapTypes(int16_t* count);

// Start-up: hands the platform layer the type table and the callback
// (TbxResourceSwapInstall), and the pseudo resource format its converters:
// the two above and the two template appliers (SetPseudoSwapHooks).
void InstallPlatformSwapCallback();
void InstallPseudoSwappers();

// A method resource ('CCQz') in place: direction 1 from file order, 0 to it.
// Sets SwapErrorFlag when an item or token runs past the end.
void SwapItemListResource(int16_t direction, int32_t size, void* data);

// The maintenance operations convert their own types ('SYNT' in pseudo files;
// 'CLAC', 'ENQz', 'FGS#', ... in platform files) with SwapResourceByType
// (direction: 1 from file order, 0 to file order).  That layer installs it at
// start-up; until then, and after a null is installed, such data are left as
// they are.
using SwapResourceByTypeProc = int16_t (*)(uint8_t direction, TbxResType type, int32_t size,
                                           void* data);
void SetSwapResourceByTypeProc(SwapResourceByTypeProc proc);

// The users and groups resources ('PAQz') are stored scrambled: each byte i is
// combined by exclusive or with key character 1 + (i mod key length), and the
// converter descrambles before converting and scrambles again after.  The key
// is a setting of the processes layer ("AccountKey"), installed here at
// start-up; the default is the built-in "QzAccounts".  An empty key scrambles
// nothing.  The key is copied.
void SetAccountScrambleKey(TbxConstPString key);
