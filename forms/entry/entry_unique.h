// The check of a value typed into a unique field: the field's index is
// searched for the value, and another record holding it refuses the entry
// with message 24/4 (the field's name in place of "^").
#pragma once

#include <cstdint>

#include "engine/index/index_page.h"

class VFormObject;
struct ValueCell;

// The index key of cell for a field of fieldType (alpha keys cut to the
// index's 80 characters); type 5 (no key) when the cell holds no value of a
// type the field takes.
IndexKeyValue EntryIndexKey(uint8_t fieldType, const ValueCell& cell);

// The table and field a field object shows (its own table byte, or the
// form's table when the byte is 0); false for any other object.
bool EntryFieldOf(VFormObject* object, int16_t* table, int16_t* field);

// The current record number of the table for the running process (-1
// none, -3 a new record not yet saved).
int32_t EntryCurrentRecordNumber(int16_t table);

// True unless the object is a field that is indexed and unique and its
// index finds cell's value in a record other than currentRecord; then 24/4
// is shown, the field's bit of the table's current record is cleared in the
// record's changed bitmap, and the answer is false.  A field without an
// index, or an index that cannot be opened, passes.
bool CheckUniqueEntry(VFormObject* object, const ValueCell& cell, int32_t currentRecord);
