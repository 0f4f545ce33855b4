// Fuzz target: the input is read as a template file, and every template read
// is applied to a copy of the input in both directions.  Reading may fail and
// templates may run past the buffer; nothing may be touched outside it, and
// converting to file order and back must give the bytes back.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "resources/pseudo/swap_template.h"

namespace {

// Template numbers a text can define (1..32767).
constexpr int32_t kLastNumber = 32767;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetSwapTemplates();
  const int32_t length = size > 1 << 20 ? 1 << 20 : int32_t(size);
  LoadSwapTemplatesFromText(reinterpret_cast<const char*>(data), length);
  const std::vector<uint8_t> original(data, data + length);
  for (int32_t number = 1; number <= kLastNumber; ++number) {
    if (!HasSwapTemplate(number)) continue;
    // The buffer is exactly the input's size, so the sanitizers see any
    // access beyond it.
    std::vector<uint8_t> buffer(original);
    int32_t consumed = 0;
    SwapTemplateToFile(number, buffer.data(), 0, &consumed, length);
    SwapTemplateFromFile(number, buffer.data(), 0, &consumed, length);
    if (buffer != original) std::abort();
  }
  ResetSwapTemplates();
  return 0;
}
