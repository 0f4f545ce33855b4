// The framework's typed values.
//
// VValue is one interface through which booleans, 16-bit and 32-bit integers,
// times, reals, dates, strings, blobs, language pointers and whole arrays of
// values are read, written, converted into one another, compared, copied and
// streamed.  Conversions are total: an operation a class does not support does
// nothing (From...) or yields the default (Get...: false, 0, 0.0, the empty date,
// an empty text); a comparison a class does not support answers -1000.
//
// The "InMem" classes (VBoolInMem, VWordInMem, VLongInMem, VHourInMem,
// VRealInMem, VDateInMem) are views over storage that lives elsewhere (a record
// buffer, a structure, a local); they never own it and the caller keeps it alive
// as long as the value object.  A view built over null storage reads as the
// default and ignores writes.  VBoolean, VWord, VLong, VHour, VReal and VDate
// keep the storage inside the object and behave the same.
//
// Every operation from SetNull on takes a trailing element index: single values
// ignore it and are always called with -1; value arrays use it (1..count, or -1
// for the current element).  Targets and sources are passed by address; a null
// one makes the operation do nothing (CompareTo: -1000).
//
// Flat form (LoadFromPtr, WriteToPtr, GetSpace): the bytes of the storage as
// they stand in memory, host byte order:
//   boolean 1 byte, word 2, long 4, time 4 (seconds), real 8 (IEEE double),
//   date 6 (day, month, year as three 16-bit values).
//
// Not thread-safe: the program runs on one thread.
#pragma once

#include <cstdint>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"

class VString;  // kernel/values/vstring.h

// A date: three signed 16-bit values in the order day, month, year.  All zero is
// the empty date.  Six bytes; records keep it as it stands.
struct DateRec {
  int16_t day = 0;
  int16_t month = 0;
  int16_t year = 0;
  friend bool operator==(const DateRec&, const DateRec&) = default;
};
static_assert(sizeof(DateRec) == 6);

// The kind code of a value (GetValueKind), also written under the 'VVAL' tag.
// Arrays are 100 + element kind - 1.  4, 11, 12, 103, 105 and 108 are not used.
enum VValueKind : int32_t {
  kValueKindEmpty = 0,
  kValueKindBoolean = 1,
  kValueKindWord = 2,
  kValueKindLong = 3,
  kValueKindReal = 5,
  kValueKindTime = 6,
  kValueKindDate = 7,
  kValueKindString = 8,
  kValueKindBlob = 9,
  kValueKindImage = 10,
  kValueKindPointer = 13,
  kValueKindArrayBoolean = 100,
  kValueKindArrayWord = 101,
  kValueKindArrayLong = 102,
  kValueKindArrayReal = 104,
  kValueKindArrayDate = 106,
  kValueKindArrayString = 107,
  kValueKindArrayImage = 109,
};

// CompareTo's answer for values that have no order between them.
constexpr int32_t kValueNotComparable = -1000;

// The abstract value.  Null flag false after construction (VEmpty: true).
class VValue : public VObject {
 public:
  VValue() = default;
  ~VValue() override = default;

  // A new value of the inside-storage class with this value; never null
  // (VEmpty's clone excepted).  The caller owns it.  Null for classes that
  // cannot be cloned.
  virtual VValue* Clone() const = 0;
  // True for booleans, numbers, times, dates and strings.  Default false.
  virtual bool IsComparable() const;
  // True for value arrays.  Default false.
  virtual bool IsArray() const;
  // True for word, long and real values and their arrays.  Default false.
  virtual bool IsNumeric() const;
  // Default: nothing.
  virtual void SetDirty(bool flag);
  // Default false.
  virtual bool IsReadOnly() const;

  // Stores the null flag, then SetDirty(true).
  virtual void SetNull(bool flag, int32_t index = -1);
  virtual bool IsNull(int32_t index = -1) const;
  // Resets the value to its class's empty content, not null.  Default: nothing.
  virtual void Clear(int32_t index = -1);
  virtual VValueKind GetValueKind(int32_t index = -1) const = 0;

