// The resource-file services of the host entry that open, create and check
// pseudo resource files, and the manager's query.
//
// 325 (on the file `number`, as the other resource services):
//     pointer = a new handle of the names of the resources of type paramA
//     in the current file (32-byte length-prefixed entries); result the
//     manager's error.
// 342 pointer = the id of a host buffer holding a zero-terminated path
//     (toolbox text); opens the pseudo resource file there and, unless
//     paramA is 'PRez', its companion resource file (the path's extension
//     replaced by "RSR", read and write).  number = the pseudo file's
//     reference, subNumber = the companion's (-1 for none); when the
//     companion cannot be opened the pseudo file is closed again and both
//     are -1.  result = the error of the last step.  A path without its
//     zero inside the buffer, or of 256 characters or more, opens nothing
//     (-50).
// 346 the same path: creates a new structure file there only when no file
//     exists: its default resources, its companion resource file (created
//     and opened), and 'INQz' 1 of the open resource files copied into it.
//     number and subNumber = the two references, both -1 on failure; when a
//     step after the creation fails the new files are closed and deleted.
// 352 the check of the pseudo file `number` (its allocation): result 0 when
//     it is sound, the manager's error (-4 an unknown reference) or 1 when
//     it is not.  The current file is restored.
#pragma once

#include "kernel/system/plugin_param_block.h"

void ServeResourceNameList(PluginParamBlock* block);
void ServeOpenResourceFilePair(PluginParamBlock* block);
void ServeCreateStructurePair(PluginParamBlock* block);
void ServeCheckStructureFile(PluginParamBlock* block);
