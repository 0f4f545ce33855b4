// IFF chunk streams: nested chunks grouped by 'FORM', 'LIST' and 'CAT ', read
// and written over a memory handle, in either byte order.
//
// Stored layout (offsets in bytes, values in the writer's byte order):
//
//   chunk  +0  4  identifier (four characters as a 32-bit value, must be > 0)
//          +4  4  data size, signed, not counting the header or the pad byte
//          +8  n  data; one zero pad byte follows when n is odd, so every
//                 chunk starts at an even offset
//   group  +8  4  group type (first 4 data bytes of 'FORM', 'LIST', 'CAT ' and
//                 'PROP'), followed by the child chunks
//
// A stream is one top-level group.  This system writes least significant byte
// first ('FORM' appears as the bytes M R O F); a stream whose first identifier
// reads with its bytes reversed is of the other order, and the reader swaps
// identifiers, sizes and group types, and 16/32-bit data read through the swap
// calls.  A length-prefixed string in a chunk is padded to an even total.
//
// Every size read from a stream is checked against the level that holds it:
// a chunk never reaches past its group, a group never past the stream.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// Result codes (0 is success).
enum : int16_t {
  kIFFEnd = -1,        // no more chunks at this level (not an error for walkers)
  kIFFStreamErr = -3,  // stream input/output failure
  kIFFNotIFF = -4,     // shorter than 8 bytes, or the top level is no group
  kIFFOrderErr = -6,   // call out of order, or sizes that do not add up
  kIFFPastChunk = -8,  // read past the current chunk
  kIFFMalformed = -9,  // sizes beyond the parent, odd limits, misplaced 'PROP'...
};

constexpr int32_t kIFFUnknownSize = int32_t(0x80000001u);  // size or limit not known yet
constexpr uint32_t kIFFStreamTag = 0x42505452;             // an IFFStream while alive
constexpr int32_t kIFFMaxStreamBytes = 2147479647;         // end of a memory stream

constexpr int32_t kIFFForm = int32_t(TbxFourCC("FORM"));
constexpr int32_t kIFFList = int32_t(TbxFourCC("LIST"));
constexpr int32_t kIFFCat = int32_t(TbxFourCC("CAT "));
constexpr int32_t kIFFProp = int32_t(TbxFourCC("PROP"));

// Modes of IFFStreamSeek.
enum : int16_t { kIFFSeekStart = 1, kIFFSeekEnd = 2, kIFFSeekCurrent = 3 };

// The source or destination of a chunk stream.  Positions, end and capacity
// count from `start` in the handle.
struct IFFStream {
  int16_t fileRef;   // 0: a memory stream (the only kind made here)
  TbxHandle handle;  // the data; owned by the caller
  int32_t start;     // offset of the stream in the handle
  int32_t position;
  int32_t end;       // end of the data
  int32_t capacity;  // bytes the handle holds beyond start
  uint32_t tag;      // kIFFStreamTag while alive
};

struct IFFContext;
// A group handler: given the context whose current chunk is the group just
// read; returns 0 to go on, or a negative code that ends the walk.
using IFFHandler = int32_t (*)(IFFContext* context);
// Handlers for reading, in this order.  A null entry accepts the group unread.
struct IFFHandlers {
  IFFHandler list;
  IFFHandler prop;
  IFFHandler form;
  IFFHandler cat;
};

// One nesting level, owned by the caller (usually on its stack).  Positions
// are relative to the stream's start.
struct IFFContext {
  IFFContext* parent;  // null at the top level
  const IFFHandlers* handlers;
  IFFStream* stream;
  int32_t position;
  int32_t limit;      // end of this level, or kIFFUnknownSize (writing)
  int32_t id;         // current chunk; 0 none open; reading: also the
                      // last status (kIFFEnd, kIFFMalformed, ...)
  int32_t size;       // current chunk's size, or kIFFUnknownSize
  int32_t groupType;  // of the current group chunk, else 0
  int32_t done;       // bytes read or written in the current chunk
  bool swap;          // the stream is in the other byte order
};

// The first platform or memory error of any stream operation since the last
// IFFNewHandleStream; later errors do not replace it.
extern int16_t IFFFirstError;

// --- Stream level -----------------------------------------------------------

// A new memory stream over `handle` from `offset`: position 0, end and
// capacity = handle size - offset.  Clears IFFFirstError.  The caller owns the
// stream (IFFDisposeStream) and keeps owning the handle.  Null when the handle
// is dead, the offset lies outside it, or memory is short.
IFFStream* IFFNewHandleStream(TbxHandle handle, int32_t offset);
// Sets the handle's size to start + end when it differs (drops the spare
// capacity of writing) and frees the stream.  Returns 0 or the memory code
// (the stream is freed in either case).  Null or a dead stream gives -50.
int16_t IFFDisposeStream(IFFStream* stream);
// Copies min(count, end - position) bytes and advances; returns the number
// copied (0 for count <= 0), or -50 for a dead stream.
int32_t IFFStreamRead(IFFStream* stream, void* buffer, int32_t count);
// Writes count bytes at the position, growing the handle to start + position +
// count + 4000 when the capacity is passed; the end grows to the new position.
// Returns 0, the memory code (nothing written), or -108 when the stream would
// end beyond kIFFMaxStreamBytes.
int16_t IFFStreamWrite(IFFStream* stream, const void* buffer, int32_t count);
// Moves the position (kIFFSeek* modes).  Past the end: the position becomes the
// end and -39; before the start: 0 and -40; a bad mode -50 (unmoved).
int16_t IFFStreamSeek(IFFStream* stream, int32_t offset, int16_t mode);