  // Reading as another type; defaults false, 0, 0.0.
  virtual bool GetBoolean(int32_t index = -1) const;
  virtual int16_t GetWord(int32_t index = -1) const;
  virtual int32_t GetLong(int32_t index = -1) const;
  virtual int64_t GetLong8(int32_t index = -1) const;
  virtual int32_t GetHour(int32_t index = -1) const;  // seconds
  virtual double GetReal(int32_t index = -1) const;
  // The value writes itself into target through target's From operation for
  // the value's natural type, so target's rules decide.  Default:
  // target->FromValue(this).
  virtual void GetNumber(VValue* target, int32_t index = -1) const;
  // *date receives the date; default the empty date.
  virtual void GetDate(DateRec* date, int32_t index = -1) const;
  // The value as text into target, shaped by an optional format value (null:
  // none).  Default: target->Clear().
  virtual void GetString(VString* target, const VValue* format = nullptr, int32_t index = -1) const;
  // As GetNumber, with the natural type of every class.  Default:
  // target->Clear().
  virtual void GetValue(VValue* target, int32_t index = -1) const;

  // Writing from another type.  Defaults: nothing.
  virtual void FromBoolean(bool flag, int32_t index = -1);
  virtual void FromWord(int16_t value, int32_t index = -1);
  virtual void FromLong(int32_t value, int32_t index = -1);
  virtual void FromLong8(int64_t value, int32_t index = -1);
  virtual void FromHour(int32_t seconds, int32_t index = -1);
  virtual void FromReal(double value, int32_t index = -1);
  virtual void FromNumber(const VValue* source, int32_t index = -1);
  virtual void FromDate(const DateRec& date, int32_t index = -1);
  virtual void FromString(const VString* source, int32_t index = -1);
  virtual void FromValue(const VValue* source, int32_t index = -1);

  // 1 when this value is greater than other's, -1 when smaller, 0 when equal;
  // the flag is the exact (case) flag of strings.  Default -1000.
  virtual int32_t CompareTo(const VValue* other, bool flag = false, int32_t index = -1) const;
  // The flat form: LoadFromPtr stores the bytes at address and clears the null
  // flag; WriteToPtr copies the bytes out; both answer the address after the
  // value.  GetSpace is its size.  Defaults: nothing, the address, 0.
  virtual const void* LoadFromPtr(const void* address, int32_t index = -1);
  virtual void* WriteToPtr(void* address, int32_t index = -1) const;
  virtual int32_t GetSpace(int32_t index = -1) const;

  // The real of an 8-byte (type 25) value: 0.0 in this system.
  static double GetRealNone(const VValue* value);

 private:
  bool null_ = false;
};

// The abstract single (non-array) value.
class VValueSingle : public VValue {
 public:
  VValueSingle() = default;
  ~VValueSingle() override = default;

  // The value's text (GetString) as Mac Roman bytes (encoding 0) in buffer:
  // at most size bytes, no terminator, never part of a character.  Returns
  // how many bytes were written; 0 for a null buffer or a size below 1.
  int32_t ToAnsiBuffer(void* buffer, int32_t size) const;
  // Sets the value from size bytes of Mac Roman text (FromString), as a
  // value reads its text.  The flag belongs to the callers' calling form and
  // changes nothing here.  Nothing for a null buffer or a negative size.
  void FromAnsiBuffer(const void* buffer, int32_t size, bool flag);
};

// ---------------------------------------------------------------------------
// Booleans: one byte of storage, 0 or 1.

class VBoolInMem : public VValueSingle {
 public:
  // A view over one byte at storage (not owned; may be null).
  explicit VBoolInMem(uint8_t* storage) : storage_(storage) {}

