// The file-type questions of paths, files and folder iteration, answered by the
// system object's table of file types (gSystem, kernel/system/vsystem.h), which
// the framework start loads from the 'FMAP' resources of the program's
// resource file.  Without a system object no type is registered: files then
// keep the extensions of their paths.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

class VString;

constexpr OSType kAnyFileType = 0x3F3F3F3F;  // '????': any type

namespace vfile_types {

// The extension code registered for a type (first character in the high
// byte, unused characters zero); 0 for none, and for '????', which stands for
// any type rather than for an extension.
uint32_t ExtensionForType(OSType type);
// The filter code of the type's row; '????' unchanged; 0 when unknown.
OSType TypeFlags(OSType type);
// The type registered for the extension code of a name; 0 when none.
OSType TypeForName(const VString& name);
// Normalises an extension code in place (the table's own rule).
void NormalizeExtension(uint32_t* code);

}  // namespace vfile_types
