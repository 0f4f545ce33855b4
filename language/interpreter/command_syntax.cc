#include "language/interpreter/command_syntax.h"

#include <cstring>

#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

std::vector<uint8_t> syntax_copy;
bool syntax_loaded = false;

void CopyResource(TbxHandle h) {
  const int32_t size = TbxHandleGetSize(h);
  const void* data = TbxHandleDeref(h);
  if (size > 0 && data)
    syntax_copy.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
}

void LoadSyntax() {
  syntax_loaded = true;
  syntax_copy.clear();
  const TbxResType type = TbxFourCC("SYNT");
  if (TbxHandle h = TbxResourceGet(type, 0)) {
    CopyResource(h);
  } else if (TbxHandle p = PseudoGetResource(type, 0, true)) {
    CopyResource(p);
  }
}

// The resource is read as stored: big-endian.
uint32_t Big32(const uint8_t* d, int32_t at) {
  return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
}
int16_t Big16(const uint8_t* d, int32_t at) { return int16_t(uint16_t(d[at] << 8 | d[at + 1])); }

int16_t Link(int16_t link, int32_t count) {
  return link >= 1 && link <= count ? link : int16_t(-1);
}

}  // namespace

bool ParseCommandSyntax(const uint8_t* data, int32_t size, int16_t number, CommandSyntax* out) {
  out->descriptors.clear();
  if (!data || number < 1 || int64_t(number) * 4 > size) return false;
  const uint32_t offset = Big32(data, (number - 1) * 4);
  // A record lies past the offsets before it: a smaller offset means the
  // number is beyond the table.
  if (offset < uint32_t(number) * 4 || offset > uint32_t(size) || size - int32_t(offset) < 4)
    return false;
  const int16_t count = Big16(data, int32_t(offset));
  if (count < 0 || int64_t(count) * 12 > int64_t(size) - offset - 4) return false;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* d = data + offset + 4 + 12 * i;
    SyntaxDescriptor s;
    s.kind = d[0];
    s.onMismatch = Link(Big16(d, 2), count);
    s.optional = d[4];
    s.continuation = d[5];
    s.checksEnd = d[6];
    s.next = Link(Big16(d, 8), count);
    s.alternative = Link(Big16(d, 10), count);
    if (s.kind > kArgCallPosition) return false;
    out->descriptors.push_back(s);
  }
  return true;
}

bool FindCommandSyntax(int16_t number, CommandSyntax* out) {
  if (!syntax_loaded) LoadSyntax();
  return ParseCommandSyntax(syntax_copy.data(), int32_t(syntax_copy.size()), number, out);
}

void ResetCommandSyntax() {
  syntax_loaded = false;
  syntax_copy.clear();
}
