// The hierarchical lists of the structure's tables and fields that the
// query and sort editors show, and the walks from a table's descriptor to
// the table it belongs to.  Descriptors are the engine's loaded 'FIQz'
// (engine/records/field_descriptors.h).  Nothing here yields.
#pragma once

#include <cstdint>
#include <string>

#include "commands/lists/hlist.h"
#include "platform/tbx_types.h"

// BuildFieldHierList flags.
enum : int16_t {
  kHierSelectFirst = 1,  // the finished list selects its first row
  kHierNoSubtables = 2,
  kHierNoBlobs = 4,
  kHierHidden = 8,  // hidden fields and tables are left out
  kHierNoTexts = 16,
  kHierNoPictures = 32,
};
// The icon of a table; a field's is kFieldIconBase + its type.
constexpr int16_t kTableIcon = 500;
constexpr int16_t kFieldIconBase = 1150;

// Whether the fields (a descriptor) hold, directly or in nested subtables,
// a subtable field whose subtable is the given descriptor.
bool SubtableContains(TbxHandle fields, TbxHandle subtable);
// The top-level table's descriptor that is the handle or holds it through
// its subtable fields; null when none or when no structure is open.
TbxHandle OwnerTableOfHandle(TbxHandle descriptor);

// The texts that wrap the names of tables and subtables in these lists.
void SetHierListWrapTexts(const std::string& opening, const std::string& closing);

// The fields of a table as items (name, field number, icon), subtable
// fields with the subtable's fields as their sublist.  Without a list a
// temporary one is used and the root item chain is returned (the caller
// owns it); with one, its root item.
TbxHandle BuildFieldHierList(TbxHandle descriptor, int16_t flags, HListRec* list);
// The list cleared and filled: mode 1 the table's fields, 2 the engine's
// table-and-field list, 3 (also without a table) every table with its
// fields.  The number of root items; other modes give mode - 3.
int32_t BuildStructureHierList(TbxHandle descriptor, int16_t mode, int16_t flags, HListRec* list);
