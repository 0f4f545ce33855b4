// The host services that sort and query a table's selection with criteria
// given in the block, and that add tables and relations to the structure
// file of another database opened as a pseudo resource file.
//
//   13  sorts table number's selection by the block's criteria (field +2,
//       table +4, order +6: 5 descending, else ascending): the table's
//       saved order is cleared, one key per criterion is added, the
//       selection sorted and its first record loaded.  A criterion on
//       another table is left out (the keys name fields of the table).
//   14  one query line per criterion (conjunction +0, field +2, table +4: 0
//       the table itself, operator +6, value +8 by the field's type) run as
//       a query of table number; the result is its selection.  A criterion
//       whose field does not exist is left out; none left: nothing runs.
//   349 adds a table named text to the structure file number (a pseudo
//       resource file reference) at (paramA, paramB): with flagA only its
//       title and field list (a subtable's: number = the field list's id),
//       else also its name and table-list entry (hidden unless flagB;
//       number = the new table's number); result the resource code, 4001
//       when the list holds 255 tables.
//   350 result 0.
//   413 rebuilds the index of field subNumber of table number (the
//       engine's ReindexField, under the index progress indicator): result
//       0 when rebuilt or when the field has no index, else the build's
//       failure (the field is then left without an index); 4001 bad table,
//       4003 bad field, nothing done.
//   351 relates field paramB of table paramA to field paramD of table
//       paramC in structure file number: result 0, 4001, 4003 or the
//       resource code.
//
// 13 and 14 are guarded services (plugin_callback.cc) and do nothing while
// a quiet section is open in process 1.  349 and 351 refuse a reference
// that names no open pseudo file, or the open database's own structure (its
// tables are loaded and in use): -4, no file touched.
// May yield: 13 and 14 (the sort and the query), 413 (the build).
#pragma once

#include <span>

#include "commands/host/host_service_table.h"
#include "kernel/system/plugin_param_block.h"

void ServeSortByCriteria(PluginParamBlock* block);
void ServeQueryByCriteria(PluginParamBlock* block);
void ServeAddStructureTable(PluginParamBlock* block);
void ServeStructureNothing(PluginParamBlock* block);
void ServeRelateStructureField(PluginParamBlock* block);
void ServeReindexField(PluginParamBlock* block);
