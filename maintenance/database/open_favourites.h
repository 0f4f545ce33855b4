// The favourites of the server open dialog: one file a server, of type
// 'paTH', in the favourites folder.  A favourite file is 148 bytes: the
// address (a length byte and up to 81 characters), an empty text and a
// fixed text (a length byte and up to 31 characters each), then the kind
// (16-bit, big-endian: 1 name binding, 2 TCP/IP, 4 IPX).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kFavouriteBytes = 148;
constexpr size_t kFavouriteNameMax = 31;

struct OpenFavourite {
  std::string fileName;  // the file's name in the folder
  std::string address;
  int16_t kind = 0;
};

// The file name a favourite gets from a base name: separators, ".." and
// control characters left out, cut to 31 characters; empty when nothing is
// left.
std::string FavouriteFileName(const std::string& baseName);
// The favourites of the folder, the most recently modified first; files
// that are not favourites (another size) are left out.
std::vector<OpenFavourite> ReadFavourites(const std::string& folder);
// A new favourite file in the folder, named from the base name, created
// exclusively: an existing file is never replaced.  Written beside its name
// and renamed into place.  0, or -48 (a file of that name exists), -37 (no
// name is left of the base name), or the system's error.
int16_t SaveFavourite(const std::string& folder, const std::string& baseName,
                      const std::string& address, int16_t kind);
// Deletes the favourite file of that name (a name made by FavouriteFileName
// only, never a path).  0 or the error.
int16_t DeleteFavourite(const std::string& folder, const std::string& fileName);
