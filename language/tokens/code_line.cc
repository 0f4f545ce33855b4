#include "language/tokens/code_line.h"

#include <algorithm>
#include <cstring>

#include "platform/handle_state_saver.h"
#include "platform/tbx_extended.h"
#include "platform/tbx_memory.h"

namespace {

int16_t gCodeMemoryError = 0;

// Interpreters read real literals widened into one of these, in turn.
struct RealScratchTokens {
  TokenRecord records[16];
  int16_t counter = 0;
};
RealScratchTokens gRealScratch;
const uint8_t kEndOfLineToken[2] = {kTokEndOfLine, 0};

uint8_t* Data(TbxHandle h) { return static_cast<uint8_t*>(TbxHandleDeref(h)); }

int16_t Get16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
void Put16(uint8_t* p, int16_t v) { std::memcpy(p, &v, 2); }

bool IsReal(const uint8_t* token) { return token[0] == kTokLiteral && token[2] == kLiteralReal; }

// The size of the token at position of a line's tokens (used bytes in all),
// 0 when its head or body runs past them or it is damaged; *code gets its
// code (8 for a damaged one).
int32_t SizeAt(const uint8_t* tokens, int32_t used, int32_t position, uint8_t* code) {
  const uint8_t c = tokens[position];
  *code = c;
  if (c == kTokInvalid || c >= kTokenCodeCount) return 0;
  const int32_t head = TokenHeadBytes(c);
  if (head > used - position) return 0;
  const int32_t size = TokenSizeFromHead(tokens + position);
  if (size == 0 || size > used - position) return 0;
  return size;
}

// Where a damaged token leaves the reader: codes 10 and above 36 step over
// their head, anything else ends the line.
int32_t AfterDamage(uint8_t code, int32_t position, int32_t used) {
  return (code == kTokInvalid || code >= kTokenCodeCount) ? position + 2 : used;
}

}  // namespace

int16_t CodeMemoryError() { return gCodeMemoryError; }
void SetCodeMemoryError(int16_t err) { gCodeMemoryError = err; }

TbxHandle NewCodeLine() {
  TbxHandle line = TbxHandleNew(kCodeLineHeader + kCodeLineSlack);
  if (!line) return line;
  uint8_t* p = Data(line);
  const int16_t rect[4] = {50, 50, 250, 350};
  std::memcpy(p + 8, rect, 8);
  return line;
}

int16_t CodeLineUsedLength(TbxHandle line) {
  if (!line || TbxHandleGetSize(line) < kCodeLineHeader) return 0;
  return Get16(Data(line) + 2);
}

int32_t CodeLineTokenBytes(TbxHandle line) {
  if (!line) return 0;
  const int32_t size = TbxHandleGetSize(line);
  if (size < kCodeLineHeader) return 0;
  const int32_t used = Get16(Data(line) + 2);
  if (used < 0 || used > size - kCodeLineHeader) return 0;
  return used;
}

void TokenStreamRead(TbxHandle line, TokenRecord* record, int32_t* position) {
  const int32_t used = CodeLineTokenBytes(line);
  if (*position < 0 || *position >= used) {
    record->bytes[0] = kTokEndOfLine;
    record->bytes[1] = 0;
    return;
  }
  HandleStateSaver lock(line);
  const uint8_t* tokens = Data(line) + kCodeLineHeader;
  uint8_t code;
  const int32_t size = SizeAt(tokens, used, *position, &code);
  if (size == 0) {
    record->bytes[0] = kTokEndOfLine;
    record->bytes[1] = 0;
    *position = AfterDamage(code, *position, used);
    return;
  }
  const uint8_t* token = tokens + *position;
  std::memcpy(record->bytes, token, std::min<int32_t>(size, kTokenRecordSize));
  if (IsReal(token)) {
    double value;
    TbxExtended80ToDouble(token + 4, &value);
    record->SetReal(value);
  }
  *position += size;
}

const uint8_t* CodeLineTokens(TbxHandle line, int32_t* used) {
  *used = CodeLineTokenBytes(line);
  return *used > 0 ? Data(line) + kCodeLineHeader : nullptr;
}

void TokenStreamNext(TbxHandle line, const uint8_t** out, int32_t* position) {
  const int32_t used = CodeLineTokenBytes(line);
  TokenStreamNextIn(used > 0 ? Data(line) + kCodeLineHeader : nullptr, used, out, position);
}

void TokenStreamNextIn(const uint8_t* tokens, int32_t used, const uint8_t** out,
                       int32_t* position) {
  if (tokens == nullptr || *position < 0 || *position >= used) {
    *out = kEndOfLineToken;
    return;
  }
  uint8_t code;
  const int32_t size = SizeAt(tokens, used, *position, &code);
  if (size == 0) {
    *out = kEndOfLineToken;
    *position = AfterDamage(code, *position, used);
    return;
  }
  const uint8_t* token = tokens + *position;
  *position += size;
  if (!IsReal(token)) {
    *out = token;
    return;
  }
  gRealScratch.counter = int16_t((gRealScratch.counter + 1) % 16);
  TokenRecord& r = gRealScratch.records[gRealScratch.counter];
  std::memcpy(r.bytes, token, 4);
  double value;
  TbxExtended80ToDouble(token + 4, &value);
  r.SetReal(value);
  *out = r.bytes;
}

