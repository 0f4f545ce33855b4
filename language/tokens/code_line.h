// Lines of tokenized code (CodeLine) and the routines that read and append
// their tokens.
//
// A CodeLine is a handle (native order in memory):
//   off size field
//   0   2    next line (linked layout; 1-based, 0 the end).  While a tokenizer
//            appends with TokenStreamAppendGrowing it holds the handle's capacity
//   2   2    used length: bytes of tokens from 16; -1 a compiled line (no tokens)
//   4   2    next line when true (linked layout)
//   6   1    test flag (linked layout)
//   7   1    reserved
//   8   8    box rectangle (top, left, bottom, right); a fresh line 50,50,250,350
//   16  ...  the tokens (token_format.h)
// A line is at least used length + 20 bytes long; the readers bound every
// token by the used length and the used length by the handle's size.
//
// Not thread-safe; nothing here yields.
#pragma once

#include <cstdint>

#include "language/tokens/token_format.h"
#include "platform/tbx_types.h"

enum : int32_t {
  kCodeLineHeader = 16,
  kCodeLineSlack = 4,  // bytes kept beyond the tokens (used length + 20)
  kCodeLineGrowth = 1024,
};

// The last memory error of the code routines: 0, a platform memory code, or
// -1 for a damaged method resource.  Set by the appenders and the unpacker.
int16_t CodeMemoryError();
void SetCodeMemoryError(int16_t err);

// A fresh 20-byte line (header zero but the rectangle); null when memory is
// short.  The caller owns it.
TbxHandle NewCodeLine();
// The used length of a line as stored (no bound applied); 0 for no handle.
int16_t CodeLineUsedLength(TbxHandle line);
// The used length bounded by the handle: 0 for a compiled line and for one
// whose used length runs past its handle.
int32_t CodeLineTokenBytes(TbxHandle line);

// Copies the token at *position (from the first token) into the record and
// advances *position by its size.  At or beyond the used length the record's
// code is 8 and *position stays; codes 10 and above 36 give 8 and advance by
// 2; a token whose head or body runs past the used length, or a damaged size,
// gives 8 and moves *position to the used length.
void TokenStreamRead(TbxHandle line, TokenRecord* record, int32_t* position);
// The interpreter's reader: the line is locked by the caller.  *out points at
// the token inside the line, or for a real literal at a scratch record
// (valid until 16 more real literals are read), or at a shared end-of-line
// token (never written through).  Positions as TokenStreamRead.
void TokenStreamNext(TbxHandle line, const uint8_t** out, int32_t* position);
// TokenStreamNext over the token bytes of a locked line (CodeLineTokens):
// the interpreter reads every token of a line through the bytes it took once.
void TokenStreamNextIn(const uint8_t* tokens, int32_t used, const uint8_t** out, int32_t* position);
// The token bytes of a line and their count (CodeLineTokenBytes); null for
// none.  Valid while the line is locked and unchanged.
const uint8_t* CodeLineTokens(TbxHandle line, int32_t* used);
// TokenStreamRead for the older layout (format 0x0500): a field reference
// keeps at most 5 steps (the count cut in the record, the size from the cut
// count); codes 9, 26 and 35 take 8 bytes when byte 2 is below 6, else 14;
// codes 11 and 22 take 18; code 36 is end of line; no cut to 88 bytes.  A
// name longer than its fixed-size token holds is cut to what it holds.
void TokenStreamReadOld(TbxHandle line, OldTokenRecord* record, int32_t* position);

// Appends the record's token: the handle is sized to used length + size + 20
// first; on a memory error (CodeMemoryError) the line's tokens are as before.
// A real literal is stored narrowed to its 10-byte big-endian form.
void TokenStreamAppend(TbxHandle line, const TokenRecord& record);
void TokenStreamAppend(TbxHandle line, const OldTokenRecord& record);
// The same while the first header word holds the handle's capacity: it grows
// by 1024 when the token would not fit with 20 bytes to spare; on a memory
// error the capacity is put back and the token dropped.
void TokenStreamAppendGrowing(TbxHandle line, const TokenRecord& record);

// Prepares a line for TokenStreamAppendGrowing: sizes it to 1024 bytes (24
// when that fails), zeroes its used length and keeps its capacity in the
// first header word, whose old value is returned.
int16_t CodeLineBeginGrowing(TbxHandle line);
// Ends it: the first header word put back, the handle cut to used length + 20.
void CodeLineEndGrowing(TbxHandle line, int16_t firstWord);
