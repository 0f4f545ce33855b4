// The dialog services on the hierarchical list of the structure's tables and
// fields that a dialog keeps in one of its long-integer variables (the
// list's id, commands/lists/hlist.h): 235 builds it, 236 disposes of it,
// 238 reads the table and field of its selected item, 263 selects the item
// of a table and field, 517 counts its visible rows, 528 reads and 529 sets
// its selected row.  A form object of the dialog bound to the variable (a
// hierarchical list, forms/controls/list_object.h) shows the list.
//
// Each item carries the table of its level as its key and its field number
// as its id (0 for a table's own item), so that 238 and 263 need no other
// record; an item of a subtable's level has the key -1 and the subtable's
// field descriptors (their handle's id) as its reference.
//
// 235 reads number (the table; below 1 every table), subNumber above 0
// (subtable fields open into their subtables), flagA (fields with an
// automatic relation open into the related table), flagB (with icons),
// paramB (a registered text of excluded types, 0 none), paramC (0: sorted)
// and paramD (911: the alternate titles and the title list's tables; a
// table is then its position in that list, as 224 and 225 take it).
//
// Every service takes the dialog in paramA and the variable's name at name;
// an unknown dialog answers -1 and does nothing.
#pragma once

#include <cstdint>
#include <span>

#include "commands/host/host_service_table.h"
#include "platform/tbx_types.h"

struct HListRec;

// What a table-and-field list is built with.
struct TableFieldListOptions {
  int16_t table = 0;  // below 1: every table
  bool followSubtables = false;
  bool followRelations = false;
  bool withIcons = false;
  // Alternate titles and the tables of the title list (the virtual
  // structure), when one is defined.
  bool titles = false;
  bool sorted = false;
  // A field is left out when its type + 1 is a character of the text.
  const char* excludedTypes = nullptr;
};

// The list emptied and filled: one item per table (in table order, or the
// title list's order with titles), skipping deleted and hidden tables, its
// fields as its sublist.  The number of table items; the list keeps what
// was built when memory runs short.
int32_t BuildTableFieldHList(HListRec* list, const TableFieldListOptions& options);

std::span<const HostServiceRow> DialogListServiceRows();
