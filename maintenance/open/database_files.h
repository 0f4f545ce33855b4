// The files of the open database as the maintenance operations know them:
// the structure file, its companion resource file, the data file.  Set by the
// opening code; read by the registers, the scoped resource file and the
// operations.
#pragma once

#include <cstdint>

#include "platform/tbx_files.h"

struct DatabaseFiles {
  TbxFileSpec structureSpec;           // empty name: none
  int16_t structureRef = 0;            // pseudo resource reference, 0 none
  int16_t structureCompanionRef = -1;  // platform resource file ".RSR", -1 none
  TbxFileSpec dataSpec;                // empty name: none
  uint8_t dataFileUnusable = 0;        // the data file could not be read as one
  uint8_t openedDamaged = 0;           // the data file was opened in a damaged state
  uint8_t comparisonChanged = 0;       // 'cmps' -1 (the indexes') differs from -2 (the current)
  TbxFileSpec inUseFile;               // the file an opening found locked by another run
  TbxFileSpec triedDataSpec;           // the data file last tried, named when it fails
  uint8_t strictConditions = 0;  // a condition must be a boolean ('PRQz' 0 byte 3 bit 0 clear)
};

extern DatabaseFiles gDatabaseFiles;