  VValue* Clone() const override;  // a VBoolean
  bool IsComparable() const override { return true; }
  void Clear(int32_t index = -1) override;
  VValueKind GetValueKind(int32_t index = -1) const override;
  bool GetBoolean(int32_t index = -1) const override;
  int16_t GetWord(int32_t index = -1) const override;
  int32_t GetLong(int32_t index = -1) const override;
  int64_t GetLong8(int32_t index = -1) const override;
  int32_t GetHour(int32_t index = -1) const override;
  double GetReal(int32_t index = -1) const override;
  void GetNumber(VValue* target, int32_t index = -1) const override;
  void GetString(VString* target, const VValue* format = nullptr,
                 int32_t index = -1) const override;
  void GetValue(VValue* target, int32_t index = -1) const override;
  void FromBoolean(bool flag, int32_t index = -1) override;
  void FromWord(int16_t value, int32_t index = -1) override;
  void FromLong(int32_t value, int32_t index = -1) override;
  void FromLong8(int64_t value, int32_t index = -1) override;
  void FromHour(int32_t seconds, int32_t index = -1) override;
  void FromReal(double value, int32_t index = -1) override;
  void FromNumber(const VValue* source, int32_t index = -1) override;
  void FromString(const VString* source, int32_t index = -1) override;
  void FromValue(const VValue* source, int32_t index = -1) override;
  int32_t CompareTo(const VValue* other, bool flag = false, int32_t index = -1) const override;
  const void* LoadFromPtr(const void* address, int32_t index = -1) override;
  void* WriteToPtr(void* address, int32_t index = -1) const override;
  int32_t GetSpace(int32_t index = -1) const override;

  // Stream form: the byte as a 16-bit value (kind 1 first under 'VVAL').
  int32_t ReadFromStream(VStream* stream, uint32_t tag) override;
  int32_t WriteToStream(VStream* stream, uint32_t tag) override;

 protected:
  bool Value() const { return storage_ && *storage_ != 0; }
  void Store(bool flag) {
    if (storage_) *storage_ = flag ? 1 : 0;
  }

 private:
  uint8_t* storage_;
};

class VBoolean : public VBoolInMem {
 public:
  explicit VBoolean(bool flag = false) : VBoolInMem(&value_), value_(flag ? 1 : 0) {}
  VBoolean(const VBoolean& other);
  VBoolean& operator=(const VBoolean& other);

 private:
  uint8_t value_;
};

// ---------------------------------------------------------------------------
// 16-bit signed integers.

class VWordInMem : public VValueSingle {
 public:
  explicit VWordInMem(int16_t* storage) : storage_(storage) {}

  VValue* Clone() const override;  // a VWord
  bool IsComparable() const override { return true; }
  bool IsNumeric() const override { return true; }
  void Clear(int32_t index = -1) override;
  VValueKind GetValueKind(int32_t index = -1) const override;
  bool GetBoolean(int32_t index = -1) const override;
  int16_t GetWord(int32_t index = -1) const override;
  int32_t GetLong(int32_t index = -1) const override;
  int64_t GetLong8(int32_t index = -1) const override;
  int32_t GetHour(int32_t index = -1) const override;
  double GetReal(int32_t index = -1) const override;
  void GetNumber(VValue* target, int32_t index = -1) const override;
  void GetString(VString* target, const VValue* format = nullptr,
                 int32_t index = -1) const override;
  void GetValue(VValue* target, int32_t index = -1) const override;
  void FromBoolean(bool flag, int32_t index = -1) override;
  void FromWord(int16_t value, int32_t index = -1) override;
  void FromLong(int32_t value, int32_t index = -1) override;
  void FromLong8(int64_t value, int32_t index = -1) override;
  void FromHour(int32_t seconds, int32_t index = -1) override;
  void FromReal(double value, int32_t index = -1) override;
  void FromNumber(const VValue* source, int32_t index = -1) override;
  void FromString(const VString* source, int32_t index = -1) override;
  void FromValue(const VValue* source, int32_t index = -1) override;
  int32_t CompareTo(const VValue* other, bool flag = false, int32_t index = -1) const override;
  const void* LoadFromPtr(const void* address, int32_t index = -1) override;
  void* WriteToPtr(void* address, int32_t index = -1) const override;
  int32_t GetSpace(int32_t index = -1) const override;

