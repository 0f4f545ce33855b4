#include "language/interpreter/decoded_line.h"

#include <cstring>
#include <new>

#include "language/tokens/code_line.h"
#include "platform/tbx_memory.h"

namespace {

bool IsKeyword(uint8_t code) {
  return (code >= TokWhile && code <= TokEndCase) || (code >= TokFor && code <= TokUntil);
}

bool IsVariableToken(uint8_t code) {
  return code == kTokProcessVariable || code == kTokLocalVariable ||
         code == kTokInterprocessVariable;
}

}  // namespace

bool DecodedLine::Decode(TbxHandle line) {
  ready_ = false;
  try {
    bytes_.clear();
    entries_.clear();
    reals_.clear();
    slots_.clear();
    const int32_t used = CodeLineTokenBytes(line);
    if (used > 0) {
      const auto* from = static_cast<const uint8_t*>(TbxHandleDeref(line)) + kCodeLineHeader;
      bytes_.assign(from, from + used);
    }
    entries_.resize(size_t(used));
    // Walk the tokens as the reader will, each start keeping where the next
    // one starts.
    int32_t position = 0;
    while (position < used) {
      int32_t next = position;
      const uint8_t* token = nullptr;
      TokenStreamNextIn(bytes_.data(), used, &token, &next);
      if (next <= position) break;  // nothing read: the reader would stay here
      Entry& e = entries_[size_t(position)];
      e.next = next;
      const bool inside = token >= bytes_.data() && token < bytes_.data() + used;
      e.plain = inside && !IsKeyword(token[0]);
      if (inside && IsVariableToken(token[0])) {
        e.slot = int32_t(slots_.size());
        slots_.emplace_back();
      } else if (inside) {
        // A token read where it lies.
      } else if (token[0] == kTokLiteral && token[2] == kLiteralReal) {
        // The reader widened it into a scratch record: keep a copy of our own.
        TokenRecord record;
        std::memcpy(record.bytes, token, 12);
        e.real = int32_t(reals_.size());
        reals_.push_back(record);
      } else {
        e.endOfLine = true;  // a damaged token ends the line
      }
      position = next;
    }
  } catch (const std::bad_alloc&) {
    bytes_.clear();
    entries_.clear();
    reals_.clear();
    slots_.clear();
    return false;
  }
  ready_ = true;
  return true;
}

const uint8_t* DecodedLine::NextSlow(int32_t* position) const {
  const int32_t at = *position;
  const Entry& e = entries_[size_t(at)];
  if (e.next < 0) {
    const uint8_t* token = nullptr;
    TokenStreamNextIn(bytes_.data(), int32_t(bytes_.size()), &token, position);
    return token;
  }
  *position = e.next;
  if (e.endOfLine) return kEndOfLine;
  if (e.real >= 0) return reals_[size_t(e.real)].bytes;
  return bytes_.data() + at;
}