namespace {

// The size of an old-layout token at position, with the cut field path;
// 0 for end of line.
int32_t OldSizeAt(const uint8_t* tokens, int32_t used, int32_t position, uint8_t* code) {
  const uint8_t c = tokens[position];
  *code = c;
  if (c == kTokInvalid || c >= kTokNamedConstant) return 0;
  int32_t size = 0;
  const int32_t left = used - position;
  switch (c) {
    case kTokProcessVariable:
    case kTokLocalVariable:
    case kTokInterprocessVariable:
      if (left < 4) return 0;
      size = tokens[position + 2] < 6 ? 8 : 14;
      break;
    case kTokMethodCall:
    case kTokPluginCommand: size = 18; break;
    case kTokField: {
      if (left < 8) return 0;
      const int16_t steps = std::min<int16_t>(Get16(tokens + position + 6), kFieldPathMax);
      if (steps < 0) return 0;
      size = 8 + 2 * steps;
      break;
    }
    default:
      if (TokenHeadBytes(c) > left) return 0;
      size = TokenSizeFromHead(tokens + position);
      break;
  }
  return (size == 0 || size > left) ? 0 : size;
}

}  // namespace

void TokenStreamReadOld(TbxHandle line, OldTokenRecord* record, int32_t* position) {
  std::memset(record->bytes, 0, sizeof record->bytes);
  const int32_t used = CodeLineTokenBytes(line);
  if (*position < 0 || *position >= used) {
    record->bytes[0] = kTokEndOfLine;
    return;
  }
  HandleStateSaver lock(line);
  const uint8_t* tokens = Data(line) + kCodeLineHeader;
  uint8_t code;
  const int32_t size = OldSizeAt(tokens, used, *position, &code);
  if (size == 0) {
    record->bytes[0] = kTokEndOfLine;
    *position = AfterDamage(code, *position, used);
    return;
  }
  const uint8_t* token = tokens + *position;
  std::memcpy(record->bytes, token, size);
  switch (code) {
    case kTokField: Put16(record->bytes + 6, int16_t((size - 8) / 2)); break;
    case kTokProcessVariable:
    case kTokLocalVariable:
    case kTokInterprocessVariable:
    case kTokMethodCall:
    case kTokPluginCommand:
      // A fixed-size token holds at most size - 3 characters of its name.
      record->bytes[2] = uint8_t(std::min<int32_t>(record->bytes[2], size - 3));
      break;
    default: break;
  }
  if (IsReal(token)) {
    double value;
    TbxExtended80ToDouble(token + 4, &value);
    std::memcpy(record->bytes + 4, &value, 8);
  }
  *position += size;
}

namespace {

// Copies a token of size bytes from the record to dest, narrowing a real.
void StoreToken(uint8_t* dest, const uint8_t* record, int32_t size) {
  if (IsReal(record)) {
    std::memcpy(dest, record, 4);
    double value;
    std::memcpy(&value, record + 4, 8);
    TbxDoubleToExtended80(value, dest + 4);
    return;
  }
  std::memcpy(dest, record, size);
}

void Append(TbxHandle line, const uint8_t* record, int32_t capacity) {
  const int32_t size = TokenSizeFromHead(record);
  const int32_t used = CodeLineTokenBytes(line);
  if (size == 0 || size > capacity || used + size > INT16_MAX) return;
  TbxHandleSetSize(line, kCodeLineHeader + used + size + kCodeLineSlack);
  if (OSErr err = TbxMemoryError()) {
    gCodeMemoryError = err;
    return;
  }
  HandleStateSaver lock(line);
  uint8_t* p = Data(line);
  StoreToken(p + kCodeLineHeader + used, record, size);
  Put16(p + 2, int16_t(used + size));
  gCodeMemoryError = 0;
}

}  // namespace

void TokenStreamAppend(TbxHandle line, const TokenRecord& record) {
  Append(line, record.bytes, kTokenRecordSize);
}

void TokenStreamAppend(TbxHandle line, const OldTokenRecord& record) {
  Append(line, record.bytes, kOldTokenRecordSize);
}

void TokenStreamAppendGrowing(TbxHandle line, const TokenRecord& record) {
  const int32_t size = TokenRecordSize(record.bytes);
  if (size == 0 || !line) return;
  const int32_t handleSize = TbxHandleGetSize(line);
  if (handleSize < kCodeLineHeader) return;
  uint8_t* p = Data(line);
  const uint16_t capacity = uint16_t(Get16(p));
  const int32_t used = Get16(p + 2);
  if (used < 0 || used + size > INT16_MAX - kCodeLineGrowth) return;
  if (capacity < uint32_t(used + size + kCodeLineHeader + kCodeLineSlack) ||
      capacity > uint32_t(handleSize)) {
    const int32_t grown = std::max<int32_t>(capacity, handleSize) + kCodeLineGrowth;
    TbxHandleSetSize(line, grown);
    if (OSErr err = TbxMemoryError()) {
      gCodeMemoryError = err;
      return;
    }
    p = Data(line);
    Put16(p, int16_t(uint16_t(grown)));
  }
  StoreToken(p + kCodeLineHeader + used, record.bytes, size);
  Put16(p + 2, int16_t(used + size));
  gCodeMemoryError = 0;
}

int16_t CodeLineBeginGrowing(TbxHandle line) {
  int16_t first = 0;
  if (TbxHandleGetSize(line) >= 2) first = Get16(Data(line));
  TbxHandleSetSize(line, kCodeLineGrowth);
  if (TbxMemoryError()) TbxHandleSetSize(line, kCodeLineHeader + 8);
  if (TbxHandleGetSize(line) < kCodeLineHeader) return first;
  uint8_t* p = Data(line);
  Put16(p, int16_t(TbxHandleGetSize(line)));
  Put16(p + 2, 0);
  return first;
}

void CodeLineEndGrowing(TbxHandle line, int16_t firstWord) {
  if (TbxHandleGetSize(line) < kCodeLineHeader) return;
  const int32_t used = CodeLineTokenBytes(line);
  TbxHandleSetSize(line, kCodeLineHeader + used + kCodeLineSlack);
  Put16(Data(line), firstWord);
}
