// The machine description of the porting layer, answered from fixed values:
// every port is a colour port, and the text is of the Roman script only.
#include "platform/tbx_environment.h"

#include <cstring>

#include "platform/tbx_memory.h"

namespace {

constexpr int16_t kKnownVersion = 2;

// 'itl0' of the United States conventions.
constexpr uint8_t kNumberAndDateFormats[32] = {
    '.',  ',', ';', '$', 0,   0,   0xC0, 0,   // separators, currency, format, date order mdy
    0x00, '/', ':', 0,   0,   0,   0,    0,   // date flags, date and time separators
    'A',  'M', 0,   0,   'P', 'M', 0,    0,   // morning and evening texts
    0,    0,   0,   0,   1,   0,   0,    0};  // 24-hour suffix, metric flag (US), region 0

}  // namespace

OSErr TbxEnvironmentQuery(int16_t version, TbxEnvironment* out) {
  if (out == nullptr) return kParamErr;
  std::memset(out, 0, sizeof *out);
  if (version <= 0) return kTbxEnvNotPresent;
  out->environsVersion = version > kKnownVersion ? kKnownVersion : version;
  out->machineType = 0;
  out->systemVersion = 0x0755;
  out->processor = 4;
  out->hasFPU = 1;
  out->hasColorDrawing = 1;
  out->keyboardType = 5;
  return version > kKnownVersion ? kTbxEnvVersTooBig : OSErr(kNoErr);
}

int32_t TbxFreeMemory() { return TbxMemoryCompact(0); }

TbxHandle TbxInternationalResource(int16_t number) {
  if (number != 0) return {};
  static TbxHandle formats{};
  if (!formats || !TbxHandleIsValid(formats)) {
    formats = TbxHandleNew(sizeof kNumberAndDateFormats);
    if (!formats) return {};
  }
  // Written again at every call: a caller that changed the bytes of the
  // layer's handle changes nobody else's answer.
  TbxHandleLock(formats);
  std::memcpy(TbxHandleDeref(formats), kNumberAndDateFormats, sizeof kNumberAndDateFormats);
  TbxHandleUnlock(formats);
  return formats;
}

int32_t TbxScriptVariable(int16_t selector) { return selector == kTbxScriptEnabled ? 1 : 0; }

bool TbxBitTest(const void* bytes, int32_t n) {
  if (bytes == nullptr || n < 0) return false;
  return (static_cast<const uint8_t*>(bytes)[n >> 3] & (0x80 >> (n & 7))) != 0;
}

void TbxBitSet(void* bytes, int32_t n) {
  if (bytes == nullptr || n < 0) return;
  static_cast<uint8_t*>(bytes)[n >> 3] |= uint8_t(0x80 >> (n & 7));
}

void TbxBitClear(void* bytes, int32_t n) {
  if (bytes == nullptr || n < 0) return;
  static_cast<uint8_t*>(bytes)[n >> 3] &= uint8_t(~(0x80 >> (n & 7)));
}
