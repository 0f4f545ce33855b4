#include "shell/app/record_text.h"

#include <algorithm>
#include <cstring>

#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int32_t kTextField = 16;
constexpr int32_t kKeyAt = 16;

}  // namespace

bool FindRecordText(TbxHandle list, int16_t key, unsigned char* out, int16_t capacity) {
  if (out == nullptr) return false;
  out[0] = 0;
  if (!list || capacity < 0) return false;
  const int32_t count = TbxHandleGetSize(list) / kRecordTextSize;
  HandleStateSaver locked(list);
  const uint8_t* records = locked.as<const uint8_t>();
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* record = records + i * kRecordTextSize;
    int16_t recordKey = 0;
    std::memcpy(&recordKey, record + kKeyAt, sizeof recordKey);
    if (recordKey != key) continue;
    const int length = std::min<int>({record[0], kTextField - 1, capacity});
    out[0] = static_cast<unsigned char>(length);
    std::memcpy(out + 1, record + 1, size_t(length));
    return true;
  }
  return false;
}
