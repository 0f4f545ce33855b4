#include "commands/host/token_code.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "commands/host/plugin_table.h"
#include "language/tokens/code_line.h"
#include "language/tokens/token_format.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

static_assert(kPluginTokenFormat == kTokenCodeVersion, "the host reports the version it writes");

namespace {

constexpr TbxResType kOldTokensMarkType = TbxFourCC("QzT5");
constexpr int16_t kOldTokensMarkId = 128;

uint32_t Get32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
int16_t Get16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
uint32_t Swap32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

std::vector<uint8_t> HandleBytes(TbxHandle h) {
  const int32_t size = TbxHandleGetSize(h);
  std::vector<uint8_t> out(size_t(size > 0 ? size : 0));
  if (!out.empty()) std::memcpy(out.data(), TbxHandleDeref(h), out.size());
  return out;
}

// A new handle holding bytes; null when memory is short.
TbxHandle HandleOf(const std::vector<uint8_t>& bytes) {
  const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
  if (h && !bytes.empty()) std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
  return h;
}

// The used length of the line in bytes[0, size): the tokens' byte count, -1
// for a compiled line, -2 for a line too short or whose tokens run past it.
int32_t UsedLength(const uint8_t* line, int32_t size) {
  if (size < kCodeLineHeader) return -2;
  const int32_t used = Get16(line + 2);
  if (used == -1) return -1;
  if (used < 0 || used > size - kCodeLineHeader) return -2;
  return used;
}

// Whether every token of the current layout lies whole within used bytes.
bool SoundTokens(const uint8_t* tokens, int32_t used) {
  int32_t at = 0;
  while (at < used) {
    const uint8_t code = tokens[at];
    if (code == kTokInvalid || code == kTokEndOfLine || code >= kTokenCodeCount) return false;
    if (TokenHeadBytes(code) > used - at) return false;
    const int32_t size = TokenSizeFromHead(tokens + at);
    if (size == 0 || size > used - at) return false;
    at += size;
  }
  return true;
}

// The line of the current layout that the older line (size bytes at old,
// used sound) becomes, into *out.
int16_t ConvertOldLine(const uint8_t* old, int32_t size, int32_t used, std::vector<uint8_t>* out) {
  const TbxHandle source = HandleOf(std::vector<uint8_t>(old, old + size));
  if (!source) return kTokenCodeNoMemory;
  const TbxHandle line = NewCodeLine();
  if (!line) {
    TbxHandleDispose(source);
    return kTokenCodeNoMemory;
  }
  {
    // The new line keeps header words 0 and 4, byte 6 and the rectangle.
    auto* p = static_cast<uint8_t*>(TbxHandleDeref(line));
    std::memcpy(p, old, 2);
    std::memcpy(p + 4, old + 4, 3);
    std::memcpy(p + 8, old + 8, 8);
  }
  int16_t err = 0;
  int32_t at = 0;
  while (err == 0 && at < used) {
    OldTokenRecord record;
    TokenStreamReadOld(source, &record, &at);
    if (record.code() == kTokEndOfLine) {
      err = kTokenCodeDamaged;
      break;
    }
    const int32_t before = CodeLineTokenBytes(line);
    TokenStreamAppend(line, record);
    if (CodeLineTokenBytes(line) == before)
      err = CodeMemoryError() != 0 ? kTokenCodeNoMemory : kTokenCodeDamaged;
  }
  if (err == 0) *out = HandleBytes(line);
  TbxHandleDispose(line);
  TbxHandleDispose(source);
  return err;
}

// The line that the code bytes hold, in the current layout, into *line;
// *layout gets what the bytes said.
int16_t CurrentLine(const std::vector<uint8_t>& code, TokenCodeLayout* layout,
                    std::vector<uint8_t>* line, bool* changed) {
  *layout = ReadTokenCodeLayout(code.data(), int32_t(code.size()), BareTokenCodeVersion());
  const int32_t offset = layout->header ? kTokenCodeHeaderSize : 0;
  const uint8_t* bytes = code.data() + offset;
  const int32_t size = int32_t(code.size()) - offset;
  const int32_t used = UsedLength(bytes, size);
  *changed = false;
  if (used == -2) return kTokenCodeDamaged;
  if (used == -1 || layout->version >= kTokenCodeVersion) {
    if (used > 0 && !SoundTokens(bytes + kCodeLineHeader, used)) return kTokenCodeDamaged;
    // A reader wants the slack beyond the tokens.
    line->assign(bytes, bytes + size);
    if (used > 0)
      line->resize(std::max<size_t>(line->size(), size_t(kCodeLineHeader + used + kCodeLineSlack)));
    return 0;
  }
  *changed = true;
  return ConvertOldLine(bytes, size, used, line);
}

void PutHeader(uint8_t* to) {
  std::memset(to, 0, kTokenCodeHeaderSize);
  const uint32_t words[3] = {kTokenCodeMagic, uint32_t(kTokenCodeVersion), kTokenCodeMagic2};
  std::memcpy(to, words, sizeof words);
}

bool UsableHandle(TbxHandle h) { return h.id != 0 && TbxHandleIsValid(h); }

}  // namespace

