// Tables of the structure that the data file does not have yet.
//
// A structure may have been given tables after its data file was last used:
// the data file then gets an empty entry for each (record count 0, an empty
// 0x4000-byte address-table directory, no pages, deleted-chain head 17000000)
// before the engine works on them.
#pragma once

#include <cstdint>

// Appends one table to the open data file's table header block with an empty
// directory, placing the block anew, and writes the header and the block.
// 0; -34 when the data file has no room; another code of the engine.  On
// failure the data file's tables are as before.
int16_t AddTableToDataHeader();

// When the engine's table list (the structure) has more tables than the data
// file, adds each missing one (stopping at the first error); then stores the
// sort table set in use in the table header block (when the security hooks
// give one), writes the block, flushes the engine's cache so that the space
// taken is recorded in the file, and flushes the volume.  0 or the first code.
int16_t AddMissingTables();
