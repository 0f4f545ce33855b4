// Named selections: a table's selection (array, bitmap or spilled file)
// stored whole under a name, by copy or by moving it out of the table, and
// made current again later.
//
// An entry is one cache handle:
//   0   4   next entry of the same list (handle id, 0 at the end)
//   4   81  name, length-prefixed, at most 80 characters
//   86  2   table number
//   88  4   record count
//   92  4   position
//   96  1   file-backed: the selection is a renamed selection file
//   97  1   bitmap: the stored handle is a bitmap
//   98  1   cut: the entry took the table's own selection; use removes it
//   100 4   stored selection (handle id, 0 when file-backed)
//   104 2   the process that made it (its file carries that number)
// Two lists: the interprocess list and the running process's; new entries go
// to the head.
//
// A cut paged selection keeps its file in the private temporary folder under
// a name made of the selection's name with every character other than a
// letter or digit written as "%XX", then "." and 0 (interprocess name) or
// the process number; the name never reaches the file system otherwise.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

constexpr int32_t kNamedSelectionBytes = 108;
// LastEngineError when a named selection to clear does not exist.
constexpr int16_t kNamedSelectionMissing = int16_t(55590);
// SignalError messages: creating and using a named selection.
constexpr int16_t kNamedSelectionMakeMessage = 83;
constexpr int16_t kNamedSelectionUseMessage = 84;
constexpr int16_t kNamedSelectionUnknown = -9977;

struct NamedSelectionInfo {
  int16_t table = 0;
  int32_t count = 0;
  int32_t position = 0;
  bool fileBacked = false;
  bool bitmap = false;
  bool cut = false;
  TbxHandle stored;
  int16_t process = 0;
};

// The entry of that name or null; *interprocess tells its list (may be null).
TbxHandle LookupNamedSelection(TbxConstPString name, bool* interprocess);
// The name the command library's callers use.
inline TbxHandle FindNamedSelection(TbxConstPString name, bool* interprocess) {
  return LookupNamedSelection(name, interprocess);
}
bool NamedSelectionGetInfo(TbxHandle entry, NamedSelectionInfo* out);
// Unlinks the entry, disposes its stored handle and deletes its file when
// file-backed; LastEngineError = 55590 when not found.
void ClearNamedSelection(TbxConstPString name);
// Stores a copy of the table's selection (an entry of the same name is
// cleared first).  A paged selection is refused with SignalError(83, -108).
// 0 or the error.
int16_t CopyNamedSelection(TbxConstPString name, int16_t table);
// Moves the table's selection into the entry (a paged one by renaming its
// file); the table is left with an empty array selection.  0 or the error.
int16_t CutNamedSelection(TbxConstPString name, int16_t table);
// Makes the stored selection current for its table and returns the table; a
// cut entry is removed afterwards.  SignalError(84, -9977) and -1 for an
// unknown name.  May yield.
int16_t UseNamedSelection(TbxConstPString name);

// The file name a cut paged selection is kept under (out: 256 bytes).
void NamedSelectionFileName(TbxConstPString name, bool interprocess, int16_t process,
                            unsigned char* out);
// Frees a list of entries (their handles and files) and clears *head.
void DisposeNamedSelectionList(TbxHandle* head);
void ResetNamedSelectionsForTests();
