// The runtime's routines on files and volumes: flushing the database's
// volumes, file-name extensions, the writability test, the preferences file
// and the style sheets of the structure.
#pragma once

#include <cstdint>

#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

// Flushes, once each, the volumes of the structure file, the data file, every
// data segment in use and the platform's default volume.
void FlushAllVolumes();
// Removes an extension within the last 4 characters and, when the name then
// has at most 251 characters, appends "." and the 3 characters of extension.
void PStringSetExtension(TbxPString name, TbxConstPString extension);
// True when the file cannot be opened for reading and writing (with the flag
// its extension is first replaced by "RSR").  The file is opened and closed
// only: nothing is written, so its modification time stays.  An empty file
// answers false.
bool FileIsNotWritable(const TbxFileSpec& fileSpec, bool useResourceExtension);
// Makes sure the preferences file exists: the first time, item 1 of string
// list 2 of the current resource file with the extension
// "RSR", in special folder 5, type 'pref' and the application's creator,
// created as a resource file with the default permissions when missing.
// True once done; later calls answer true at once.
bool EnsurePreferencesFile();
// The same file in the per-user data folder (what one person's settings go
// to), made when missing unless create is false; false when it cannot be had
// (or, not to be made, is missing).
bool UserPreferencesFileSpec(TbxFileSpec* out, bool create = true);
// Forgets that the preferences file was made (tests).
void ResetPreferencesFileState();
// The text of the style sheet named by name without its first character, from
// the structure's 'STQz' 0 (a 16-bit count, then 114-byte entries: a 32-byte
// name, the text from byte 34, at most 255 characters); empty when none.
void StyleSheetText(TbxConstPString name, TbxPString out);
// Releases every semaphore the process holds.
void ReleaseProcessSemaphores(int16_t process);