// --- Writing ----------------------------------------------------------------

// A top-level context at position 0 with `limit` (a size or kIFFUnknownSize).
// -6 for an odd known limit, -3 when the stream cannot be positioned.
int16_t IFFOpenWrite(IFFStream* stream, IFFContext* context, int32_t limit);
// Writes a chunk header; size may be kIFFUnknownSize (patched at the pop).  -6
// when a chunk is open, the identifier is not above 0, the size is negative, it
// would not fit the limit, or at the top level the chunk is no group or not at
// position 0; -3 when the header cannot be written (counts unchanged).
int16_t IFFPushChunk(IFFContext* context, int32_t id, int32_t size);
// Appends to the open chunk: -6 with no chunk open, a negative length, or
// passing the limit or the declared size; -3 on a write failure (unchanged).
int16_t IFFWriteBytes(IFFContext* context, const void* buffer, int32_t length);
// Closes the open chunk: patches an unknown size, -6 when a declared size was
// not met; writes the pad byte of an odd size.  -3 on a stream failure.
int16_t IFFPopChunk(IFFContext* context);
// Push, write, pop; -6 for an unknown size.
int16_t IFFWriteChunk(IFFContext* context, int32_t id, int32_t size, const void* data);
// Pushes a group chunk, writes its group type, and sets up *child for its
// children.
int16_t IFFPushGroup(IFFContext* context, int32_t id, int32_t size, int32_t groupType,
                     IFFContext* child);
// Sets up *child for the children of the parent's open chunk.
int16_t IFFEnterGroupWrite(IFFContext* parent, IFFContext* child);
// -6 while the child has an open chunk; else adds what the child wrote to the
// parent's counts and pops the parent's chunk.
int16_t IFFPopGroup(IFFContext* child);

// --- Reading ----------------------------------------------------------------

// A top-level context over the stream's data (limit = its end); -4 when it
// holds fewer than 8 bytes, -3 when it cannot be positioned.
int16_t IFFOpenRead(IFFStream* stream, IFFContext* context, const IFFHandlers* handlers);
// Skips the rest of the current chunk and reads the next header (and, for a
// group, its group type).  Returns the identifier (> 0), kIFFEnd at the end of
// this level, -4 for a top-level chunk that is no group, -9 for a short or
// malformed header or a size beyond this level (the size is then cut to what
// remains), -3 on a stream error.  The status is also left in context->id.
int32_t IFFNextChunk(IFFContext* context);
// Reads length bytes of the current chunk: -6 for a negative length, -8 when
// fewer remain in the chunk, -3 on a stream error, -9 when the data ran short.
int16_t IFFReadChunkBytes(IFFContext* context, void* buffer, int32_t length);
// The same, then turns the bytes around as 16-bit or 32-bit values when the
// stream is in the other byte order (length is in bytes).
int16_t IFFReadChunkSwap16(IFFContext* context, void* buffer, int32_t length);
int16_t IFFReadChunkSwap32(IFFContext* context, void* buffer, int32_t length);
// Reads a length-prefixed string (length byte, characters, pad byte after an
// even length) into out (256 bytes).  -8 when the chunk is exhausted; on
// failure out is an empty string.
int16_t IFFReadPString(IFFContext* context, TbxPString out);
// Skips count bytes of the current chunk (nothing for count <= 0; at most what
// remains of the chunk).
int16_t IFFSkipBytes(IFFContext* context, int32_t count);
// Sets up *child over the data left in the parent's current chunk; -9 when that
// reaches past the parent's limit or ends at an odd position.
int16_t IFFEnterGroup(IFFContext* parent, IFFContext* child);
// Moves the parent past what the child consumed.
int16_t IFFLeaveGroup(IFFContext* child);
// Reads the top-level group and hands it to its handler; the handler's result
// when it is 0 or negative, else -4; the first chunk's status when it fails.
int32_t IFFParse(IFFStream* stream, const IFFHandlers* handlers);
// Walks the children of the context's current 'CAT ' or 'LIST' chunk, handing
// each group to its handler; a 'LIST' passes listHandlers (null: inherited) to
// its children and allows 'PROP' chunks until the first other chunk.  0 when
// the children ended normally, -9 for a chunk that is no group or a misplaced
// 'PROP', else the failing status or handler result.
int32_t IFFReadGroupContents(IFFContext* context, const IFFHandlers* listHandlers);
// IFFNextChunk; a 'CAT ', 'FORM' or 'LIST' goes to the context's handler and
// its result is returned; 'PROP' gives -9; any other identifier is returned.
int32_t IFFNextGroupChunk(IFFContext* context);
