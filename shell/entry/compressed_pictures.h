// Compressed images inside pictures: the program has no codec for them, so
// the routine it hands the layer reads each image's data away and draws
// nothing (the rest of the picture plays on).
#pragma once

#include <cstdint>

#include "platform/tbx_picture.h"

// Reads the opcode's 32-bit big-endian data length, then the data in pieces
// of 128 bytes and a last piece.
void DrawCompressedPictureOpcode(const TbxPictureReadProc& read, const TbxRect& pictureRect,
                                 const TbxRect& dstRect, uint16_t opcode);
// Sets it as the layer's routine; RemoveCompressedPictureProc clears it.
void InstallCompressedPictureProc();
void RemoveCompressedPictureProc();
