// The settings an opening hands to the engine and to the drawing once the
// structure's tables and properties are loaded:
//   - the engine's table-state word: 50 when bit 0x0100 of the 16-bit option
//     value at byte 2 of 'PRQz' 0 is set (bit 0 of byte 3 of its native
//     image), else 0; and a state for every table in the running process and
//     in process 1;
//   - the appearance: 'Look' 128 of the structure's companion resource file,
//     one byte, made with 255 when the companion lacks it (never in the
//     program's own resource file, which holds no person's settings);
//   - the off-screen drawing mode: 'offs' -1 of the structure, 32-bit,
//     default 0;
//   - once the database is open, the parent of the engine's temporary folder
//     from the database properties 'tmpm' -1 (32-bit, default 0) and 'tmpf'
//     -1 (a length-prefixed native folder path), as
//     EngineChooseTemporaryParent takes them.
#pragma once

#include <cstdint>
#include <vector>

// Applies the three settings above.  description is the image of 'PRQz' 0
// (at least 4 bytes).  Requires: the structure open and current, the engine's
// tables loaded.  Nothing here fails: a companion that cannot take the new
// 'Look' 128 leaves the appearance at 255.
void ApplyOpeningRunSettings(const std::vector<uint8_t>& description);

// Chooses the engine's temporary folder from the open database's 'tmpm' -1
// and 'tmpf' -1 (engine/select/selection_temp_folder.h).  Requires: the
// structure open and current.
void ApplyTemporaryFolderSetting();
