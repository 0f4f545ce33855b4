// String lists ('STR#' resources) read by list number and 1-based item, and
// the path texts of file specifications.
//
// 'STR#' layout (big-endian, as stored in the resource file):
//   offset 0  size 2  item count
//   offset 2  ...     that many length-prefixed strings back to back
//
// GetIndString keeps the last list it used (its handle, the current resource
// file it was loaded under) with the offset of the last item read, so reading
// a list's items in ascending order walks the list once in all.  The cache is
// one set of globals: the program runs on one thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

// The list whose items 1-3 stand for list 73 on double-byte systems.
constexpr int16_t kDoubleByteDateWordsList = -18000;

// Item index (from 1) of 'STR#' list into out (a 256-byte buffer).  out is the
// empty string when the index is below 1 or above the list's count, or when
// the list's data ends inside the item.  A list missing from the resource
// files is asked of the platform (TbxStringListGetItem), which answers the
// empty string for it.  On double-byte systems list 73 reads items 1-3 from
// list -18000 and builds item 4 from the system's date order.
void GetIndString(TbxPString out, int16_t list, int16_t index);

// GetIndString's item as a string.
std::string IndStringText(int16_t list, int16_t index);

// Forgets the cached list (the next read loads it again).
void StringListCacheReset();

// The full path of fileSpec, in the program's character set (Mac Roman), into out
// (a 256-byte buffer).  out is empty and the result non-zero when the
// platform cannot build the path (its code), when the path holds a character
// Mac Roman lacks or has 255 characters or more (kBdNamErr), or when its text
// cannot be allocated (kMemFullErr).
OSErr FileSpecToPStrPath(TbxPString out, const TbxFileSpec& fileSpec);

// The full path of fileSpec with the full path of the folder base removed from its
// front when it begins with it (compared byte by byte, base shorter); the
// whole path otherwise.  out is empty and the result non-zero on failure or
// when 255 characters or more remain.
OSErr FileSpecToRelativePath(TbxPString out, const TbxFileSpec& fileSpec, const TbxFileSpec& base);

namespace stringlists {
// Test control: the number of items stepped over by GetIndString's walks
// since the last reset, to show the cache at work.
int64_t ItemsStepped();
void ResetItemsStepped();
}  // namespace stringlists
