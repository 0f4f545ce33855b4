#include "kernel/files/vstream.h"

#include <cstring>
#include <limits>

#include "kernel/containers/memory_mgr.h"
#include "platform/tbx_extended.h"
#include "platform/tbx_swap.h"

namespace {

constexpr int32_t kExtendedSize = 10;  // a stored extended real
constexpr int32_t kDoubleSize = 8;

// The order an argument of SetByteOrders stands for.
int16_t ResolveOrder(int16_t given, int16_t current) {
  switch (given) {
    case kStreamOrderArgLittle: return kStreamOrderLittleEndian;
    case kStreamOrderArgBig: return kStreamOrderBigEndian;
    case kStreamOrderArgUnchanged: return current;
    default: return given;
  }
}

// The byte count of count elements, cut so that it fits a 32-bit count.
int32_t ByteCount(int32_t count, int32_t elementSize) {
  if (count <= 0) return 0;
  if (count > std::numeric_limits<int32_t>::max() / elementSize) {
    count = std::numeric_limits<int32_t>::max() / elementSize;
  }
  return count * elementSize;
}

void ReverseBytes(uint8_t* p, int32_t n) {
  for (int32_t i = 0, j = n - 1; i < j; ++i, --j) {
    uint8_t t = p[i];
    p[i] = p[j];
    p[j] = t;
  }
}

// A block from the memory manager, freed with the holder.
class TempBlock {
 public:
  explicit TempBlock(int32_t size) {
    if (VMemoryMgr* mgr = GetMemoryMgr()) data_ = static_cast<uint8_t*>(mgr->NewPtr(size));
  }
  ~TempBlock() {
    if (data_) GetMemoryMgr()->DisposePtr(data_);
  }
  TempBlock(const TempBlock&) = delete;
  TempBlock& operator=(const TempBlock&) = delete;
  uint8_t* get() const { return data_; }

 private:
  uint8_t* data_ = nullptr;
};

}  // namespace

VStream::~VStream() = default;

// ----- Byte orders -----

void VStream::SetByteOrders(int16_t streamOrder, int16_t hostOrder) {
  streamOrder_ = ResolveOrder(streamOrder, streamOrder_);
  hostOrder_ = ResolveOrder(hostOrder, hostOrder_);
}

bool VStream::SwapsValues() const {
  return (streamOrder_ == kStreamOrderLittleEndian) != (hostOrder_ == kStreamOrderLittleEndian);
}

int32_t VStream::RealSize() const {
  return streamOrder_ == kStreamOrderExtended ? kExtendedSize : kDoubleSize;
}

void VStream::SwapElements(void* data, int32_t elementSize, int32_t count) const {
  if (!SwapsValues()) return;
  auto* p = static_cast<uint8_t*>(data);
  for (int32_t i = 0; i < count; ++i) ReverseBytes(p + i * elementSize, elementSize);
}

// ----- The one place a typed transfer happens -----

int16_t VStream::Put(const void* source, int32_t count) {
  if (progress_ && progress_->ShouldAbort(count)) return error_ = kFileErrAborted;
  return error_ = DoPutData(source, count);
}

int16_t VStream::Get(void* destination, int32_t* count) {
  if (progress_ && progress_->ShouldAbort(*count)) {
    *count = 0;
    return error_ = kFileErrAborted;
  }
  return error_ = DoGetData(destination, count);
}

// ----- Positions and searching -----

int16_t VStream::MovePos(int32_t distance) {
  int32_t position = GetPos();
  if (position < 0) return error_;
  int64_t target = int64_t(position) + distance;
  if (target < 0 || target > std::numeric_limits<int32_t>::max()) {
    if (error_ <= kFileErrEndOfData) error_ = kFileErrEndOfData;
    return kFileErrEndOfData;
  }
  return SetPos(int32_t(target));
}

int32_t VStream::FindByte(uint8_t value) { return FindPattern(&value, 1); }

int32_t VStream::FindWord(int16_t value) {
  uint8_t bytes[2];
  std::memcpy(bytes, &value, 2);
  SwapElements(bytes, 2, 1);
  return FindPattern(bytes, 2);
}

int32_t VStream::FindLong(int32_t value) {
  uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);
  SwapElements(bytes, 4, 1);
  return FindPattern(bytes, 4);
}

int32_t VStream::FindPattern(const uint8_t*, int32_t) { return 0; }

