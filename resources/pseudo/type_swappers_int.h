// The field-by-field converter that the swappers by type share; inside
// resources/pseudo only.
//
// Offsets are bytes from the start of the resource data.  A field is converted
// only when it lies wholly inside the data; one that does not marks the data
// as shorter than its layout (the swapper's failure, which becomes
// SwapErrorFlag).  Counts and lengths are returned as native values: read
// after reversing when converting from file order, before reversing when
// converting to it.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

class ResourceSwapper {
 public:
  ResourceSwapper(bool fromFile, void* data, int32_t size)
      : fromFile_(fromFile), data_(static_cast<uint8_t*>(data)), size_(data ? size : 0) {}

  bool fromFile() const { return fromFile_; }
  int64_t size() const { return size_; }
  uint8_t* data() const { return data_; }
  bool failed() const { return failed_; }
  void Fail() { failed_ = true; }

  bool Fits(int64_t at, int64_t width) const {
    return at >= 0 && width >= 0 && at <= size_ && width <= size_ - at;
  }

  // One 16- or 32-bit value; failure when it does not fit.
  void S16(int64_t at);
  void S32(int64_t at);
  // n consecutive values from at; failure when one does not fit (those that
  // fit are converted).
  void Run16(int64_t at, int64_t n);
  void Run32(int64_t at, int64_t n);
  // Every whole value from at to the end of the data (a last partial value is
  // left as it is).
  void Rest16(int64_t at);
  void Rest32(int64_t at);

  // Converts the field and returns its native value (16-bit unsigned or
  // signed, 32-bit unsigned); 0 and failure when it does not fit.
  int64_t Count16(int64_t at);
  int64_t Signed16(int64_t at);
  int64_t Count32(int64_t at);
  // The native value of a 16-bit field without converting it; 0 when it does
  // not fit.
  int64_t Peek16(int64_t at) const;
  // A 16-bit field as it lies in memory now (unsigned); 0 when it does not fit.
  int64_t Raw16(int64_t at) const;
  // A byte (never converted); 0 past the end.
  uint8_t Byte(int64_t at) const { return Fits(at, 1) ? data_[at] : 0; }

  // Applies template number to the length bytes at at, bounded by the data;
  // failure when the template ran past them or does not fit.
  void Template(int32_t number, int64_t at, int64_t length);

 private:
  bool fromFile_;
  uint8_t* data_;
  int64_t size_;
  bool failed_ = false;
};

inline int64_t RoundUpEven(int64_t n) { return n + (n & 1); }
inline int64_t RoundDownEven(int64_t n) { return n & ~int64_t{1}; }

// Layouts of the pseudo resource files' types (type_swappers_layouts.cc and
// type_swappers_code.cc) that the platform's converter shares.
void SwapNameList(ResourceSwapper& s);     // 'NAM#'
void SwapCodeRecord(ResourceSwapper& s);   // 'cdQz'
void SwapPrintRecord(ResourceSwapper& s);  // 'plpr'
void SwapPIWZ(ResourceSwapper& s);         // 'PIWZ'
void SwapQTRecord(ResourceSwapper& s);     // 'QT..'
void SwapColorTable(ResourceSwapper& s);   // 'clut'
void SwapPictureList(ResourceSwapper& s);  // 'PIC#'
void SwapFontList(ResourceSwapper& s);     // 'FON#'
void SwapStyleList(ResourceSwapper& s);    // 'Styl', 'Stlx' (and the platform's 'Stl#')
void SwapAccounts(ResourceSwapper& s);     // 'PAQz'
void SwapHeaderList(ResourceSwapper& s);   // 'QzHE', 'BAHE', ... (header lists)
void SwapForm(ResourceSwapper& s);         // 'FOQz'
void SwapMethodCode(ResourceSwapper& s);   // 'CCQz', 'ccQz'

// Descrambles or scrambles (the same step) the users and groups data with the
// account key (type_swappers.cc).
void ScrambleAccounts(uint8_t* data, int64_t size);

// The maintenance operations' converter (type_swappers.cc): calls the
// installed SwapResourceByType with this swapper's direction.
void SwapByProcessesLayer(ResourceSwapper& s, TbxResType type);
