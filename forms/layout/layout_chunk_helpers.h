// Pieces shared by the object chunks' readers and writers.
#pragma once

#include "forms/layout/chunk_io.h"

class LayoutObject;

// The appearance index as a signed 32-bit number; a value outside -3..7
// reads as -1 (none).
void ReadAppearance(ChunkIn& in, LayoutObject* o);
void WriteAppearance(ChunkOut& out, const LayoutObject& o);
// Appearance index and border style, taken only together; false when the
// chunk ends before them.
bool ReadAppearancePair(ChunkIn& in, LayoutObject* o);
// The common tail: layer, row filter, hidden, auxiliary flag (each optional).
void ReadCommonTail(ChunkIn& in, LayoutObject* o);
void WriteCommonTail(ChunkOut& out, const LayoutObject& o);
// The object's name, at most 31 characters.
void WriteName(ChunkOut& out, const LayoutObject& o);
bool ReadName(ChunkIn& in, LayoutObject* o);
