// The memory and compression services of the host entry, for plug-ins.
//
// 434, the platform's handle operations on the handle at pointer, by paramA:
//   1 pointer = a new handle of paramB bytes (result = the memory error)
//   2 dispose          3 set its size to paramB (result = the memory error)
//   4 paramB = size    5 lock, paramC = the id of its data (a host buffer of
//                        the handle's size, ended when it is unlocked, resized
//                        or disposed here; 0 for no handle)
//   6 unlock           7 paramB = the state byte
//   8 the state byte = paramB's low byte
// With pointer 0, 2 to 8 do nothing and leave the answers as they were (5
// answers 0); a pointer that names no live handle answers -1 and changes
// nothing.  Another operation does nothing.
//
// 441 runs a codec of the compressed BLOBs over host buffers: paramA the
// source, paramB the destination (ids of kBuffer objects), pointer 1 the
// second method (else the first), flagA 1 compresses paramC bytes with the
// option paramD, 0 expands paramD stored bytes into paramC bytes.  longOut =
// the bytes written or the codec's error, 0 when memory ran out.  Each buffer
// must hold what is read from or may be written to it (a compression may
// write 2n + 64 bytes with the first method and n + 34 with the second), and
// the two may not overlap: else -50, and nothing is run.  An id that names no buffer answers -1,
// and so does a read-only destination (the source may be read-only).
#pragma once

#include <cstdint>

// Ends the ids of the handle data 434 lent whose handle was disposed,
// unlocked, moved or resized by other means since.  The services that take
// a host buffer (434, 441, 606) call it before they resolve an id, on the
// program's thread.  Nothing to do costs one test.
void ForgetMovedHandleData();
// Ends the ids of the handle data 434 lent (tests, and the entry's removal).
void ReleaseLentHandleData();
