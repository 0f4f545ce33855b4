#include "resources/runtime/print_settings.h"

#include <cstring>
#include <initializer_list>

#include "platform/handle_state_saver.h"
#include "platform/tbx_swap.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

int16_t Load16(const unsigned char* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

template <typename T>
void Store(unsigned char* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

void FillHead(unsigned char* block, const unsigned char* record) {
  Store<uint32_t>(block + 0, kPrintSettingsRecordOffset);
  Store<uint16_t>(block + 4, 1);
  Store<int32_t>(block + 16, Load16(record + 66));
  Store<int32_t>(block + 20, Load16(record + 62));
  Store<int32_t>(block + 24, Load16(record + 64));
  Store<double>(block + 40, Load16(record + 6));
  Store<double>(block + 48, Load16(record + 4));
  std::memcpy(block + 56, record + 8, 8);
}

// Swaps values inside a block of `size` bytes, skipping any that would pass it.
class Swapper {
 public:
  Swapper(unsigned char* base, int64_t size) : base_(base), size_(size) {}
  void S16(int64_t at, int count = 1) {
    for (int i = 0; i < count; ++i, at += 2)
      if (at >= 0 && at + 2 <= size_) TbxSwap16(base_ + at);
  }
  void S32(int64_t at) {
    if (at >= 0 && at + 4 <= size_) TbxSwap32(base_ + at);
  }
  void S64(int64_t at) {
    if (at < 0 || at + 8 > size_) return;
    uint64_t v;
    std::memcpy(&v, base_ + at, 8);
    v = TbxByteSwap64(v);
    std::memcpy(base_ + at, &v, 8);
  }

 private:
  unsigned char* base_;
  int64_t size_;
};

void SwapRecord(Swapper& s, int64_t r) {
  s.S16(r + 0);
  s.S16(r + 2, 7);
  s.S16(r + 16, 4);
  for (int at : {24, 26, 28}) s.S16(r + at);
  s.S16(r + 32, 7);
  for (int at : {46, 48, 50, 52, 54, 62, 64, 66}) s.S16(r + at);
  s.S32(r + 70);
  s.S32(r + 74);
  s.S16(r + 78);
  s.S16(r + 82, 19);
}

}  // namespace

TbxHandle PrintSettingsFromRecord(TbxHandle printRecord) {
  if (!printRecord || TbxHandleGetSize(printRecord) < kPrintRecordSize) return TbxHandle{};
  TbxHandle block = HandleNew(kPrintSettingsSize);
  if (!block) return block;
  HandleStateSaver b(block), r(printRecord);
  auto* p = b.as<unsigned char>();
  std::memcpy(p + kPrintSettingsRecordOffset, r.data(), kPrintRecordSize);
  FillHead(p, p + kPrintSettingsRecordOffset);
  return block;
}

bool PrintRecordFromSettings(TbxHandle* printRecord, TbxHandle settings) {
  if (!printRecord || !settings) return false;
  int32_t size = TbxHandleGetSize(settings);
  if (size < 4) return false;
  HandleStateSaver b(settings);
  uint32_t offset;
  std::memcpy(&offset, b.data(), 4);
  if (offset > uint32_t(size) || uint32_t(size) - offset < uint32_t(kPrintRecordSize)) return false;
  if (!*printRecord) {
    *printRecord = HandleNew(kPrintRecordSize);
    if (!*printRecord) return false;
  } else if (TbxHandleGetSize(*printRecord) != kPrintRecordSize) {
    HandleSetSize(*printRecord, kPrintRecordSize);
    if (LastOSError != 0) return false;
  }
  HandleStateSaver r(*printRecord);
  std::memcpy(r.data(), b.as<unsigned char>() + offset, kPrintRecordSize);
  return true;
}

void SwapPrintSettings(TbxHandle settings) {
  int32_t size = TbxHandleGetSize(settings);
  if (size < 6) return;
  HandleStateSaver b(settings);
  auto* p = b.as<unsigned char>();
  Swapper s(p, size);
  s.S32(0);
  s.S16(4);
  if (Load16(p + 4) != 1) return;
  s.S32(6);
  s.S32(10);
  s.S16(14);
  for (int at : {16, 20, 24}) s.S32(at);
  s.S16(28);
  s.S64(30);
  s.S16(38);
  s.S64(40);
  s.S64(48);
  s.S16(56, 4);
  uint32_t offset;
  std::memcpy(&offset, p, 4);
  if (offset <= uint32_t(size)) SwapRecord(s, offset);
}
