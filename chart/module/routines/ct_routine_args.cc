#include "chart/module/routines/ct_routine_args.h"

#include <cstring>

#include "chart/module/host/ct_call_host.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_memory.h"

namespace {
constexpr int32_t kStackNeeded = 18000;
}  // namespace

CtHostArray CtReadHostArray(const void* param) {
  CtHostArray a;
  if (param == nullptr) return a;
  const auto* p = static_cast<const uint8_t*>(param);
  a.type = p[0];
  std::memcpy(&a.count, p + 2, 4);
  uint32_t id = 0;
  std::memcpy(&id, p + 6, 4);
  a.storage = TbxHandle{id};
  return a;
}

int32_t CtHostElementWidth(const CtHostArray& a) {
  switch (a.type) {
    case kCtHostReals: return 8;
    case kCtHostIntegers: return 2;
    case kCtHostLongs: return 4;
    case kCtHostDates:
    case kCtHostTexts: return 6;
    case kCtHostStrings: {
      if (!CtIsHandle(a.storage) || TbxHandleGetSize(a.storage) < 2) return 0;
      int16_t w = 0;
      std::memcpy(&w, TbxHandleDeref(a.storage), 2);
      return w > 0 ? w : 0;
    }
    default: return 0;
  }
}

bool CtHostArrayFits(const CtHostArray& a) {
  if (a.count < 0 || !CtIsHandle(a.storage)) return false;
  const int64_t size = TbxHandleGetSize(a.storage);
  if (a.type == kCtHostBooleans) return (int64_t(a.count) + 8) / 8 <= size;
  const int64_t width = CtHostElementWidth(a);
  if (width == 0) return false;
  const int64_t header = a.type == kCtHostStrings ? 2 : 0;
  return header + (int64_t(a.count) + 1) * width <= size;
}

double CtHostNumberAt(const CtHostArray& a, int32_t i) {
  const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(a.storage));
  const uint8_t* e = bytes + int64_t(i) * CtHostElementWidth(a);
  if (a.type == kCtHostReals) return CtReadReal(e);
  if (a.type == kCtHostIntegers) return CtReadInteger(e);
  if (a.type == kCtHostLongs) return CtReadLong(e);
  return 0;
}

int16_t CtReadInteger(const void* p) {
  int16_t v = 0;
  if (p) std::memcpy(&v, p, 2);
  return v;
}

int32_t CtReadLong(const void* p) {
  int32_t v = 0;
  if (p) std::memcpy(&v, p, 4);
  return v;
}

double CtReadReal(const void* p) {
  double v = 0;
  if (p) std::memcpy(&v, p, 8);
  return v;
}

void CtWriteLong(void* p, int32_t v) {
  if (p) std::memcpy(p, &v, 4);
}

void CtWriteInteger(void* p, int16_t v) {
  if (p) std::memcpy(p, &v, 2);
}

void CtWriteReal(void* p, double v) {
  if (p) std::memcpy(p, &v, 8);
}

void CtWritePString(void* p, TbxConstPString s) {
  if (p) std::memcpy(p, s, size_t(s[0]) + 1);
}

void CtReadPString(const void* p, TbxPString out) {
  out[0] = 0;
  if (p == nullptr) return;
  const auto* s = static_cast<const uint8_t*>(p);
  std::memcpy(out, s, size_t(s[0]) + 1);
}

bool CtHostStackShort() {
  PluginParamBlock block = CtNewBlock();
  block.paramA = kStackNeeded;
  CtCallHost(255, &block);
  return block.paramB != 0 && block.paramB < kStackNeeded;
}
