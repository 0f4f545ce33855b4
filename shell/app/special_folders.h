// The folders the program works with, by a numbered kind, and the data file's
// path remembered in the structure.
//
// On this system the per-user application data folder is $XDG_CONFIG_HOME
// (else ~/.config), the common one the first folder of $XDG_CONFIG_DIRS (else
// /etc/xdg); the program's own folder is the one of the running program.
// Folder names come from 'STR#' 10135 of the program's resource file, with
// fixed defaults for some; a subfolder not found by its exact name is looked
// up without regard to case.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

class VFolder;

// 'STR#' 10135 items (default): 5 "Qz Extensions", 10 "Qz", 11 "Network",
// 12 "Components"; 14, 15, 16 none; 1 and 2 the package folders "MacQzX",
// "WinQzX".
constexpr int16_t kFolderNamesList = 10135;

// GetUserDataFolder's which.
enum : int16_t {
  kUserDataPerUser = static_cast<int16_t>(0x8005),
  kUserDataCommon = static_cast<int16_t>(0x8003),
};

// Where the open database's files are (set by the database opening; an empty
// name: none).
void SetDatabaseLocations(const TbxFileSpec* structure, const TbxFileSpec* data);
const TbxFileSpec& StructureFileLocation();
const TbxFileSpec& DataFileLocation();

// The folder of a kind as a new VFolder the caller deletes; null when the kind
// names none, the folder cannot be found, or it is missing and create is
// false (with create a missing folder is made; null only when that fails).
//   0, 1  the program's folder          2  the data file's   3  the structure's
//   5     the preferences folder        6  below 0: item 5 ("Qz Extensions")
//   9, 10 below 3: the package folders of items 2 and 1
//   13    below 6: item 12              14 below 5: item 11   15 below 5: item 14
//   18,19 below 3: "Plugins"            20 below 18: "Cache"
//   21,22 below 0: "Plugins"            23 below 21: "Cache"
//   24    below 3: item 15              25 below 24: "Cache"
//   26    below 1: item 16              27 below 5: item 16
// Any other kind: null.  A name that is empty (no item, no default): null.
VFolder* GetSpecialFolder(int16_t kind, bool create);
// The same as a native path with a trailing '/'; "" for none.
std::string SpecialFolderPath(int16_t kind, bool create);

// The subfolder named by item 10 ("Qz") of the per-user or the common
// application data folder; null when the base folder is missing (and not to be
// created) or the subfolder is missing and create is false.
VFolder* GetUserDataFolder(int16_t which, bool create);
// The same as a native path ("" for none).
std::string UserDataFolderNativePath(int16_t which, bool create);
// The folder exists and may be written, and unless skipSubfolderTest it holds
// the subfolder named by item 16 (an empty name passes).
bool IsUsablePreferencesFolder(const std::string& folderPath, bool skipSubfolderTest);
// The preferences folder: the remembered one, else the per-user or the common
// folder by the rules of the search; the found path is remembered (up to 1024
// characters).  Null when none could be had (nothing is remembered then).
VFolder* GetPreferencesFolder(bool perUserFirst, bool create);
// Forgets the remembered preferences folder (tests).
void ForgetPreferencesFolder();

// Stores the data file's path in 'DTPT' -1 of the structure (through the
// routines of maintenance/open/data_paths.h, the one stored form) when it
// differs from the stored one: relative to the structure's folder when the
// data file lies inside it ("\" then the subfolders and the name, separated
// by "\"), else the absolute native path.  At most 255 characters: a longer
// path is not stored, rather than stored cut.  Leaves LastOSError 0.
void RememberDataFilePath();
// The text RememberDataFilePath stores (UTF-8); false when the path cannot be
// stored (out empty).
bool DataFilePathForStructure(std::string* out);
