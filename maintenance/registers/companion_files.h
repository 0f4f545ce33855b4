// The companion resource files of a database: the data file's resources live
// in a file with the extension "QzR" beside it, the structure's in one with
// "RSR".  Files here have no resource part of their own, so the companion is
// always the file used.
#pragma once

#include <cstdint>

#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

// fileSpec's name with its extension replaced by ext (an extension is the
// text after the last '.' among the last four characters; without one, ext is
// appended after a '.'), in the same folder.
TbxFileSpec ReplaceExtension(const TbxFileSpec& fileSpec, const char* ext);

// Opens the companion with permission (kTbxReadPerm / kTbxReadWritePerm); its
// reference, or -1 with TbxResourceError.
int16_t OpenDataResourceFile(const TbxFileSpec& dataSpec, int8_t permission);
int16_t OpenStructureResourceFile(const TbxFileSpec& structureSpec, int8_t permission);
// Creates the companion (type 'dat5', or the given type for a structure);
// TbxResourceError's code (kDupFNErr when it exists).
OSErr CreateDataResourceFile(const TbxFileSpec& dataSpec);
OSErr CreateStructureResourceFile(const TbxFileSpec& structureSpec, OSType type);

constexpr OSType kQzCreator = TbxFourCC("Qz  ");
