// Picture files: 512 bytes of header (written as zeros, skipped when read),
// then the picture, big-endian as this platform's pictures are in memory.
// Type 'PICT', creator 'Qz06' when written.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_files.h"

constexpr int32_t kCtPictureFileHeader = 512;

// The picture of the file into *out (none for a file of 512 bytes or
// less).  17 for picture data shorter than its 10-byte header or whose size
// field passes what was read.
int16_t CtReadPictureFile(const TbxFileSpec& file, TbxHandle* out);
// The picture of the list's objects written to the file, beside it first
// and renamed over it when complete.
int16_t CtWritePictureFile(CtArea* area, const TbxFileSpec& file, TbxHandle list);
