// Forms of the older flat layout read into layout objects.  The framing is
// the flat form's (language/forms/flat_form_reader.h): a 16-bit version 13,
// a 16-bit page count, then per page an object list, each object a 16-bit
// word whose first byte is its kind followed by its record; a group's
// members follow it as a list of their own, ended by kind 0.  Each record is
// read by its class's ReadRecordData (layout_flat.cc gives the layouts).
#pragma once

#include <cstdint>

#include "forms/layout/layout_editor.h"

// The layout object for a flat record's kind, or null for a kind that ends
// an object list.
LayoutObject* NewLayoutObjectForKind(uint8_t kind, LayoutEditor* owner);
// Frames one object at data (available bytes, the kind word first), reads
// it and answers it (null for the end of the list or a damaged object, with
// *consumed the bytes to step over, -1 when the stream must stop).  A
// damaged object is reported (item 14 of list 91) when report is set.
LayoutObject* CreateLayoutObjectForRecord(const uint8_t* data, int32_t available,
                                          LayoutEditor* owner, bool report, int32_t* consumed,
                                          bool* endOfList);
// Reads a whole flat form into the editor (cleared first); 0, or
// kLayoutDamaged when a record is damaged or the pages end before the data
// (what was read before stays in the editor).
int16_t ReadFlatLayout(LayoutEditor& editor, const uint8_t* data, int32_t size, bool report);