  // Stream form: the 16-bit value (kind 2 first under 'VVAL').
  int32_t ReadFromStream(VStream* stream, uint32_t tag) override;
  int32_t WriteToStream(VStream* stream, uint32_t tag) override;

 protected:
  int16_t Value() const { return storage_ ? *storage_ : 0; }
  void Store(int16_t value) {
    if (storage_) *storage_ = value;
  }

 private:
  int16_t* storage_;
};

class VWord : public VWordInMem {
 public:
  explicit VWord(int16_t value = 0) : VWordInMem(&value_), value_(value) {}
  VWord(const VWord& other);
  VWord& operator=(const VWord& other);

 private:
  int16_t value_;
};

// ---------------------------------------------------------------------------
// 32-bit signed integers.

class VLongInMem : public VValueSingle {
 public:
  explicit VLongInMem(int32_t* storage) : storage_(storage) {}

  VValue* Clone() const override;  // a VLong
  bool IsComparable() const override { return true; }
  bool IsNumeric() const override { return true; }
  void Clear(int32_t index = -1) override;
  VValueKind GetValueKind(int32_t index = -1) const override;
  bool GetBoolean(int32_t index = -1) const override;
  int16_t GetWord(int32_t index = -1) const override;
  int32_t GetLong(int32_t index = -1) const override;
  int64_t GetLong8(int32_t index = -1) const override;
  int32_t GetHour(int32_t index = -1) const override;
  double GetReal(int32_t index = -1) const override;
  void GetNumber(VValue* target, int32_t index = -1) const override;
  void GetString(VString* target, const VValue* format = nullptr,
                 int32_t index = -1) const override;
  void GetValue(VValue* target, int32_t index = -1) const override;
  void FromBoolean(bool flag, int32_t index = -1) override;
  void FromWord(int16_t value, int32_t index = -1) override;
  void FromLong(int32_t value, int32_t index = -1) override;
  void FromLong8(int64_t value, int32_t index = -1) override;
  void FromHour(int32_t seconds, int32_t index = -1) override;
  void FromReal(double value, int32_t index = -1) override;
  void FromNumber(const VValue* source, int32_t index = -1) override;
  void FromString(const VString* source, int32_t index = -1) override;
  void FromValue(const VValue* source, int32_t index = -1) override;
  int32_t CompareTo(const VValue* other, bool flag = false, int32_t index = -1) const override;
  const void* LoadFromPtr(const void* address, int32_t index = -1) override;
  void* WriteToPtr(void* address, int32_t index = -1) const override;
  int32_t GetSpace(int32_t index = -1) const override;

  // Stream form: the 32-bit value (kind 3 first under 'VVAL').
  int32_t ReadFromStream(VStream* stream, uint32_t tag) override;
  int32_t WriteToStream(VStream* stream, uint32_t tag) override;

 protected:
  int32_t Value() const { return storage_ ? *storage_ : 0; }
  void Store(int32_t value) {
    if (storage_) *storage_ = value;
  }

 private:
  int32_t* storage_;
};

class VLong : public VLongInMem {
 public:
  explicit VLong(int32_t value = 0) : VLongInMem(&value_), value_(value) {}
  VLong(const VLong& other);
  VLong& operator=(const VLong& other);

 private:
  int32_t value_;
};

// ---------------------------------------------------------------------------
// Times of day: 32-bit signed seconds.

class VHourInMem : public VValueSingle {
 public:
  explicit VHourInMem(int32_t* storage) : storage_(storage) {}

