// Command 905: the open-document dialog, in which the user chooses one or
// several files; the first file's name is the result, its full path goes to
// the process variable "DOCUMENT", every chosen path to an optional text
// array, and the process's OK becomes 1 (chosen) or 0 (cancelled).
//
// Parameters, all optional: 1 the start folder (a number: the key of a
// remembered folder; anything else a folder path), 2 the type list ("TEXT;
// .txt"), 3 the dialog's text, 4 the options (bit 3 several files, bit 0
// shortcuts kept), 5 an array variable receiving the chosen paths.
//
// The dialog belongs to the windows layer above the commands, which installs
// it at its start; without it the command answers as a cancelled dialog.
#pragma once

#include <cstdint>

#include "commands/builtin/command_frame.h"
#include "kernel/containers/chain_list.h"

class VFile;
class VString;

// The dialog, shown on a start folder path or on the folder remembered for a
// key; true when files were chosen (the list then holds them, the caller
// deletes them).
struct DocumentDialogServices {
  bool (*open_with_path)(const VString& startPath, const VString& typeList,
                         const VString& dialogText, int32_t options,
                         VChainListPtrOf<VFile*>* files) = nullptr;
  bool (*open_with_folder)(int32_t key, const VString& typeList, const VString& dialogText,
                           int32_t options, VChainListPtrOf<VFile*>* files) = nullptr;
};

// Installed once by the windows layer at its start (copied); a
// default-constructed table takes it out.
void SetDocumentDialogServices(const DocumentDialogServices& services);

void CmdDocumentChoice(CommandFrame* f, int16_t);  // 905

// Writes path into the process variable "DOCUMENT": a fixed string keeps its
// kind and takes the path cut to its capacity; anything else becomes a text.
void SetDocumentVariable(TbxConstPString path);
