#include "kernel/system/host_services.h"

#include <algorithm>
#include <cstring>

namespace {

HostServiceEntry gEntry = nullptr;

constexpr int16_t kServiceFormatValue = 47;
constexpr int16_t kServiceReadValue = 61;
constexpr int16_t kServiceCenturyWindow = 531;
constexpr int16_t kTypeReal = 1;
constexpr int16_t kTypeTime = 11;

void PutPString(uint8_t* field, size_t capacity, TbxConstPString text) {
  size_t n = std::min<size_t>(text ? text[0] : 0, capacity - 1);
  field[0] = uint8_t(n);
  if (n) std::memcpy(field + 1, text + 1, n);
}

}  // namespace

void SetHostServiceEntry(HostServiceEntry entry) { gEntry = entry; }

HostServiceEntry GetHostServiceEntry() { return gEntry; }

bool CallHostService(int16_t service, PluginParamBlock* block) {
  if (!gEntry) return false;
  gEntry(service, block);
  return true;
}

int32_t HostTextToTime(TbxConstPString text) {
  PluginParamBlock block{};
  block.paramA = kTypeTime;
  PutPString(block.name, sizeof block.name, text);
  if (!CallHostService(kServiceReadValue, &block) || block.result != 0) return 0;
  return block.longOut;
}

bool HostFormatReal(double value, TbxConstPString format, TbxPString out) {
  out[0] = 0;
  PluginParamBlock block{};
  block.paramA = kTypeReal;
  block.real = value;
  PutPString(block.name, 81, format);
  if (!CallHostService(kServiceFormatValue, &block) || block.result != 0) return false;
  size_t n = std::min<size_t>(block.name[0], 81);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, block.name + 1, n);
  return true;
}

void HostGetCenturyWindow(int32_t* pivotYear, int32_t* baseCentury) {
  *pivotYear = 30;
  *baseCentury = 19;
  PluginParamBlock block{};
  if (!CallHostService(kServiceCenturyWindow, &block) || block.result != 0) return;
  *pivotYear = block.paramA;
  *baseCentury = block.paramB;
}
