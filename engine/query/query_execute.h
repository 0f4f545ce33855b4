// Query execution: the records of one table that satisfy a list of criteria
// lines, read strictly from left to right (line 1, then each further line
// combined with the result so far by its logic: AND, OR or EXCEPT).
//
// The executor plans the lines (which an index can answer, in which order),
// answers the leading indexable lines with index searches combined as record
// bitmaps, scans the remaining candidates for the other lines, and makes the
// matching records the table's current selection (through
// selection_access.h): record-number order when indexes answered every line,
// else the order in which the scan met them (outside a transaction, with the
// table state's scan flag set: cached records first, then data-file order).
//
// Lines on the query's own fields are answered by indexes or by the scan;
// lines on a table reached through an automatic many-to-one relation are
// evaluated on the related record; lines on a table that relates to the
// query's table through an automatic many relation hold when one of its
// related records matches; lines through subtable paths on each subrecord.
//
// Inside a transaction of the running process the query sees what the
// process sees: the records it deleted are left out, the records it changed
// are evaluated (by index and by scan) on their new values, and the records
// it created (18000000 + n) are candidates too; they follow the stored
// records in the result, in creation order.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/query/criteria_line.h"
#include "platform/tbx_types.h"

struct QueryContext {
  int16_t table = 0;
  TbxHandle descriptor;
  std::vector<CriteriaLine> lines;
  std::vector<QueryPathEntry> paths;  // one per line
  bool run = true;                    // cleared when the editor is cancelled
  int16_t error = 0;
};

struct QueryOptions {
  // Evaluate within the table's current selection instead of the table.
  bool inSelection = false;
  // Never use an index (every line scanned).
  bool noIndexes = false;
  // Query in selection: a selection whose density (selected x 100000 / live
  // records) is at or below this evaluates every line on its records.
  int32_t densityThreshold = 0;
};

// What one execution did.
struct QueryOutcome {
  std::vector<int32_t> records;  // the matching records, in selection order
  bool indexUsed = false;
  bool allIndexed = false;
  int32_t indexedLines = 0;  // the length of the indexed prefix
};

// Plans and evaluates the context's lines; *out receives the result (also
// made the table's selection when the selection routines are installed).
// Needs the read access of the table and of every table a line names:
// refused with 55545, the selection as it was.
// 0 or the engine's code.  The context's lines may be reordered (indexable
// AND lines first) and get their related-many flags.  May yield.
int16_t QueryExecute(QueryContext* query, const QueryOptions& options, QueryOutcome* out);

// The host service's entry: with *lineCount >= 1, runs the lines held in
// lines (96-byte lines) and paths (12-byte entries; null: no paths); with
// 0, runs the query editor through the installed routine on a context of
// one empty line, and the lines it leaves; they go back in lines and paths
// (when given, resized) with *lineCount their count negated.  Boolean values
// are normalised to 0 or 1.  The process's query-in-selection flag is used
// and cleared.  Returns 1 when the query ran, 0 when it was cancelled; the
// same is kept as the process's query result.
int16_t RunQuery(int16_t table, TbxHandle lines, TbxHandle paths, int16_t* lineCount);

// The query-in-selection flag of the running process (set by the editor's
// "bOK2", cleared after every query).
void SetQueryInSelection(bool on);
bool QueryInSelection();

// The editor's routine: runs the query editor on the context; false when it
// was cancelled.  Installed by the dialog layer; absent: cancelled.
using QueryEditorProc = bool (*)(QueryContext* query);
void SetQueryEditorProc(QueryEditorProc proc);
