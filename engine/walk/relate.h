// Selecting the records of one table that are related to the selection of
// another: through the index of a relating field (RelateSelectionByField,
// the host's service 413) and along a path of many-to-one relations found
// in the structure (RelateSelectionAlongPath, service 412).
//
// Field F of table A relates to table B's field G when F's descriptor names
// them (bytes 40 and 42).  A relation path is a list of such steps from one
// table to another, every field of a scalar type (not text, picture,
// subtable or BLOB).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/index/index_page.h"
#include "platform/tbx_types.h"

constexpr int16_t kRelateErrNoRelation = int16_t(55585);  // -9951

// One many-to-one step: field of table names relatedField of relatedTable.
struct RelationStep {
  int16_t table = 0;
  int16_t field = 0;
  int16_t relatedTable = 0;
  int16_t relatedField = 0;
};

// Adds (table negative) to, or makes anew (table positive), the process's
// found bitmaps (index_query.h) with the records of the table whose field
// (of the table whose descriptor is given) equals key in query order.  0, or
// -10504 when the field has no usable index (indexed, no creation pending)
// or it cannot be taken now, or the query's page code.  Requires: no index
// taken by the process.  May yield.
int16_t IndexSelectEqual(TbxHandle descriptor, int16_t field, int16_t table,
                         const IndexKeyValue& key);

// Makes A's selection the records of A whose field F equals field G of some
// record of B's current selection (G and B named by F's descriptor).  Every
// record of B's selection is loaded in turn (progress and stop request per
// record) and F's index is searched for its value.  When F has no usable
// index, the values of B's records are gathered first and every record of
// A is then read once and compared with them (tree order of F's kind).
// Answers 0; -9951 with error 55585 when F names no related table and field
// (or is of a type whose values cannot be keys);
// 55545 (error set) without the read access of A or of B; the page code when
// a search failed.  On every answer but 0, and after a stop request, A's
// selection is left as it was.
// Requires: no index taken by the process.  May yield.
int16_t RelateSelectionByField(int16_t table, int16_t field);

// The path of many-to-one relations from table `from` to table `to`, found
// depth first through the fields of each table in field order, each table
// visited once; empty when there is none (or from == to).
std::vector<RelationStep> FindRelationPath(int16_t from, int16_t to);

// Makes `to`'s selection the records reached from the records of `from`'s
// selection along the path FindRelationPath finds: for each record the
// related record of each step is the first record in index order (equal
// keys by record number) whose related field equals the value, looked up in
// the related field's index, or, when it has no usable index, among the
// values of the related table's records (read once per call).  A value that
// matches nothing reaches no record.  True when a path was found and applied;
// false with `to`'s selection as it was when there is no path, without the
// read access of a table on the path (55545), or after a stop request.
// Requires: no index taken by the process.  May yield.
bool RelateSelectionAlongPath(int16_t from, int16_t to);
