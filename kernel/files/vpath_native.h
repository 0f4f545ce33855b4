// The path texts of VPath, VFile and VFolder as the platform's file calls take
// them, and the text conversions between the two.  For the files of this
// folder only.
//
// A path text (UTF-16, '/'-separated) becomes a native path (UTF-8, absolute)
// here.  A native path names what is on disk: an entry not found exactly is
// looked up without regard to case, component by component (the platform's
// lookup, platform/tbx_files.h), so names written by a system that ignores case
// still resolve; a missing entry keeps the name as given, in its folder's
// native spelling.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

class VString;

namespace vpath {

// The UTF-16 units of a string of any encoding.
std::u16string UnitsOf(const VString& text);
// Replaces the string's text by the units (empty for none).
void SetUnits(VString* text, std::u16string_view units);
std::string Utf8Of(std::u16string_view units);
std::u16string UnitsFromUtf8(std::string_view utf8);

inline bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }
// Backslashes become '/'; a leading drive letter and colon ("C:") are dropped.
std::u16string ToPathForm(std::u16string_view text);
// Absolute ('/'-started, relative texts taken from the current directory,
// which is read and never changed) and normalised without touching the disk:
// ".", ".." and repeated separators resolved, no trailing separator ("/" for
// the root).  Empty when the current directory cannot be read.
std::string AbsoluteNormalized(std::string_view utf8);

// Where a path points.
struct NativeEntry {
  std::string path;  // native path (the entry's own spelling when found)
  bool exists = false;
  tbx::FileStat stat;  // valid when exists
};
// Resolves a path (UTF-8, any form AbsoluteNormalized takes).  False (with
// entry->path the best native spelling, or empty) when nothing is there.
bool ResolveNative(std::string_view utf8, NativeEntry* entry);

}  // namespace vpath
