// The engine's temporary folder: where selection files and transaction files
// go.
//
// The database's settings name a parent location ('tmpm' and 'tmpf', fixed
// when the database is opened); the files themselves go into a private folder
// made inside that parent on first use, with a unique name and mode 0700, so
// that no other user can read them or plant a file under a name the engine
// will open.  The private folder and whatever it still holds are removed by
// EngineTemporaryFolderRemove (at the database's close, and in tests).
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// The parent given as volume -3, folder 2: the system's temporary directory
// ($TMPDIR, else /tmp).
constexpr int16_t kSystemTempVolume = -3;
constexpr int32_t kSystemTempFolder = 2;

// Chooses the parent from the structure's settings: when tmpm is non-zero, the
// folder whose native path tmpf holds (when longer than one character and it
// resolves), else the structure file's folder; when tmpm is 0, the system's
// temporary directory.  tmpf may be null.  A private folder already made
// elsewhere is removed first.
void EngineChooseTemporaryParent(int32_t tmpm, TbxConstPString tmpf, int16_t structureVolume,
                                 int32_t structureFolder);
// The parent's volume and folder as chosen (the system's temporary directory
// until a database chose one).
void EngineTemporaryParent(int16_t* volume, int32_t* folder);
// The private folder, made on first use.  0, or the platform error when it
// cannot be made (the outputs are then untouched).
int16_t EngineTemporaryFolder(int16_t* volume, int32_t* folder);
// True when volume and folder are the private folder made by this program.
bool IsEngineTemporaryFolder(int16_t volume, int32_t folder);
// Removes the private folder with every file in it; the next use makes a new
// one.
void EngineTemporaryFolderRemove();
// The native path of the private folder ("" when none has been made).
const char* EngineTemporaryFolderPath();