int32_t FindBytesIn(const uint8_t* data, int32_t from, int32_t size, const uint8_t* pattern,
                    int32_t patternSize) {
  if (!data || from < 0 || patternSize <= 0) return 0;
  for (int32_t i = from; i <= size - patternSize; ++i) {
    if (std::memcmp(data + i, pattern, size_t(patternSize)) == 0) return i + patternSize;
  }
  return 0;
}

// ----- Single values -----

uint8_t VStream::GetByte() {
  uint8_t value = 0;
  if (error_ > 0) return 0;
  int32_t count = 1;
  return Get(&value, &count) == 0 ? value : 0;
}

int16_t VStream::ReadByte(uint8_t* out) {
  *out = 0;
  if (error_ != 0) return error_;
  int32_t count = 1;
  if (Get(out, &count) != 0) *out = 0;
  return error_;
}

int16_t VStream::GetWord() {
  int16_t value = 0;
  if (error_ > 0) return 0;
  int32_t count = 2;
  if (Get(&value, &count) != 0) return 0;
  SwapElements(&value, 2, 1);
  return value;
}

int16_t VStream::ReadWord(int16_t* out) {
  *out = 0;
  if (error_ != 0) return error_;
  int32_t count = 2;
  if (Get(out, &count) != 0) {
    *out = 0;
  } else {
    SwapElements(out, 2, 1);
  }
  return error_;
}

int32_t VStream::GetLong() {
  int32_t value = 0;
  if (error_ > 0) return 0;
  int32_t count = 4;
  if (Get(&value, &count) != 0) return 0;
  SwapElements(&value, 4, 1);
  return value;
}

int16_t VStream::ReadLong(int32_t* out) {
  *out = 0;
  if (error_ != 0) return error_;
  int32_t count = 4;
  if (Get(out, &count) != 0) {
    *out = 0;
  } else {
    SwapElements(out, 4, 1);
  }
  return error_;
}

double VStream::GetReal() {
  if (error_ > 0) return 0.0;
  uint8_t bytes[kExtendedSize];
  int32_t count = RealSize();
  if (Get(bytes, &count) != 0) return 0.0;
  double value;
  if (count == kExtendedSize) {
    TbxExtended80ToDouble(bytes, &value);
  } else {
    SwapElements(bytes, kDoubleSize, 1);
    std::memcpy(&value, bytes, kDoubleSize);
  }
  return value;
}

int16_t VStream::PutByte(uint8_t value) {
  if (error_ != 0) return error_;
  return Put(&value, 1);
}

int16_t VStream::PutWord(int16_t value) {
  if (error_ != 0) return error_;
  SwapElements(&value, 2, 1);
  return Put(&value, 2);
}

int16_t VStream::PutLong(int32_t value) {
  if (error_ != 0) return error_;
  SwapElements(&value, 4, 1);
  return Put(&value, 4);
}

int16_t VStream::PutReal(double value) {
  if (error_ != 0) return error_;
  return PutRealNow(value);
}

int16_t VStream::PutRealNow(double value) {
  uint8_t bytes[kExtendedSize];
  if (RealSize() == kExtendedSize) {
    TbxDoubleToExtended80(value, bytes);
    return Put(bytes, kExtendedSize);
  }
  std::memcpy(bytes, &value, kDoubleSize);
  SwapElements(bytes, kDoubleSize, 1);
  return Put(bytes, kDoubleSize);
}

// The chaining forms of words, longs and reals skip only on an error above 0,
// so that they still run after a negative (system) error.
VStream& VStream::WriteByte(uint8_t value) {
  PutByte(value);
  return *this;
}

VStream& VStream::WriteWord(int16_t value) {
  if (error_ > 0) return *this;
  SwapElements(&value, 2, 1);
  Put(&value, 2);
  return *this;
}

VStream& VStream::WriteLong(int32_t value) {
  if (error_ > 0) return *this;
  SwapElements(&value, 4, 1);
  Put(&value, 4);
  return *this;
}

VStream& VStream::WriteReal(double value) {
  if (error_ <= 0) PutRealNow(value);
  return *this;
}

// ----- Blocks and arrays -----

int16_t VStream::GetBlock(void* buffer, int32_t* count) {
  if (error_ != 0) {
    *count = 0;
    return error_;
  }
  if (*count < 0) *count = 0;
  return Get(buffer, count);
}

int16_t VStream::GetData(void* buffer, int32_t* count) { return GetBlock(buffer, count); }