  VValue* Clone() const override;  // a VHour
  bool IsComparable() const override { return true; }
  void Clear(int32_t index = -1) override;
  VValueKind GetValueKind(int32_t index = -1) const override;
  bool GetBoolean(int32_t index = -1) const override;  // always false
  int16_t GetWord(int32_t index = -1) const override;
  int32_t GetLong(int32_t index = -1) const override;
  int64_t GetLong8(int32_t index = -1) const override;
  int32_t GetHour(int32_t index = -1) const override;
  double GetReal(int32_t index = -1) const override;
  void GetNumber(VValue* target, int32_t index = -1) const override;
  void GetString(VString* target, const VValue* format = nullptr,
                 int32_t index = -1) const override;
  void GetValue(VValue* target, int32_t index = -1) const override;
  void FromWord(int16_t value, int32_t index = -1) override;
  void FromLong(int32_t value, int32_t index = -1) override;
  void FromLong8(int64_t value, int32_t index = -1) override;
  void FromHour(int32_t seconds, int32_t index = -1) override;
  void FromReal(double value, int32_t index = -1) override;
  void FromNumber(const VValue* source, int32_t index = -1) override;
  // Null from source, then source.GetReal() truncated.
  void FromString(const VString* source, int32_t index = -1) override;
  void FromValue(const VValue* source, int32_t index = -1) override;
  int32_t CompareTo(const VValue* other, bool flag = false, int32_t index = -1) const override;
  const void* LoadFromPtr(const void* address, int32_t index = -1) override;
  void* WriteToPtr(void* address, int32_t index = -1) const override;
  int32_t GetSpace(int32_t index = -1) const override;

  // Stream form: the seconds as a 32-bit value (kind 6 first under 'VVAL').
  int32_t ReadFromStream(VStream* stream, uint32_t tag) override;
  int32_t WriteToStream(VStream* stream, uint32_t tag) override;

  // The current time of day (hours x 3600 + minutes x 60 + seconds); not null.
  void SetNow();
  // Parts of the stored seconds (division truncating toward zero):
  // seconds / 3600, (seconds / 60) mod 60, seconds mod 60.
  int32_t GetHours() const;
  int32_t GetMinutes() const;
  int32_t GetSeconds() const;
  // Replace one part, keeping the other two; the null flag is not touched.
  void SetHours(int32_t hours);
  void SetMinutes(int32_t minutes);
  void SetSeconds(int32_t seconds);

 protected:
  int32_t Value() const { return storage_ ? *storage_ : 0; }
  void Store(int32_t value) {
    if (storage_) *storage_ = value;
  }

 private:
  int32_t* storage_;
};

class VHour : public VHourInMem {
 public:
  explicit VHour(int32_t seconds = 0) : VHourInMem(&value_), value_(seconds) {}
  VHour(const VHour& other);
  VHour& operator=(const VHour& other);

  // The time text is read by the host (HostTextToTime) and stored by FromLong.
  void FromString(const VString* source, int32_t index = -1) override;

 private:
  int32_t value_;
};

// ---------------------------------------------------------------------------
// Reals: an 8-byte IEEE double.

class VRealInMem : public VValueSingle {
 public:
  explicit VRealInMem(double* storage) : storage_(storage) {}

  VValue* Clone() const override;  // a VReal
  bool IsComparable() const override { return true; }
  bool IsNumeric() const override { return true; }
  void Clear(int32_t index = -1) override;
  VValueKind GetValueKind(int32_t index = -1) const override;
  bool GetBoolean(int32_t index = -1) const override;
  int16_t GetWord(int32_t index = -1) const override;
  int32_t GetLong(int32_t index = -1) const override;
  int64_t GetLong8(int32_t index = -1) const override;
  int32_t GetHour(int32_t index = -1) const override;
  double GetReal(int32_t index = -1) const override;
  void GetNumber(VValue* target, int32_t index = -1) const override;
  void GetString(VString* target, const VValue* format = nullptr,
                 int32_t index = -1) const override;
  void GetValue(VValue* target, int32_t index = -1) const override;
  void FromBoolean(bool flag, int32_t index = -1) override;
  void FromWord(int16_t value, int32_t index = -1) override;
  void FromLong(int32_t value, int32_t index = -1) override;
  void FromLong8(int64_t value, int32_t index = -1) override;
  void FromHour(int32_t seconds, int32_t index = -1) override;
  void FromReal(double value, int32_t index = -1) override;
  void FromNumber(const VValue* source, int32_t index = -1) override;
  void FromString(const VString* source, int32_t index = -1) override;
  void FromValue(const VValue* source, int32_t index = -1) override;
  int32_t CompareTo(const VValue* other, bool flag = false, int32_t index = -1) const override;
  const void* LoadFromPtr(const void* address, int32_t index = -1) override;
  void* WriteToPtr(void* address, int32_t index = -1) const override;
  int32_t GetSpace(int32_t index = -1) const override;

