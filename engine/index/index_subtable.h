// Indexes of fields inside subtables: the subtable path of an index
// definition (index_create.h), the field it names, and the keys a record
// gives such an index (one per subrecord along the path, all with the
// record's number).
//
// The path: the definition's field is the subtable field of the table,
// path[0 .. depth - 2] the subtable fields of the nested subtables and
// path[depth - 1] the indexed field of the innermost subtable.  A descriptor
// keeps at most kIndexMaxSubtableDepth path elements.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/index/index_create.h"
#include "engine/records/record_buffer.h"
#include "platform/tbx_types.h"

constexpr int16_t kIndexMaxSubtableDepth = 5;

// The depth-first walk over the subtable fields (type 7) of fieldDescriptors
// (a table's or a subtable's loaded descriptor) looking for the subtable
// whose descriptor is target: each subtable field met is put at the
// definition's position for the level (level 0: the field, then path[level
// - 1]) and taken back when its subtable does not lead there.  On success
// *definition has depth and path up to the subtable (path[depth - 1] is for
// the caller to set to the field in it); false when target is not reached
// within kIndexMaxSubtableDepth levels.
bool WalkSubtableFields(TbxHandle fieldDescriptors, TbxHandle target, IndexDefinition* definition,
                        int16_t level = 0);

// The subtable path of field of the subtable descriptor target, searched
// through every table: *out holds table, field, depth and path.  False when
// no table reaches the subtable.
bool FindSubtableFieldDefinition(TbxHandle target, int16_t field, IndexDefinition* out);

// The descriptor holding the indexed field of the definition (the table's,
// or the innermost subtable's) and the field's number in it.  False for a
// definition that does not resolve (a table, field or subtable that is not
// there, a path element that is no subtable field, a depth outside 0..5).
bool ResolveIndexField(const IndexDefinition& definition, TbxHandle* descriptor, int16_t* field);

// Calls visit with every key value record (of the definition's table) gives
// the index: the field's value, or for a field in subtables its value in
// every subrecord along the path.  0 or the first value read's code.
int16_t ForEachIndexValue(const IndexDefinition& definition, TbxHandle record,
                          const std::function<void(const FieldValueCell&)>& visit);
