#include "maintenance/app/resource_type_swapper.h"

#include <cstring>

#include "resources/pseudo/swap_template.h"

namespace {

struct TypeTemplate {
  TbxResType type;
  int32_t number;
};

constexpr TypeTemplate kTemplates[] = {
    {TbxFourCC("4BNX"), 53},  {TbxFourCC("CALC"), 112}, {TbxFourCC("CUST"), 51},
    {TbxFourCC("ENQz"), 21},  {TbxFourCC("FGS#"), 125}, {TbxFourCC("FGa#"), 137},
    {TbxFourCC("FGb#"), 134}, {TbxFourCC("FGdl"), 129}, {TbxFourCC("FGlp"), 128},
    {TbxFourCC("FGls"), 126}, {TbxFourCC("FGpp"), 127}, {TbxFourCC("FGps"), 123},
    {TbxFourCC("SCD#"), 118}, {TbxFourCC("StyS"), 116}, {TbxFourCC("TAB#"), 120},
    {TbxFourCC("MEN4"), 35},  {TbxFourCC("Item"), 110}, {TbxFourCC("FOCU"), 111},
};
constexpr TbxResType kSyntaxType = TbxFourCC("SYNT");
// 'CUST' is always read in the reading direction.
constexpr TbxResType kCustomType = TbxFourCC("CUST");
constexpr int32_t kForeignOrder = 0;

// The bytes of the syntax resource, walked within its size.
class SyntaxSwapper {
 public:
  SyntaxSwapper(bool fromFile, uint8_t* data, int32_t size)
      : fromFile_(fromFile), data_(data), size_(size) {}

  bool Swap() {
    int32_t groups = 0;
    if (!Count32(&groups)) return false;
    for (int32_t i = 0; i < groups; ++i)
      if (!Word32()) return false;
    for (int32_t g = 0; g < groups; ++g) {
      int32_t records = 0;
      if (!Count16(&records) || !Word16At(at_)) return false;
      at_ += 2;
      for (int32_t r = 0; r < records; ++r) {
        if (!Fits(12)) return false;
        for (int32_t offset : {2, 8, 10}) Reverse(at_ + offset, 2);
        at_ += 12;
      }
    }
    return true;
  }

 private:
  bool Fits(int32_t bytes) const { return at_ >= 0 && int64_t(at_) + bytes <= size_; }
  void Reverse(int32_t at, int32_t n) {
    for (int32_t i = 0; i < n / 2; ++i) std::swap(data_[at + i], data_[at + n - 1 - i]);
  }
  // A count is read after the swap when reading, before it when writing.
  bool Count32(int32_t* out) {
    if (!Fits(4)) return false;
    if (fromFile_) Reverse(at_, 4);
    std::memcpy(out, data_ + at_, 4);
    if (!fromFile_) Reverse(at_, 4);
    at_ += 4;
    return *out >= 0 && int64_t(*out) * 4 <= size_;
  }
  bool Count16(int32_t* out) {
    if (!Fits(2)) return false;
    if (fromFile_) Reverse(at_, 2);
    int16_t v = 0;
    std::memcpy(&v, data_ + at_, 2);
    if (!fromFile_) Reverse(at_, 2);
    at_ += 2;
    *out = v;
    return v >= 0;
  }
  bool Word32() {
    if (!Fits(4)) return false;
    Reverse(at_, 4);
    at_ += 4;
    return true;
  }
  bool Word16At(int32_t at) {
    if (at < 0 || int64_t(at) + 2 > size_) return false;
    Reverse(at, 2);
    return true;
  }

  bool fromFile_;
  uint8_t* data_;
  int32_t size_;
  int32_t at_ = 0;
};

}  // namespace

int32_t ResourceTypeTemplate(TbxResType type) {
  for (const TypeTemplate& t : kTemplates)
    if (t.type == type) return t.number;
  return 0;
}

int16_t SwapResourceByType(uint8_t direction, TbxResType type, int32_t size, void* data) {
  if (size < 0 || (data == nullptr && size > 0)) {
    SwapErrorFlag = true;
    return kParamErr;
  }
  if (type == kSyntaxType) {
    // A resource too short for what its counts say is damage.
    if (SyntaxSwapper(direction != 0, static_cast<uint8_t*>(data), size).Swap()) return kNoErr;
    SwapErrorFlag = true;
    return kSwapOverrunErr;
  }
  const int32_t number = ResourceTypeTemplate(type);
  if (number == 0) return kNoErr;
  if (direction != 0 || type == kCustomType)
    return SwapTemplateFromFile(number, data, kForeignOrder, nullptr, size);
  return SwapTemplateToFile(number, data, kForeignOrder, nullptr, size);
}