  // Stream form: the stream's real form (kind 5 first under 'VVAL').
  int32_t ReadFromStream(VStream* stream, uint32_t tag) override;
  int32_t WriteToStream(VStream* stream, uint32_t tag) override;

 protected:
  double Value() const { return storage_ ? *storage_ : 0.0; }
  void Store(double value) {
    if (storage_) *storage_ = value;
  }

 private:
  double* storage_;
};

class VReal : public VRealInMem {
 public:
  explicit VReal(double value = 0.0) : VRealInMem(&value_), value_(value) {}
  VReal(const VReal& other);
  VReal& operator=(const VReal& other);

 private:
  double value_;
};

// ---------------------------------------------------------------------------
// Dates: a DateRec.  FromDate, FromString and FromValue normalise what they
// store (31/4/2001 becomes 1/5/2001); LoadFromPtr and the stream read do not.

class VDateInMem : public VValueSingle {
 public:
  explicit VDateInMem(DateRec* storage) : storage_(storage) {}

  VValue* Clone() const override;  // a VDate
  bool IsComparable() const override { return true; }
  void Clear(int32_t index = -1) override;
  VValueKind GetValueKind(int32_t index = -1) const override;
  void GetNumber(VValue* target, int32_t index = -1) const override;
  void GetDate(DateRec* date, int32_t index = -1) const override;
  void GetString(VString* target, const VValue* format = nullptr,
                 int32_t index = -1) const override;
  void GetValue(VValue* target, int32_t index = -1) const override;
  void FromDate(const DateRec& date, int32_t index = -1) override;
  void FromString(const VString* source, int32_t index = -1) override;
  void FromValue(const VValue* source, int32_t index = -1) override;
  // Year, then month, then day.
  int32_t CompareTo(const VValue* other, bool flag = false, int32_t index = -1) const override;
  const void* LoadFromPtr(const void* address, int32_t index = -1) override;
  void* WriteToPtr(void* address, int32_t index = -1) const override;
  int32_t GetSpace(int32_t index = -1) const override;

  // Stream form: year, month, day as three 16-bit values (kind 7 first under
  // 'VVAL'); read back without normalising.
  int32_t ReadFromStream(VStream* stream, uint32_t tag) override;
  int32_t WriteToStream(VStream* stream, uint32_t tag) override;

  // Today's date; not null.
  void SetToday();
  // FromDate(date).
  void SetDateFields(const DateRec& date);
  // Day arithmetic on the stored date (kernel/values/vdate.h): its day number,
  // its seconds since 1 January of year 0; the stored date set from a day number
  // or from seconds (null flag untouched); Normalize brings day and month into
  // range (the empty date stays).
  int32_t DayNumber() const;
  void FromDayNumber(int64_t dayNumber);
  int64_t ToSeconds() const;
  void SetFromSeconds(int64_t seconds);
  void Normalize();

 protected:
  DateRec Value() const { return storage_ ? *storage_ : DateRec{}; }
  void Store(const DateRec& date) {
    if (storage_) *storage_ = date;
  }

 private:
  DateRec* storage_;
};

class VDate : public VDateInMem {
 public:
  // The empty date.
  VDate() : VDateInMem(&value_) {}
  // The date as given (not normalised).
  explicit VDate(const DateRec& date) : VDateInMem(&value_), value_(date) {}
  VDate(const VDate& other);
  VDate& operator=(const VDate& other);

 private:
  DateRec value_;
};

// ---------------------------------------------------------------------------
// Blobs (kind 9): a memory-manager handle with the data, null when empty.

class VBlob : public VValueSingle {
 public:
  // Empty: no handle, size 0.
  VBlob() = default;
  // A copy of size bytes at data in a new handle; stays empty when size <= 0,
  // data is null, or the memory manager gives no handle.
  VBlob(const void* data, int32_t size);
  // Disposes the handle.
  ~VBlob() override;
  VBlob(const VBlob&) = delete;
  VBlob& operator=(const VBlob&) = delete;

