// Which data file an opening database uses, and opening it.
#pragma once

#include <cstdint>

#include "platform/tbx_files.h"

// Opens the data file of the structure: the file named by the command line
// or a launch document (gCommandLine.chosenData, emptied afterwards), else,
// when the structure remembers no data path, the default name beside the
// structure ("QzD"), else the remembered one; when that file is not found
// the user is asked for one.  On success the data file is open in the engine
// and gDatabaseFiles.dataSpec names it; *reindex is set when its indexes are
// to be rebuilt.  0; 1 or 3 refused or none chosen (already told); another
// code to be reported with the data file's name.
int16_t OpenDatabaseDataFile(const TbxFileSpec& structure, uint8_t* reindex);
