// Which database the application process opens when it starts.
#pragma once

#include "platform/tbx_files.h"

// The structure a data file belongs to, as its XML preferences remember it
// (/PreferencesQz/PreferencesDatabase/StructurePath).  When the data file
// opens and names an existing file of type 'BAS5' or 'BASY', *fileSpec is
// overwritten with that file's file specification and the answer is true; else
// *fileSpec is unchanged.  The data file is closed again either way and the
// engine's copy of its header cleared.
bool FindStructureOfDataFile(TbxFileSpec* fileSpec);

// Opens the database at a start of the application process: on the first
// start what the command line or the launch documents name
// (PrepareCommandLineFiles); else the files dropped since the last choice
// (TakeDroppedDocuments); when nothing is named the person chooses structures
// (Questions().ChooseFile) until one opens or the choice is cancelled.  Unattended with nothing
// named: false at once.  True only when the database is open (DatabaseOpen) and the running process
// holds a security token.
bool OpenDatabaseAtStart();

// The number of starts so far (tests put it back to 0).
int32_t& StartCounter();
