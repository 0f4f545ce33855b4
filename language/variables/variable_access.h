// Variables by name: the table of a variable kind and the entry points the
// whole program reads and writes variables through.
//
// Kinds: 0 the running method's locals, 1 the process's current table (its
// own, or the entered dialog's), 2 the interprocess table; any other kind has
// no table (reads give undefined, writes do nothing).  An owner (a form
// context) chooses the tables itself; without one the running process's
// record (language_task.h) does.
//
// Names are length-prefixed and keep at most 31 characters.  A value read
// shares the variable's storage (never cleared by the reader); a value
// written is taken over by the table.
#pragma once

#include <cstdint>

#include "language/values/value_cell.h"
#include "platform/tbx_types.h"

class VQzVariables;

// What can choose variable tables for the code it runs: the forms' contexts
// implement it.
class IVariableOwner {
 public:
  virtual ~IVariableOwner() = default;
  // The table of a kind (0 locals, 1 the dialog's or process's, 2
  // interprocess), null for other kinds.
  virtual VQzVariables* GetVariableScope(int16_t kind) = 0;
};

enum : int16_t { kVarLocal = 0, kVarProcess = 1, kVarInterprocess = 2 };

VQzVariables* SelectVariableTable(IVariableOwner* owner, int16_t kind);

// Each output may be null.  Not found (an empty name, no table, no such
// variable): false, *out undefined, *declared false.
bool GetVariableValue(IVariableOwner* owner, int16_t kind, TbxConstPString name, ValueCell* out,
                      bool* declared, bool* disabled, int32_t* changeCount);
// False for an empty name or no table; else VQzVariables::SetByName.
bool SetVariableValue(IVariableOwner* owner, int16_t kind, TbxConstPString name,
                      const ValueCell* value, const bool* disabled, const int32_t* changeCount);
// False for an empty name or no table; else VQzVariables::AssignByName.
bool AssignVariableValue(IVariableOwner* owner, int16_t kind, TbxConstPString name,
                         const ValueCell* value, bool allowBooleans, bool forceCount,
                         const bool* disabled, const int32_t* changeCount);
// The running process's forms: the declared flag of what was read is kept in
// the process's record (an empty name gives undefined and clears it).
bool GetVariableValueForProcess(int16_t kind, TbxConstPString name, ValueCell* out);
bool SetVariableValueForProcess(int16_t kind, TbxConstPString name, const ValueCell* value);

// Writes the process's OK word into the process variable "OK" (a long
// integer stays one, a wide value gets 0, anything else becomes a real).
void PublishOKVariable();
// The same for "ERROR" with the caller's value.
void PublishErrorVariable(int16_t value);
// Copies a name, cut to 31 characters (the flag is not used): references in
// this system hold plain names.
void ResolveVariableReference(TbxConstPString name, unsigned char out[32], bool flag);
// No encoded references exist: null.
void* MakeRelativeReference(const void* reference);
// Stores two character codes into "FLDdelimit" and "RECdelimit", each kept in
// its present kind (numbers, text, fixed string, wide value); an undefined
// variable becomes a long integer; any other type a fixed string of capacity
// 80 holding the character.
void WriteImportExportDelimiters(uint8_t fieldDelimiter, uint8_t recordDelimiter);

// A length-prefixed copy of a zero-terminated name (cut to 255 bytes).
void NameFromCString(const char* name, unsigned char out[256]);
