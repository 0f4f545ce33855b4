// The paths that lead from a structure to its data file and back: the data
// path remembered in the structure, the default data name beside it, and the
// conversions between file specifications and native paths.
//
// 'DTPT' -1 (structure file): the data file's path as UTF-16 text, two bytes
// a character in the structure's order as the resource layer hands it over,
// no terminator.  Empty means none.  Every writer and reader of the resource
// goes through the routines below, so there is one stored form.  The path is
// one of:
//   "\name", "\Data\name"  relative to the structure's folder (what this
//                          program stores for a data file inside that folder)
//   "/dir/name"            a full native path
//   "C:\dir\name"          a full path stored by another system (the drive
//                          letter is dropped, backslashes become '/')
//   ":dir:name"            relative to the structure's folder, ':' between names
#pragma once

#include <cstdint>
#include <string>

#include "kernel/values/vstring.h"
#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

constexpr TbxResType kDataPathType = TbxFourCC("DTPT");
constexpr int16_t kDataPathId = -1;
constexpr int32_t kFileSpecPathChars = 260;
constexpr int32_t kPathToSpecMaxChars = 4000;

// 0 with *text filled when 'DTPT' -1 exists and is not empty; else -1 or
// the resource error (*text empty).
int16_t ReadDataPathResource(VString* text);
// Stores text as 'DTPT' -1 of the structure; the resource error (-1 when
// there is no memory or no structure file).
int16_t WriteDataPathResource(const VString& text);
// The same with the text as UTF-8.
int16_t ReadDataPathUtf8(std::string* text);
int16_t WriteDataPathUtf8(const std::string& text);

// The full native path of fileSpec into buffer (size characters, 260 as the
// callers pass); an empty string when it cannot be made or does not fit.
void FileSpecToPath(const TbxFileSpec& fileSpec, char* buffer, int32_t size = kFileSpecPathChars);
// Builds the file specification of a zero-terminated native path (at most 4000
// characters are used); the platform's result (kFnfErr: the folder exists,
// the file not yet).
OSErr PathToFileSpec(const char* path, TbxFileSpec* fileSpec);

// The native form of a remembered path (see the forms above): "\name",
// ":dir:name" and a path without a leading separator are taken from
// baseFolder; "C:\dir\name" loses its drive letter and has its backslashes
// turned into '/'.  Empty for an empty path.
std::string NativeFromStoredPath(const std::string& stored, const std::string& baseFolder);

// The structure's name with its extension replaced by ext, in the
// structure's folder (see ReplaceExtension).
void DefaultDataFileSpec(const TbxFileSpec& structureSpec, const char* ext, TbxFileSpec* out);
