// Fuzz target: the input is a line of method text, tokenized as Mac Roman
// bytes (each token rendered and the rendering tokenized again), and parsed
// as UTF-16 code units by the Unicode parser (the marked-up text rendered
// from its tokens parsed again).  No structure is open.  Nothing may crash,
// leak, or read outside a handle.
#include <cstdint>
#include <cstring>
#include <string>

#include "language/tokens/code_line.h"
#include "language/tokens/parser.h"
#include "language/tokens/token_text.h"
#include "language/tokens/tokenizer.h"
#include "platform/tbx_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int32_t length = size > 4096 ? 4096 : int32_t(size);
  TbxHandle line = NewCodeLine();
  if (!line) return 0;
  TokenizeBytes(TbxHandle{}, line, data, length, false);
  TokenRecord t;
  int32_t at = 0;
  for (int guard = 0; guard < 10000; ++guard) {
    const int32_t before = at;
    TokenStreamRead(line, &t, &at);
    if (t.code() == kTokEndOfLine && at == before) break;
    unsigned char text[256];
    TokenToPString(TbxHandle{}, t, text, 256, nullptr, nullptr);
    TbxHandle again = NewCodeLine();
    if (again) {
      TokenizeBytes(TbxHandle{}, again, text + 1, text[0], true);
      TbxHandleDispose(again);
    }
  }
  TbxHandleDispose(line);

  std::u16string units(size_t(length / 2), u'\0');
  if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
  CParser parser;
  parser.Parse(TbxHandle{}, units, false);
  if (parser.codeLine()) {
    CTokens2Text rendered(parser.codeLine(), TbxHandle{});
    std::u16string text;
    rendered.GetText(&text);
    CParser again;
    again.Parse(TbxHandle{}, text, true);
  }
  return 0;
}
