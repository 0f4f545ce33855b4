// A line of tokens decoded once, for the method loop, which runs the same
// lines again and again: the loop keeps one per line for as long as the
// method runs, and a new run decodes afresh, so a method whose code changed
// between two runs is never read from an old decoding.
//
// What it keeps:
//   - a copy of the line's token bytes, so no token moves or changes under
//     the reader while the line runs (whatever a command does to the handle);
//   - for each token start, the start of the token after it, so a read or a
//     look-ahead is one table step instead of a decoding of the token's head;
//   - each real literal widened once to its native double;
//   - one variable slot per variable token (variables_table.h), in which the
//     interpreter keeps the record the token's name resolved to.
// Reading gives exactly what TokenStreamNextIn gives from the same bytes,
// damaged tokens included; a position the decoding did not reach is decoded
// where it is asked for.
//
// Not thread-safe; nothing here yields.
#pragma once

#include <cstdint>
#include <vector>

#include "language/tokens/token_format.h"
#include "language/variables/variables_table.h"
#include "platform/tbx_types.h"

class DecodedLine {
 public:
  // Decodes the line's tokens (any earlier decoding forgotten).  False when
  // memory is short: then nothing is kept and the caller reads the line
  // through its handle.
  bool Decode(TbxHandle line);
  bool ready() const { return ready_; }

  // The token at *position (control keywords included) and, in *position,
  // the start of the next; the end-of-line token at or past the end, with
  // *position unchanged, as TokenStreamNextIn.  Inline: every read and
  // look-ahead of the interpreter comes here.
  const uint8_t* Next(int32_t* position) const {
    const int32_t at = *position;
    if (at < 0 || size_t(at) >= entries_.size()) return kEndOfLine;
    const Entry& e = entries_[size_t(at)];
    if (e.next < 0 || e.real >= 0 || e.endOfLine) return NextSlow(position);
    *position = e.next;
    return bytes_.data() + at;
  }
  // The token at position when it is read where it lies and is no control
  // keyword (the reader's common case), with the start of the next in *next;
  // at or past the end, the end-of-line token with *next the same position,
  // as Next gives it; null for anything else, which Next answers.
  const uint8_t* Plain(int32_t position, int32_t* next) const {
    if (position < 0) return nullptr;
    if (size_t(position) >= entries_.size()) {
      *next = position;
      return kEndOfLine;
    }
    const Entry& e = entries_[size_t(position)];
    if (!e.plain) return nullptr;
    *next = e.next;
    return bytes_.data() + position;
  }
  // The slot of the variable token that starts at position; null for any
  // other position.
  VariableSlot* SlotAt(int32_t position) {
    if (position < 0 || size_t(position) >= entries_.size()) return nullptr;
    const int32_t slot = entries_[size_t(position)].slot;
    return slot < 0 ? nullptr : &slots_[size_t(slot)];
  }

 private:
  struct Entry {
    int32_t next = -1;       // -1: no token was decoded here
    int32_t real = -1;       // index in reals_, or -1
    int32_t slot = -1;       // index in slots_, or -1
    bool endOfLine = false;  // a damaged token: read as the end of the line
    bool plain = false;      // decoded, read where it lies, no control keyword
  };
  static constexpr uint8_t kEndOfLine[2] = {kTokEndOfLine, 0};
  // Next for a real literal, a damaged token or a position not decoded.
  const uint8_t* NextSlow(int32_t* position) const;

  bool ready_ = false;
  std::vector<uint8_t> bytes_;
  std::vector<Entry> entries_;  // one per byte of the tokens
  std::vector<TokenRecord> reals_;
  std::vector<VariableSlot> slots_;
};
