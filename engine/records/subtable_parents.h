// The walks through the table list's descriptors by their subtable fields:
// the list a subtable hangs from, the table it belongs to.  Each walk stops
// 32 levels down, since a damaged structure could name its subtables in a
// loop.  Nothing here is stored in a file.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// The field list (list itself, or one reached through its subtable fields,
// depth first) holding a subtable field whose subtable is the given list;
// null when none.
TbxHandle SubtableParentList(TbxHandle list, TbxHandle subtable);
// The first table's field list of the structure through which the subtable's
// parent is found (SubtableParentList over every table), its parent list; null
// when none.
TbxHandle SubtableParentInStructure(TbxHandle subtable);
// The number (from 1) of the top-level table whose field list is list,
// walking up through the parents; 0 when none.
int16_t SubtableTopTable(TbxHandle list);
// The table number whose descriptor is this handle, or that owns it through
// its subtable fields; 0 when none.
int16_t OwnerTableOfDescriptor(TbxHandle descriptor);
