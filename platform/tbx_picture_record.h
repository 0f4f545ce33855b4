// Recording into pictures, for the standard drawing procedures (not for
// callers: they use tbx_picture.h).
//
// Each Record call appends what one standard procedure draws on port to the
// picture the port records, after the opcodes that bring the stream's state
// (origin, clip, pen, patterns, colours, text settings) to the port's; it
// does nothing when the port records no picture.
#pragma once

#include <cstdint>

#include "platform/tbx_draw.h"
#include "platform/tbx_port_state.h"

namespace tbx {

// True when port records a picture: drawing on it then shows nothing.
bool PictureRecordingOn(const PortRecord& port);
// byteCount bytes of text at the pen, any length.
void RecordText(PortRecord& port, const char* text, int16_t byteCount, TbxPoint numer,
                TbxPoint denom);
void RecordLine(PortRecord& port, TbxPoint from, TbxPoint to);
// A rectangle or oval: shapeBase is the opcode of its frame verb.
void RecordRect(PortRecord& port, uint16_t shapeBase, int16_t verb, const TbxRect& rect);
void RecordRRect(PortRecord& port, int16_t verb, const TbxRect& rect, int16_t ovalWidth,
                 int16_t ovalHeight);
void RecordArc(PortRecord& port, int16_t verb, const TbxRect& rect, int16_t startAngle,
               int16_t arcAngle);
void RecordPoly(PortRecord& port, int16_t verb, const TbxPolygon& polygon);
void RecordRgn(PortRecord& port, int16_t verb, const TbxRegion& region);
// A valid source; maskRegion null or not empty.
void RecordBits(PortRecord& port, const TbxPixelSource& source, const TbxRect& srcRect,
                const TbxRect& dstRect, int16_t mode, const TbxRegion* maskRegion);
void RecordComment(PortRecord& port, int16_t kind, int16_t dataSize, const uint8_t* data);

}  // namespace tbx
