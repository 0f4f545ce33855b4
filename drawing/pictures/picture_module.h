// The picture module: the module state, pictures found by reference, their
// trailer and header, and disposal.
//
// There is no picture codec on this system: QuickTimeAvailable stays 0 (and
// the system object's GetQuickTimeState answers 0), so pictures are drawn by
// the platform alone.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// Set when the picture-compression service was found at start (never here).
extern uint8_t QuickTimeAvailable;

// Starts and stops the module (what the framework start and stop run).
void PictureModuleStart();
void PictureModuleStop();
bool PictureModuleStarted();

// A picture by reference: with 0x8000 set the reference is taken directly as
// the id of a 'PICT' of the resource chain; any other is a picture of the
// structure's library (picture_library.h), its pseudo 'PICT' of that id;
// null when the library does not name it.  The handle is the resource's.
TbxHandle FindPictResource(int16_t flags, int16_t reference);

// The 6-byte trailer at the end of a picture's data: an offset point (v, h),
// then the drawing mode word, big-endian.  A trailer whose mode word's first
// byte is not 0 was written in the other byte order and is swapped in place
// first.
// False (outputs untouched) for a picture shorter than a header and trailer.
bool ReadPictureTrailer(TbxHandle picture, int16_t* mode, TbxPoint* offset);

// 1 when the handle holds a picture header (a size word and a frame whose
// bottom and right are not above and left of its top and left), else 0.
int16_t PictHandleGetInfo(TbxHandle picture);

// Whether the picture plays to its end: every opcode read within its handle
// (played once into a one-pixel world, nothing shown).
bool PictureReadable(TbxHandle picture);

// Disposes of a picture; nothing for null.
void PictureDispose(TbxHandle picture);

// The memory-shortage routine's call: bytes released from the application's
// picture cache, which this program does not keep (0).
int32_t GetPictArrayItem(int32_t bytesWanted);