TokenCodeLayout ReadTokenCodeLayout(const uint8_t* bytes, int32_t size, int32_t bareVersion) {
  TokenCodeLayout layout;
  layout.version = bareVersion;
  if (bytes == nullptr || size < kTokenCodeHeaderSize) return layout;
  const uint32_t magic = Get32(bytes);
  if (magic != kTokenCodeMagic && magic != kTokenCodeMagicSwapped) return layout;
  layout.header = true;
  layout.foreign = magic == kTokenCodeMagicSwapped;
  const uint32_t version = Get32(bytes + 4);
  layout.version = int32_t((layout.foreign ? Swap32(version) : version) & 0xFFFF);
  return layout;
}

int32_t BareTokenCodeVersion() {
  return TbxResourceGet(kOldTokensMarkType, kOldTokensMarkId) ? kTokenCodeOldVersion : 0;
}

int16_t TokenCodeToLine(TbxHandle code, TbxHandle* line) {
  *line = TbxHandle{};
  if (!UsableHandle(code)) return kTokenCodeNoHandle;
  TokenCodeLayout layout;
  std::vector<uint8_t> bytes;
  bool changed = false;
  if (const int16_t err = CurrentLine(HandleBytes(code), &layout, &bytes, &changed)) return err;
  *line = HandleOf(bytes);
  return *line ? 0 : kTokenCodeNoMemory;
}

int16_t ConvertTokenCode(TbxHandle code) {
  if (!UsableHandle(code)) return kTokenCodeNoHandle;
  TokenCodeLayout layout;
  std::vector<uint8_t> line;
  bool changed = false;
  if (const int16_t err = CurrentLine(HandleBytes(code), &layout, &line, &changed)) return err;
  if (!changed) return 0;
  const int32_t offset = layout.header ? kTokenCodeHeaderSize : 0;
  std::vector<uint8_t> whole(size_t(offset) + line.size());
  if (layout.header) PutHeader(whole.data());
  std::memcpy(whole.data() + offset, line.data(), line.size());
  TbxHandleSetSize(code, int32_t(whole.size()));
  if (TbxMemoryError() != 0 || TbxHandleGetSize(code) != int32_t(whole.size()))
    return kTokenCodeNoMemory;
  std::memcpy(TbxHandleDeref(code), whole.data(), whole.size());
  return 0;
}

TbxHandle NewTokenCode(TbxHandle line) {
  if (!UsableHandle(line)) return TbxHandle{};
  const std::vector<uint8_t> bytes = HandleBytes(line);
  std::vector<uint8_t> whole(kTokenCodeHeaderSize + bytes.size());
  PutHeader(whole.data());
  if (!bytes.empty()) std::memcpy(whole.data() + kTokenCodeHeaderSize, bytes.data(), bytes.size());
  return HandleOf(whole);
}
