// The data-entry commands of the language on the caller's data-entry
// context and its form (commands/builtin/entry_commands.h): each reads or
// sets what the context keeps, its entry object's text and selection, or
// the size rules of the form record.
#pragma once

#include <cstdint>

#include "commands/builtin/command_neighbours.h"

class VFormContext;
class VFormObject;
class saisierec;

// The 42-byte pointer record of what the object shows: its variable (by
// name) or its field; left cleared when it shows neither.
void ObjectPointerRecord(VFormObject* object, uint8_t record[42]);

// Runs the call on the entry context (null: only 627 answers, for the form)
// of form; false when the command needs a context there is none of.
bool RunEntryCall(VFormContext* form, saisierec* entry, EntryCall* call);
