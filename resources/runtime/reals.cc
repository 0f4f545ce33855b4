// Reals, real arrays in handles and numeric primitives (see reals.h).
#include "resources/runtime/reals.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/handle_state_saver.h"
#include "platform/tbx_extended.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/byte_order.h"

namespace {

constexpr int32_t kDoubleSize = 8;
constexpr int32_t kStoredSize = 10;

// Offsets within a 12-byte real-array table row.
constexpr int kRowKind = 0;
constexpr int kRowLastIndex = 2;
constexpr int kRowHandle = 6;
constexpr int kRowAttribute = 10;

unsigned char* Row(const HandleStateSaver& table, int32_t i) {
  return table.as<unsigned char>() + int64_t(i) * kRealArrayRowSize;
}

TbxHandle RowHandle(const unsigned char* row) {
  TbxHandle h;
  std::memcpy(&h.id, row + kRowHandle, 4);
  return h;
}

void SetRowHandle(unsigned char* row, TbxHandle h) { std::memcpy(row + kRowHandle, &h.id, 4); }

void SetRowLastIndex(unsigned char* row, int32_t last) {
  std::memcpy(row + kRowLastIndex, &last, 4);
}

// The code of a failed size query: the platform's, or a null-handle code.
OSErr SizeError() {
  OSErr e = TbxMemoryError();
  return e != kNoErr ? e : OSErr{kNilHandleErr};
}

// The code of a failed allocation: the platform's, or memory full.
OSErr AllocationError() {
  OSErr e = TbxMemoryError();
  return e != kNoErr ? e : OSErr{kMemFullErr};
}

// A new handle of count elements of toSize bytes converted from h's elements
// of fromSize bytes, or the memory code.
template <typename Convert>
OSErr ConvertToNewHandle(TbxHandle* variable, int32_t fromSize, int32_t toSize, Convert convert) {
  int32_t size = TbxHandleGetSize(*variable);
  if (size < 0) return SizeError();
  int32_t count = size / fromSize;
  if (int64_t(count) * toSize > INT32_MAX) return kMemFullErr;
  TbxHandle fresh = TbxHandleNew(count * toSize);
  if (!fresh) return AllocationError();
  {
    HandleStateSaver from(*variable);
    HandleStateSaver to(fresh);
    if (count > 0) convert(from.data(), to.data(), count);
  }
  *variable = fresh;
  return kNoErr;
}

void DisposeAll(const std::vector<TbxHandle>& handles) {
  for (TbxHandle h : handles) TbxHandleDispose(h);
}

}  // namespace

void Extended80ToDouble(const void* source10, void* destination) {
  double d;
  TbxExtended80ToDouble(source10, &d);
  std::memcpy(destination, &d, kDoubleSize);
}

void DoubleToExtended80(double value, void* destination10) {
  TbxDoubleToExtended80(value, destination10);
}

OSErr ExtendedArrayToDoubles(TbxHandle* variable) {
  return ConvertToNewHandle(variable, kStoredSize, kDoubleSize, Extended80ToDoubleArray);
}

OSErr RealArrayToExtended80(TbxHandle* variable) {
  return ConvertToNewHandle(variable, kDoubleSize, kStoredSize, DoubleToExtended80Array);
}

OSErr ExtendedArrayToDoublesInto(TbxHandle stored, TbxHandle doubles) {
  int32_t size = TbxHandleGetSize(stored);
  if (size < 0) return SizeError();
  int32_t count = size / kStoredSize;
  int32_t wanted = count * kDoubleSize;
  int32_t have = TbxHandleGetSize(doubles);
  if (have < 0) return SizeError();
  if (have != wanted) {
    TbxHandleSetSize(doubles, wanted);
    if (OSErr e = TbxMemoryError()) return e;
  }
  HandleStateSaver from(stored);
  HandleStateSaver to(doubles);
  if (count > 0) Extended80ToDoubleArray(from.data(), to.data(), count);
  return kNoErr;
}