int16_t VStream::PutData(const void* buffer, int32_t count) {
  if (error_ != 0) return error_;
  return Put(buffer, count < 0 ? 0 : count);
}

int16_t VStream::GetConverted(void* array, int32_t elementSize, int32_t* count) {
  int32_t bytes = ByteCount(*count, elementSize);
  if (error_ != 0) {
    *count = 0;
    return error_;
  }
  Get(array, &bytes);
  // Whole elements only; they are converted also after a short read.
  *count = bytes / elementSize;
  SwapElements(array, elementSize, *count);
  return error_;
}

int16_t VStream::PutConverted(const void* array, int32_t elementSize, int32_t count) {
  if (error_ != 0) return error_;
  int32_t bytes = ByteCount(count, elementSize);
  if (!SwapsValues() || bytes == 0) return Put(array, bytes);
  // Swapped in a copy so that the caller's data stays as it was.
  TempBlock copy(bytes);
  if (!copy.get()) return error_ = kFileErrMemory;
  std::memcpy(copy.get(), array, size_t(bytes));
  SwapElements(copy.get(), elementSize, bytes / elementSize);
  return Put(copy.get(), bytes);
}

int16_t VStream::GetWords(int16_t* array, int32_t* count) { return GetConverted(array, 2, count); }
int16_t VStream::GetLongs(int32_t* array, int32_t* count) { return GetConverted(array, 4, count); }
int16_t VStream::PutWords(const int16_t* array, int32_t count) {
  return PutConverted(array, 2, count);
}
int16_t VStream::PutLongs(const int32_t* array, int32_t count) {
  return PutConverted(array, 4, count);
}

int16_t VStream::GetReals(double* array, int32_t* count) {
  if (RealSize() == kDoubleSize) return GetConverted(array, kDoubleSize, count);
  if (error_ != 0) {
    *count = 0;
    return error_;
  }
  int32_t bytes = ByteCount(*count, kExtendedSize);
  *count = 0;
  if (bytes == 0) return Get(nullptr, &bytes);
  TempBlock stored(bytes);
  if (!stored.get()) return error_ = kFileErrMemory;
  Get(stored.get(), &bytes);
  *count = bytes / kExtendedSize;
  for (int32_t i = 0; i < *count; ++i) {
    TbxExtended80ToDouble(stored.get() + i * kExtendedSize, &array[i]);
  }
  return error_;
}

int16_t VStream::PutReals(const double* array, int32_t count) {
  if (RealSize() == kDoubleSize) return PutConverted(array, kDoubleSize, count);
  if (error_ != 0) return error_;
  int32_t bytes = ByteCount(count, kExtendedSize);
  if (bytes == 0) return Put(array, 0);
  TempBlock stored(bytes);
  if (!stored.get()) return error_ = kFileErrMemory;
  for (int32_t i = 0; i < bytes / kExtendedSize; ++i) {
    TbxDoubleToExtended80(array[i], stored.get() + i * kExtendedSize);
  }
  return Put(stored.get(), bytes);
}

int16_t VStream::PutHex(const void* buffer, int32_t count) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  if (error_ != 0) return error_;
  int32_t bytes = ByteCount(count, 2);
  if (bytes == 0) return Put(buffer, 0);
  TempBlock text(bytes);
  if (!text.get()) return error_ = kFileErrMemory;
  const auto* in = static_cast<const uint8_t*>(buffer);
  for (int32_t i = 0; i < bytes / 2; ++i) {
    text.get()[2 * i] = uint8_t(kDigits[in[i] >> 4]);
    text.get()[2 * i + 1] = uint8_t(kDigits[in[i] & 0x0F]);
  }
  return Put(text.get(), bytes);
}

// ----- Objects -----

int32_t VStream::ReadObject(VObject* object) {
  if (error_ != 0) return error_;
  return object->ReadFromStream(this, 0);
}

int32_t VStream::WriteObject(VObject* object, bool tagged) {
  if (error_ != 0) return error_;
  return object->WriteToStream(this, tagged ? kStreamTagValue : 0);
}

int16_t VStream::ReadFromBlock(const uint8_t* data, int32_t size, int32_t* position,
                               void* destination, int32_t* count) {
  int16_t result = kFileErrNone;
  const int32_t left = *position < size ? size - *position : 0;
  if (*count < 0) *count = 0;
  if (*count > left) {
    *count = left;
    result = kFileErrEndOfData;
  }
  if (*count > 0) {
    MoveBytes(data + *position, destination, *count);
    *position += *count;
  }
  return result;
}
