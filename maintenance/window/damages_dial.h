// The damages recorded in a database: the dialog shown at start
// ("FDProblem"), its repairs, and the list of what is registered
// ("FDDetails").
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_files.h"

class CheckReport;
struct MaintenanceContext;

// The details' parts.
enum : int32_t { kDetailsStructure = 1, kDetailsRecordsPart = 2, kDetailsIndexesPart = 4 };

// Runs "FDProblem" on the context's damage levels: 0 quit (QuitRequested is
// set), 2 other operations; after repairs 1 when damage is still recorded,
// else 2 (the maintenance window opens either way).
int32_t RunDamagesDialog(MaintenanceContext* context);
// "FDProblem" for a structure the opening refused for damage, with no
// database open: its structure part offers the repair of that file alone
// (into a new file the person names; the refused file is only read).  False
// when the person quit (QuitRequested is set), true to go back to the choice
// of a database.
bool RunStructureDamagesDialog(const TbxFileSpec& structure);
// The repairs the context's choices ask for, their titles into the report.
// A rebuild from the record tags (choice 3) is told and asked first.
void RunChosenRepairs(MaintenanceContext* context, CheckReport* report);
// "FDDetails" with the text of the parts asked for; true when the person
// asked for the repairs there.
bool ShowDetailsDialog(int32_t details, bool secondPage);
// The text "vDetails" shows, CR LF after each line.
std::string DetailsText(int32_t details);
// An index as the lists name it: "[table]field", its number when unknown.
std::string IndexLabel(int32_t index);
// A table's name, its number when it has none.
std::string TableLabel(int32_t table);

// The choice a part of the damages dialog starts with for its level: 0
// nothing, 1 the registered items, 2 all, 3 a rebuild from the tags.
int32_t InitialRepairChoice(int32_t level);