OSErr RealArrayRowsToExtended(TbxHandle* table) {
  int32_t size = TbxHandleGetSize(*table);
  if (size < 0) return SizeError();
  {
    HandleStateSaver t(*table);
    if (size < 1 || t.as<unsigned char>()[kRowKind] != kRealArrayKind) return kNoErr;
  }
  TbxHandle copy = TbxHandleDuplicate(*table);
  if (!copy) return AllocationError();
  int32_t rows = size / kRealArrayRowSize;
  std::vector<TbxHandle> made;
  OSErr failure = kNoErr;
  {
    HandleStateSaver c(copy);
    for (int32_t i = 0; i < rows && !failure; ++i) {
      TbxHandle h = RowHandle(Row(c, i));
      failure = RealArrayToExtended80(&h);
      if (!failure) {
        made.push_back(h);
        SetRowHandle(Row(c, i), h);
      }
    }
  }
  if (failure) {
    DisposeAll(made);
    TbxHandleDispose(copy);
    return failure;
  }
  *table = copy;
  return kNoErr;
}

OSErr RealArrayRowsFromExtended(TbxHandle stored, TbxHandle memory) {
  if (stored == memory) return kNoErr;
  int32_t storedSize = TbxHandleGetSize(stored);
  int32_t memorySize = TbxHandleGetSize(memory);
  if (storedSize < 0 || memorySize < 0) return SizeError();
  int32_t rows = storedSize / kRealArrayRowSize;
  int32_t oldRows = memorySize / kRealArrayRowSize;

  // Everything that can fail comes before anything is freed: the row handles
  // to drop are noted, the new rows' empty handles made, then the table sized.
  std::vector<TbxHandle> dropped, fresh;
  if (oldRows > rows) {
    HandleStateSaver m(memory);
    for (int32_t i = rows; i < oldRows; ++i) dropped.push_back(RowHandle(Row(m, i)));
  }
  for (int32_t i = oldRows; i < rows; ++i) {
    TbxHandle h = TbxHandleNew(0);
    if (!h) {
      OSErr e = AllocationError();
      DisposeAll(fresh);
      return e;
    }
    fresh.push_back(h);
  }
  if (memorySize != rows * kRealArrayRowSize) {
    TbxHandleSetSize(memory, rows * kRealArrayRowSize);
    if (OSErr e = TbxMemoryError()) {
      DisposeAll(fresh);
      return e;
    }
  }
  DisposeAll(dropped);
  {
    HandleStateSaver s(stored);
    HandleStateSaver m(memory);
    for (int32_t i = oldRows; i < rows; ++i) {
      unsigned char* row = Row(m, i);
      row[kRowKind] = Row(s, i)[kRowKind];
      std::memcpy(row + kRowAttribute, Row(s, i) + kRowAttribute, 2);
      SetRowHandle(row, fresh[size_t(i - oldRows)]);
    }
    for (int32_t i = 0; i < rows; ++i) {
      TbxHandle from = RowHandle(Row(s, i));
      if (OSErr e = ExtendedArrayToDoublesInto(from, RowHandle(Row(m, i)))) return e;
      SetRowLastIndex(Row(m, i), TbxHandleGetSize(from) / kStoredSize - 1);
    }
    for (int32_t i = 0; i < rows; ++i) TbxHandleDispose(RowHandle(Row(s, i)));
  }
  TbxHandleDispose(stored);
  return kNoErr;
}

int32_t RealToLong(const double* x) {
  double r = TbxRealTruncate(*x);
  // The bounds are exact doubles; NaN fails both tests.
  if (!(r >= -2147483648.0 && r < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(r);
}

double NaturalLog(const double* x) { return double(std::log(static_cast<long double>(*x))); }
double RealExp(const double* x) { return double(std::exp(static_cast<long double>(*x))); }
double RealCos(const double* x) { return double(std::cos(static_cast<long double>(*x))); }
double RealSin(const double* x) { return double(std::sin(static_cast<long double>(*x))); }
double RealTan(const double* x) { return double(std::tan(static_cast<long double>(*x))); }
double RealArcTan(const double* x) { return double(std::atan(static_cast<long double>(*x))); }

double RealPower(double x, double y) { return std::pow(x, y); }

bool RealIsNaN(const double* x) {
  uint64_t bits;
  std::memcpy(&bits, x, 8);
  return (bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull &&
         (bits & 0x000FFFFFFFFFFFFFull) != 0;
}

void RealToDecimalString(const TbxDecimalForm& form, const double* x, TbxPString out) {
  TbxRealToDecimalText(form, *x, out);
}

void SetRoundingMode(int16_t mode) { TbxSetRoundingDirection(mode); }
