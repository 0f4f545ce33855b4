// Writing a resource file: the whole file is written anew beside its final
// name, forced to the disk, and renamed into place, so that a failure at any
// point leaves the old file (or no file) under the final name.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/resource_file_chain.h"
#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

namespace tbx {

// Writes the file's changes: nothing when it has none.  On success the file
// layer reference of `file` names the new file, every entry's data offset is
// the new one, and the changed marks and written copies are gone.  On failure
// the file on disk and `file` are as before (except that file.fileRef is -1
// when the old file could not be opened again after a failed rename).
OSErr UpdateResourceFile(ResourceFile& file);

// Writes a new file holding image at fileSpec, with the type and creator codes.
// kDupFNErr when fileSpec exists; on any failure nothing is left behind.
OSErr CreateFileWithImage(const TbxFileSpec& fileSpec, OSType creator, OSType type,
                          const std::vector<uint8_t>& image);
// Writes a new file holding image beside fileSpec and renames it over the
// file there (whose permission bits it takes); on failure the file at
// fileSpec is as it was and nothing new is left.
OSErr ReplaceFileWithImage(const TbxFileSpec& fileSpec, OSType creator, OSType type,
                           const std::vector<uint8_t>& image);

}  // namespace tbx
