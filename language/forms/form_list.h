// A table's form list ('TFQz', its id in the table descriptor): which forms
// the table has, by name.
//
//   offset  size  meaning
//   0       2     entry count
//   2       2     default input form (0..count)
//   4       2     default output form (0..count)
//   6       270n  the entries
// An entry:
//   0       32    form name (length-prefixed, at most 31 characters)
//   32      2     the form's 'FOQz' number
//   40      2     the form method's number
//   192     2     help kind (kFormHelpKinds mark an entry with help settings)
//   198     4     help topic
// A count the list's size cannot hold is read as the entries it does hold.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

constexpr int32_t kFormListHeadSize = 6;
constexpr int32_t kFormEntrySize = 270;
constexpr int32_t kFormEntryName = 0;
constexpr int32_t kFormEntryNumber = 32;
constexpr int32_t kFormEntryMethod = 40;
constexpr int32_t kFormEntryHelpKind = 192;
constexpr int32_t kFormEntryHelpTopic = 198;

// The entries a form list of that many bytes holds (its count, at most what
// its size has room for).
int32_t FormListEntryCount(TbxHandle formList);
// The entry at a 1-based index, or null outside the list.  Valid until the
// list moves.
const uint8_t* FormListEntry(TbxHandle formList, int32_t index);

// The 1-based index of the first entry whose name equals name (the
// language's comparison of variable names), else deflt.
int16_t FindFormEntryByName(TbxConstPString name, int16_t deflt, TbxHandle formList);
// The same on a form list held as a resource, brought back in first when it
// was purged: 0 for an empty name, a null list or no such form.
int16_t FindNamedForm(TbxHandle formList, TbxConstPString name);

// The help topic of a form entry (kFormEntrySize bytes, or null): its value
// at kFormEntryHelpTopic when its help kind is 13877 or 2004, else 0.
int32_t FormHelpValue(const uint8_t* formEntry);
