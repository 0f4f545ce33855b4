// The structure check and repair: one entry for the maintenance dialog, the
// damages dialog and the check at opening.  A check examines the open
// structure resource by resource and reports what is damaged; a repair runs
// the same examinations and writes every sound resource, and a default for
// every damaged or missing one, into a new structure file (and its companion
// ".RSR") that the person names.
//
// The open structure and its companion are never written: the checks read
// copies of its resources, and the new files are made under working names
// beside the chosen ones, written by one update each at the end and renamed
// into place only when the whole repair succeeded (a failed run deletes only
// them).  A chosen name that, or whose companion, names a file of the open
// database is refused.
//
// May yield: at every progress step (the dialog's host takes an event).
#pragma once

#include <cstdint>
#include <vector>

#include "maintenance/database/structure_check_hook.h"
#include "structure/check_context.h"

// 0 when the structure is sound (or the run refused), -1 when damage was
// found, -128 stopped or cancelled, else the status (128: the login was
// given up).
int16_t CheckRepairStructure(const StructureCheckRequest& request);

// The check or the repair of a structure file alone, without its data file
// or an open database: for a structure the opening refuses for damage.  The
// file is opened read only as a pseudo resource file (with its companion
// ".RSR" when it has one) and is the structure the run reads; it is closed
// again unchanged.  A repair writes its new files as CheckRepairStructure
// does.  The result is CheckRepairStructure's; -49 (busy) while a database
// is open, the opening's code when the file cannot be opened as a pseudo
// resource file (after an alert naming it).
int16_t CheckRepairStructureFile(const TbxFileSpec& structure,
                                 const StructureCheckRequest& request);

// Fills the operation table and returns the form's name of the dialog.
const char* SetupStructureCheckDialog(StructureCheckContext& c);
// Runs the selected operations (once, from the dialog).
void RunStructureChecks(StructureCheckContext& c);

// 0 when the person may check the structure, 128 when the login was given
// up, else an error code.  The descrambled users are wiped before it returns.
int16_t LoginForStructureCheck();

// Called by the opening after the login: false below version 10 and (after
// an alert) for versions other than 15.
bool CheckStructureVersionAtOpen(const std::vector<uint8_t>& description);

// The global type list and requested flags a request gives (false flags for
// every operation when it has no list: all twelve are requested).
std::vector<TbxResType> RequestedTypes(const StructureCheckRequest& request,
                                       std::array<uint8_t, kStructureOperationCount>* flags);

// Loads the tree of table fields of 'FIQz' id from copies of the structure's
// resources (subtables to a fixed depth: a cycle or a deeper nesting is
// damage).  0, or -1 for damage, or the resource error.
int16_t LoadTableTree(StructureCheckContext& c, int16_t id, TableTree* out);

// Installs CheckRepairStructure for the opening and the maintenance dialogs;
// done once by the program at its start.
void InstallStructureCheck();