  // A new VBlob with a copy of the data (empty when the copy fails).
  VValue* Clone() const override;
  VValueKind GetValueKind(int32_t index = -1) const override;

  // The handle (owned by the blob; null when empty) and the data size.
  TbxHandle GetDataHandle() const { return data_; }
  int32_t GetDataSize() const { return size_; }

 private:
  TbxHandle data_{};
  int32_t size_ = 0;
};

// ---------------------------------------------------------------------------
// The empty value (kind 0): no content; null from construction and for ever.

class VEmpty : public VValueSingle {
 public:
  VEmpty();
  VValue* Clone() const override;  // a new VEmpty
  VValueKind GetValueKind(int32_t index = -1) const override;
  // Both do nothing: a VEmpty stays null.
  void SetNull(bool flag, int32_t index = -1) override;
  void Clear(int32_t index = -1) override;

  // Stream form: kind 0 under 'VVAL', else nothing; reading reads nothing.
  int32_t ReadFromStream(VStream* stream, uint32_t tag) override;
  int32_t WriteToStream(VStream* stream, uint32_t tag) override;
};

// ---------------------------------------------------------------------------
// Language pointers (kind 13).
//
// The pointer description, 40 bytes:
//   off size  by name (byName != 0)          otherwise
//    0   1    by-name flag                   by-name flag (0)
//    1   1    byte passed to the host        -
//    2  32    the variable's name, length-   2: first number (16-bit)
//             prefixed (up to 31 characters) 4: second number (16-bit)
//                                            6: number of indexes (16-bit)
//                                            8: the indexes, 16-bit each
//   34   4    32-bit value that must match   (up to 16 indexes, to offset 40)
// Multi-byte fields in host byte order.

#pragma pack(push, 2)
struct VPointerByName {
  uint8_t name[32];  // length byte, then up to 31 characters
  int32_t match;
};
struct VPointerByNumbers {
  int16_t first;
  int16_t second;
  int16_t indexCount;
  int16_t indexes[16];
};
struct VPointerDesc {
  uint8_t byName;
  uint8_t hostByte;
  union {
    VPointerByName var;
    VPointerByNumbers item;
  };
};
#pragma pack(pop)
static_assert(sizeof(VPointerDesc) == 40);

class VPointer : public VValueSingle {
 public:
  // Cleared: description and type code zero.
  VPointer();
  // A copy of the description and the type code.
  VPointer(const VPointerDesc& description, int16_t type);

  VValue* Clone() const override;  // a VPointer with the same description and type
  VValueKind GetValueKind(int32_t index = -1) const override;

  // 1 by name; else 3 when both numbers are not 0, 2 when only the second is
  // not 0, 0 when the second is 0.
  virtual int32_t GetPointerKind() const;

  // Zeroes description and type code.
  void Clear(int32_t index = -1) override;
  // A new 42-byte handle: the 40-byte description, then the 16-bit type code
  // (host order).  The caller owns it; null when the memory manager gives none.
  TbxHandle ToHandle() const;

  const VPointerDesc& GetDescription() const { return desc_; }
  int16_t GetType() const { return type_; }

  // Whether two descriptions designate the same thing.  By name: both by name,
  // equal 32-bit values at offset 34, and the host's name comparison (service
  // -566) answers equal.  Otherwise: neither by name, equal first and second
  // numbers, index counts and indexes.  A by-name pointer never equals one that
  // is not.
  static bool IsEqual(const VPointerDesc& a, const VPointerDesc& b);

 private:
  VPointerDesc desc_{};
  int16_t type_ = 0;
};

// The language's pointer values.
class VQzPointer : public VPointer {
 public:
  VQzPointer() = default;
  VQzPointer(const VPointerDesc& description, int16_t type) : VPointer(description, type) {}
  VValue* Clone() const override;  // a VQzPointer
};
