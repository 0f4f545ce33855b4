// Utilities of the engine and the shell kept beside the resource access
// helpers: free space of a volume, the current user's name, a file-name
// helper, the extensions folder's path and a walk over table relations.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// What these ask of the processes layer.  Absent members: no current user.
struct ResourceAccessHooks {
  // The current user's record (the processes layer's; not released here):
  // its name is the length-prefixed string at byte 4.  Null when none.
  TbxHandle (*current_user_record)() = nullptr;
};
void SetResourceAccessHooks(const ResourceAccessHooks& hooks);

// *bytes the free bytes of the volume (at most 0x7FFFFFFE); the platform's
// code (kNsvErr for an unknown volume, *bytes then 0).
OSErr GetVolumeFreeSpace(int16_t volume, int32_t* bytes);

// The current user's name, at most 80 characters; empty without a record.
void GetCurrentUserName(TbxPString out);

// Cuts the name before a '.' found among its last 4 characters (the last
// such '.'); otherwise the name is left as it is.
void PStrStripExtension(TbxPString name);

// The running program's folder (up to and including its last '/') followed by
// "Qz Extensions/", zero-terminated, at most 260 characters (cut, still
// terminated); out holds at least 261 bytes.  Empty when the program's path
// is unknown.
void GetExtensionsFolderPath(char* out);

// A depth-first walk over the relations of the open structure's tables, on
// two 256-bit sets of table numbers (32-byte bit arrays, bit_array.h
// numbering).  From descriptor (a 'FIQz' handle): true when some table clear
// in tableSet is reachable from it; every table from which such a table is
// reached is cleared from tableSet.  visited is as it was afterwards.
bool MarkTablesLeadingTo(uint8_t* tableSet, uint8_t* visited, TbxHandle descriptor);
