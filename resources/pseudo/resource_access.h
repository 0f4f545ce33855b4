// Small settings kept as resources: read and write a resource by (type, id)
// as a block of 1, 2 or 4 bytes, a length-prefixed string or a block of any
// size.
//
// Where the resource lives: a negative id (bit 15 set) addresses the pseudo
// resource files (the chain from the current file down); any other id the
// program's own resource file, opened through the platform for each call.  The
// forms with a structure flag take the choice as an argument.  Values are
// taken as stored: the pseudo layer has already converted the data by type.
#pragma once

#include <cstdint>

#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

// Reference of the program's own resource file while open here, else -1.
extern int16_t AppResFileRef;
// The platform resource file current before it was opened, else -1.
extern int16_t AppResPreviousRef;
// Nesting count of ResOpenAppFile.
extern int32_t AppResOpenCount;

// Where the program's own resource file is (set at start-up).  Until it is
// set ResOpenAppFile fails.
void SetAppResourceFileSpec(const TbxFileSpec& fileSpec);

// Opens the program's own resource file (once for nested calls) with the
// platform permission and makes it current.  False when it cannot be opened
// (the count stays 0).
bool ResOpenAppFile(int8_t permission);
// Ends one ResOpenAppFile; the last one makes the earlier file current again
// and closes the program's file.  True.
bool ResCloseAppFile();

// Copies the first length bytes of the resource into buffer.  0; -1 no file
// (no current pseudo file, or the program's file cannot be opened); -2
// missing; -3 shorter than length (nothing copied).
int16_t ResReadInto(TbxResType type, int16_t id, void* buffer, int32_t length, bool structure);
// *out receives a new handle (the caller's) holding a copy of the whole data.
// 0, -1 no file, -2 missing or out null.
int16_t ResGetCopy(TbxResType type, int16_t id, TbxHandle* out, bool structure);
// Replaces the resource's data (adding it when missing) and updates the file
// that holds it.  0, -1 no file, or the resource or memory error.
int16_t ResWrite(TbxResType type, int16_t id, const void* data, int32_t length, bool structure);

// The stored 4-, 2- or 1-byte value, or deflt when it cannot be read.
int32_t ResGetLong(TbxResType type, int16_t id, int32_t deflt);
int16_t ResGetShort(TbxResType type, int16_t id, int16_t deflt);
uint8_t ResGetByte(TbxResType type, int16_t id, uint8_t deflt);
// As ResWrite.
int16_t ResPutLong(TbxResType type, int16_t id, int32_t value);
int16_t ResPutShort(TbxResType type, int16_t id, int16_t value);
int16_t ResPutByte(TbxResType type, int16_t id, uint8_t value);
// As ResReadInto; out (256 bytes) is empty on failure.
int16_t ResGetPString(TbxResType type, int16_t id, TbxPString out);
// As ResWrite: the length byte and the characters.
int16_t ResPutPString(TbxResType type, int16_t id, TbxConstPString value);
