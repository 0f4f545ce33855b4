#include "chart/module/host/ct_call_host.h"

#include <algorithm>
#include <cstring>

namespace {

CtHostEntry gHostEntry = nullptr;

}  // namespace

void CtSetHostEntry(CtHostEntry entry) { gHostEntry = entry; }

CtHostEntry CtGetHostEntry() { return gHostEntry; }

void CtCallHost(int32_t service, PluginParamBlock* block) {
  if (block == nullptr) return;
  int16_t number = int16_t(service);
  if (number > 0) number = int16_t(-number);
  if (gHostEntry == nullptr) {
    block->result = -1;
    return;
  }
  gHostEntry(number, block);
}

PluginParamBlock CtNewBlock() {
  PluginParamBlock block;
  std::memset(&block, 0, sizeof block);
  return block;
}

void CtPutPString(uint8_t* field, int32_t room, const uint8_t* text, int32_t max) {
  field[0] = 0;
  if (text == nullptr || room < 1) return;
  const int32_t length = std::min<int32_t>({text[0], max, room - 1});
  std::memcpy(field + 1, text + 1, size_t(length));
  field[0] = uint8_t(length);
}

void CtPutCString(uint8_t* field, int32_t room, const char* text) {
  if (room < 1) return;
  const size_t length = std::min<size_t>(text ? std::strlen(text) : 0, size_t(room - 1));
  if (length > 0) std::memcpy(field, text, length);
  field[length] = 0;
}
