// Pictures: recorded drawing as big-endian version-2 'PICT' opcode streams
// (doc/formats/picture.md).
//
// A picture is a handle holding the stream: its size word, its frame and
// the opcodes.  Recording catches what the standard drawing procedures
// (tbx_procs.h) draw on the port it was opened on; playing calls the current
// port's procedures once per drawing opcode, mapped from the frame onto the
// rectangle it is drawn into.  Pictures from outside (resources, files, the
// clipboard) play too, version 1 and version 2; the bytes are read with
// every length, count and bound checked, and a damaged picture stops with an
// error, never reading past its handle.  Compressed-image opcodes have no
// codec here: their data is read away and nothing is drawn for them, unless
// the program hands the layer a routine for them (TbxSetCompressedPictureProc).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/tbx_types.h"

// Starts recording the current port's drawing into a new picture of frame
// (local coordinates); nothing is drawn on the port until it is closed.
// Null without a current port, when that port already records, or when
// memory is short (TbxMemoryError).
TbxHandle TbxPictureOpen(const TbxRect& frame);
// Ends the current port's recording: the picture's handle then holds the
// whole stream.  When memory ran short the handle is left empty (0 bytes)
// and TbxMemoryError says so.  Nothing without a recording.
void TbxPictureClose();
// True when the current port records a picture.
bool TbxPictureRecording();
// A picture comment of kind with dataSize bytes of data (a null handle or 0
// for none), through the current port's comment procedure.
void TbxPictureComment(int16_t kind, int16_t dataSize, TbxHandle data);
// Plays picture into dstRect of the current port, its frame scaled onto it.
// The port's pen, patterns, colours, text settings and clip are as they
// were afterwards.  kNoErr; kParamErr for a damaged picture (what was drawn
// before the damage stays), no current port or an invalid handle.
OSErr TbxPictureDraw(TbxHandle picture, const TbxRect& dstRect);
// The frame of a picture; false when the handle holds no picture header.
bool TbxPictureGetFrame(TbxHandle picture, TbxRect* frame);
void TbxPictureDispose(TbxHandle picture);

// What the layer calls for a compressed-image opcode (0x8200 or 0x8201):
// read gives the opcode's bytes in order, from its 32-bit data length on,
// n at a time into buffer (false, with nothing read, past the opcode's
// end); pictureRect is the picture's frame, dstRect where it is drawn.
// Whatever of the opcode the routine leaves unread is read away after it.
using TbxPictureReadProc = std::function<bool(void* buffer, size_t n)>;
using TbxCompressedPictureProc = void (*)(const TbxPictureReadProc& read,
                                          const TbxRect& pictureRect, const TbxRect& dstRect,
                                          uint16_t opcode);
// Sets the routine; null: the data is read away and nothing drawn.
void TbxSetCompressedPictureProc(TbxCompressedPictureProc proc);

// True when playing the picture draws something: text, a line with a pen
// that shows, a shape or a pixel copy.  Comments, state and lines drawn with
// an empty pen draw nothing.  False for an invalid handle or no header.
// Plays the picture on a scratch port of its own; the current port stays.
bool TbxPictureHasDrawing(TbxHandle picture);
