// The one entry of compaction: the structure file copied resource by
// resource into a new structure (compiled code left out on request), then the
// data file compacted (CompactDataFile).  The maintenance dialog's buttons
// and the command line ("-compdata") call it.
#pragma once

#include <cstdint>
#include <string>

#include "maintenance/compact/compaction_params.h"
#include "platform/tbx_types.h"

// The progress protocol of a compaction: kind 0 opens the progress with the
// title, kind 1 reports value of maximum, kind 2 closes it.  The copy goes on
// only while the answer is kCompactGoOn.
using CompactProgressProc = int32_t (*)(int16_t kind, int32_t value, int32_t maximum,
                                        const std::string& title);
constexpr int32_t kCompactGoOn = 5;
constexpr int32_t kCompactStopAsked = 3;

// The progress indicator behind the protocol: 0 ThermoStart (and clears
// OperationInterrupted), 1 ThermoUpdate (kCompactStopAsked once
// OperationInterrupted is set), 2 ThermoEnd; kCompactGoOn otherwise.
int32_t CompactProgressCallback(int16_t kind, int32_t value, int32_t maximum,
                                const std::string& title);

// Whether resources of the type are counted in the copy's total: never for
// negative type codes; 'MPPC' and 'MX86' only when compiled code is kept.
bool KeepResourceType(const CompactionParams& params, TbxResType type);
// Whether the resource is copied into the new structure.  Dropping compiled
// code leaves out 'MPPC', 'MX86', 'QzQz' 2 and 3, 'CPEL' 0, 'CRCM' 0, 'VART'
// 0 and 1 and 'XXQz' 256; everything else is copied.
bool ResourceCopyRule(const CompactionParams& params, TbxResType type, int16_t id);

// Codes of CompactDatabase besides the engine's and the resource layers'.
enum : int16_t {
  kCompactResourceUnreadable = -50,
  kCompactCompanionUnreadable = -108,
  kCompactStoppedByUser = -128,
};

// Compacts what params asks for.  With compactStructure, the structure is
// copied into params.newStructure (asked for when ask is set and the name is
// empty; cancelling, or choosing the open structure itself, skips the
// structure part), written under a working name and put in place when
// complete, and then becomes the open structure; a failed copy deletes what it
// made and keeps the old structure open, and the data part does not run.
// With compactData (and no error so far), CompactDataFile; its counts go to
// params.dataCounts.  0 or the code.  The caller reports the result.
// May yield: yes (progress, flushes).
int16_t CompactDatabase(CompactionParams& params, CompactProgressProc callback, uint8_t ask);

// The structure part alone (CompactDatabase's step 2), for the caller above
// and the tests.  0, or the code with the new files deleted.
// May yield: yes (progress).
int16_t CopyStructureFile(CompactionParams& params, CompactProgressProc callback, uint8_t ask);
