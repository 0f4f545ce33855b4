// Picture values of the language and picture documents.
//
// A picture value is a handle: the picture data (a 10-byte head of five
// 16-bit host-order values: size, then the frame's top, left, bottom, right)
// followed by a 6-byte trailer of three 16-bit values stored most significant
// byte first.  Pictures made here get a zero trailer.
//
// A picture document is a 512-byte header (zeros) and the picture data
// without the trailer, its five head words stored most significant byte
// first.  Reading turns them to host order, so that a picture written and
// read back is the same value.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

constexpr int32_t kPictureTrailerBytes = 6;
constexpr int32_t kPictureHeadBytes = 10;
constexpr int32_t kPictureDocumentHeaderBytes = 512;

// 356's size (trailer included, 0 for null) and 457's frame width and height
// (0 unless the value holds a head in front of its trailer) and the three
// trailer values (0 unless it holds a trailer).
int32_t PictureValueSize(TbxHandle picture);
void PictureValueInfo(TbxHandle picture, int32_t* width, int32_t* height, int16_t trailer[3]);

// A new handle of the bytes followed by a zero trailer; null and the memory
// error in *err on failure.
TbxHandle PictureValueFromData(const void* bytes, int32_t count, int16_t* err);

// Reads the picture of the open document ref into a new value (*picture,
// owned by the caller).  0, kEofErr for a document shorter than its header,
// or the file or memory error (nothing allocated is left).
int16_t ReadPictureDocument(int16_t ref, TbxHandle* picture);
// Writes the value (its data without the trailer) as the open document's
// picture; the value is never changed, whatever the outcome.  0 or the file
// error.
int16_t WritePictureDocument(int16_t ref, TbxHandle picture);

// The letters of the four-character code lowered when that names one of the
// six known codecs ('rpza', 'jpeg', 'rle ', 'raw ', 'smc ', 'cvid'); any
// other code unchanged.
uint32_t NormalizeCodecCode(uint32_t code);
