// Fuzz target: tokenized code as a plug-in hands it to the host, with or
// without its 32-byte header, of any version.  Made into a line, its tokens
// are read and rendered as text; converted in place, a stream with its
// header must then be current: converting it again answers 0 and changes
// nothing.  Nothing may crash, leak, or read outside a handle.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands/host/token_code.h"
#include "language/tokens/code_line.h"
#include "language/tokens/token_text.h"
#include "platform/tbx_memory.h"

namespace {

std::vector<uint8_t> Bytes(TbxHandle h) {
  std::vector<uint8_t> out(size_t(TbxHandleGetSize(h)));
  if (!out.empty()) std::memcpy(out.data(), TbxHandleDeref(h), out.size());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const TbxHandle code = TbxHandleNew(int32_t(size));
  if (!code) return 0;
  if (size > 0) std::memcpy(TbxHandleDeref(code), data, size);

  TbxHandle line;
  if (TokenCodeToLine(code, &line) == 0) {
    TokenRecord t;
    int32_t at = 0;
    for (int guard = 0; guard < 70000; ++guard) {
      const int32_t before = at;
      TokenStreamRead(line, &t, &at);
      if (t.code() == kTokEndOfLine && at == before) break;
    }
    CTokens2Text rendered(line, TbxHandle{});
    std::u16string text;
    rendered.GetText(&text);
    TbxHandleDispose(line);
  } else if (line) {
    std::abort();  // an error hands back no line
  }

  const std::vector<uint8_t> before = Bytes(code);
  const int16_t err = ConvertTokenCode(code);
  if (err != 0 && Bytes(code) != before) std::abort();  // a refusal changes nothing
  const TokenCodeLayout layout =
      ReadTokenCodeLayout(before.data(), int32_t(before.size()), BareTokenCodeVersion());
  if (err == 0 && layout.header) {
    const std::vector<uint8_t> converted = Bytes(code);
    if (ConvertTokenCode(code) != 0 || Bytes(code) != converted) std::abort();
  }
  TbxHandleDispose(code);
  return 0;
}
