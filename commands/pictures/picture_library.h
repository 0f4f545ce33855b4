// The structure's picture library: the pseudo resource 'PIC#' 128 names
// pictures kept as the structure's 'PICT' resources.
//
//   0   16-bit entry count N (host order once read: the pseudo resources
//       swap it)
//   2   N entries of 34 bytes: name (length byte and at most 31 characters
//       in 32 bytes), 16-bit picture id
//
// The library is read once per structure file and kept; a damaged one (a
// count the bytes do not hold, a name longer than 31) is taken as missing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tbx_types.h"

struct PictureLibraryEntry {
  unsigned char name[32];  // length-prefixed
  int16_t id;
};

// The entries of a library resource's bytes; false (nothing) when damaged.
// bigEndian: the resource's byte order.
bool ParsePictureLibrary(const uint8_t* bytes, int32_t size, bool bigEndian,
                         std::vector<PictureLibraryEntry>* entries);

// The open structure's library (empty when there is none).
const std::vector<PictureLibraryEntry>& PictureLibrary();

// The id of the entry whose name matches (the language's name comparison),
// -1 when none or without a library.  (The drawing layer above keeps its own
// FindPictureByName over the resource chain for its picture references.)
int16_t FindLibraryPictureByName(TbxConstPString name);

// 565: a copy of the structure's 'PICT' id with a zero trailer into
// *picture (owned by the caller).  0, kResNotFound-style -192 when the
// structure has no such picture, or the memory error.
int16_t LibraryPicture(int16_t id, TbxHandle* picture);
