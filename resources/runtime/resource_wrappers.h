// Wrappers over the platform's and the pseudo resource files' calls that keep
// the result code in LastOSError, like the handle wrappers.
#pragma once

#include <cstdint>

#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

// TbxResourceGet; its resource error goes into LastOSError.
TbxHandle ResGetChecked(TbxResType type, int16_t id);
// The picture-list resource of that id through the platform's resource
// chain: 'Qzpx' when lower is set, else 'QzPX'.  Null when missing (the
// resource error in LastOSError).
TbxHandle ResGetQzPX(bool lower, int16_t id);
// PseudoWriteResource; its code goes into LastOSError.  When that is 0 and
// update is set, the structure file is updated too and that code is kept.
OSErr PseudoWriteResourceChecked(TbxHandle h, bool update);
// Writes the open structure's changes: with the structure file current, adds
// 'PRQz' 1 (one byte) when it is missing, writes the table list ('PRQz' 0)
// back and, when that succeeded, updates the file; the current file is
// restored.  The code (also in LastOSError); kPseudoErrNoFile without a
// structure.
OSErr StructureSaveChanges();
// PseudoUniqueID of the current pseudo resource file.
int16_t PseudoUniqueIDForward(TbxResType type);
// Opens a platform resource file; when that fails, retries once with the
// name's extension (at most 3 characters after a '.' among its last four)
// replaced by "RSR", or ".RSR" appended when there is none, as long as the name
// has at most 251 characters (a longer one is retried unchanged).  The
// reference, or -1.
int16_t OpenResFileTryExtension(const TbxFileSpec& fileSpec, int8_t permission);
// Creates a file, or a platform resource file; returns the code (also in
// LastOSError).
OSErr FileCreate(const TbxFileSpec& fileSpec, OSType creator, OSType type, int16_t script);
OSErr ResFileCreate(const TbxFileSpec& fileSpec, OSType creator, OSType type, int16_t script);
// Flushes the volume's buffers; returns the code.
OSErr FlushVolume(TbxConstPString name, int16_t volume);
