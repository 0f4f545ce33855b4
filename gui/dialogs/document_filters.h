// The open-document dialog of the language's document selection: a text
// list of file types turned into the dialog's filter, the folder it starts
// in, and per numeric key the folder of the last document chosen.
//
// Type list: entries separated by ';' (empty ones skipped), at most 255
// characters read.  An entry's first four characters, after a leading '.'
// is dropped, are its code (shorter codes padded with zero bytes, the first
// character in the high byte): "TEXT" and ".txt" give 'TEXT' and 'txt\0'.
// A code equal, without regard to case, to "*", "**", "***", "****", ".*",
// ".**", ".***" or "??^" makes the list count as all files; so does a list
// that names no type at all.
//
// A code the system's file-type table does not know is registered for the
// time of the dialog only.  Options: bit 3 lets several files be chosen, bit
// 0 keeps shortcuts as they are.  The remembered folders live as long as
// the program; entries are only added.  One program thread.
#pragma once

#include <cstdint>

#include <vector>

#include "kernel/containers/chain_list.h"

class VFile;
class VString;

// Runs the dialog on the start path (empty, or a folder that does not
// exist: the default folder); true when a file was chosen and, unless the
// list counts as all files, every chosen file is of a requested type.
// False (nothing done) without a file list.
bool BuildOpenDialogFilters(const VString& startPath, const VString& typeList,
                            const VString& dialogText, int32_t options,
                            VChainListPtrOf<VFile*>* files);
// The same, starting in the folder remembered for key; on success the key
// remembers the folder of the first file chosen.
bool BuildDialogFiltersWithFolder(int32_t key, const VString& typeList, const VString& dialogText,
                                  int32_t options, VChainListPtrOf<VFile*>* files);
bool IsAllFilesWildcard(uint32_t code);
// The codes of a type list, in order (see above).
void ParseDocumentTypeList(const VString& typeList, std::vector<uint32_t>* codes);
// The folder remembered for key; false (out empty) when none.
bool GetRememberedDocumentFolder(int32_t key, VString* out);
