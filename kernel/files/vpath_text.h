// Text routines of paths and folders.
//
// Path texts are kept in the native form: components separated by '/'.  Texts
// in the Windows form that the stored files and older callers use, such as
// "C:\dir\file", are read by turning every backslash into '/' and dropping a
// leading drive letter (ToPathForm); the routines below accept either
// separator.
#pragma once

#include <cstdint>

class VString;
class VValue;

// Styles of SplitPathAtLastSeparator.
enum VPathStyle : int32_t {
  kPathStyleNative = 0,  // '/' or '\' (any value other than 1 and 2)
  kPathStyleColon = 1,   // ':'
  kPathStyleSlash = 2,   // '/' only
};

// The last component of the text of path into *out: everything after the last
// separator, or the whole text when there is none.  ignoreTrailingSeparator: a
// final separator is not counted.  cutExtension: when a separator is present,
// the result stops at the last '.' after it.
void ExtractName(const VValue& path, VString* out, bool cutExtension, bool ignoreTrailingSeparator);

// The text of path before its last separator (of the style) into *out, or the
// whole text when there is none.  The last character is not examined, so a
// trailing separator is skipped.
void SplitPathAtLastSeparator(const VValue& path, VString* out, int32_t style);

// ExtractName without cutting the extension, ignoring a trailing separator.
void GetNameFromPath(const VValue& path, VString* out);
