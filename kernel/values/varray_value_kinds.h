// The seven value array classes.  Include "kernel/values/varray_value.h",
// which includes this file.
//
// Each constructor takes an element count (the array starts with that many
// empty elements: false, 0, 0.0, the empty date, missing strings and
// pictures); each copy constructor copies the elements (string and picture
// arrays clone their element objects, so that no object is shared) and sets
// the current element to the count.  Clone answers such a copy (the caller
// owns it).
//
// Find(value, start, forward, test) of the word, long, real and date arrays:
//   -1 when the array is empty, start lies outside 1..count, or no element
//   passes; otherwise the 1-based index of the first element, from start,
//   for which the test holds:
//      0  element = value      1  element < value      2  element <= value
//     -2  element >= value    -1  element > value
//   The long, real and date arrays scan backwards (down to 1) when forward is
//   false; the word array always scans forwards.  A kept-sorted array asked
//   for test 0 forwards from 1 searches by bisection (the index of an equal
//   element, not necessarily the first).
// The string array reads the tests the other way round (see its Find).
#pragma once

#include "kernel/values/varray_value.h"

// ---------------------------------------------------------------------------
// Booleans, one bit each.  Never sorted (Sort, Reverse: nothing).

class VArrayBoolean : public VArrayValue {
 public:
  explicit VArrayBoolean(int32_t count = 0);
  VArrayBoolean(const VArrayBoolean& other);

  VValue* Clone() const override;
  VValueKind GetValueKind(int32_t index = -1) const override;  // 100
  VValueKind GetElementKind() const override;                  // 1

  bool GetBoolean(int32_t index = -1) const override;  // the bit
  int16_t GetWord(int32_t index = -1) const override;  // 0 or 1
  int32_t GetLong(int32_t index = -1) const override;
  int32_t GetHour(int32_t index = -1) const override;
  double GetReal(int32_t index = -1) const override;                  // 0.0 or 1.0
  void GetNumber(VValue* target, int32_t index = -1) const override;  // FromLong
  // GetString (inherited) always clears the target.
  void GetValue(VValue* target, int32_t index = -1) const override;  // FromBoolean

  // Store "not 0"; FromLong8 and FromDate do nothing.
  void FromBoolean(bool flag, int32_t index = -1) override;
  void FromWord(int16_t value, int32_t index = -1) override;
  void FromLong(int32_t value, int32_t index = -1) override;
  void FromHour(int32_t seconds, int32_t index = -1) override;
  void FromReal(double value, int32_t index = -1) override;
  void FromNumber(const VValue* source, int32_t index = -1) override;   // GetLong() != 0
  void FromString(const VString* source, int32_t index = -1) override;  // GetBoolean()
  void FromValue(const VValue* source, int32_t index = -1) override;    // GetBoolean()
  // The bit against other's GetBoolean (false before true).
  int32_t CompareTo(const VValue* other, bool flag = false, int32_t index = -1) const override;

  int32_t FindValue(const VValue* value, int32_t start, bool forward, int32_t test) const override;
  // The first element equal to value from start forwards, or from start
  // down to 1 backwards; -1 when none or when start lies outside 1..count.
  int32_t Find(bool value, int32_t start = 1, bool forward = true) const;

  // Stream form (varray_value_stream.cc): count, then the packed bytes.
  int32_t ReadFromStream(VStream* stream, uint32_t tag) override;
  int32_t WriteToStream(VStream* stream, uint32_t tag) override;
};

// ---------------------------------------------------------------------------
// Signed 16-bit integers.  A kept-sorted array sorts itself again after every
// From operation that stores a value.

class VArrayWord : public VArrayValue {
 public:
  explicit VArrayWord(int32_t count = 0);
  VArrayWord(const VArrayWord& other);

  VValue* Clone() const override;
  bool IsNumeric() const override { return true; }
  VValueKind GetValueKind(int32_t index = -1) const override;  // 101
  VValueKind GetElementKind() const override;                  // 2

  bool GetBoolean(int32_t index = -1) const override;  // not 0
  int16_t GetWord(int32_t index = -1) const override;
  int32_t GetLong(int32_t index = -1) const override;  // sign-extended
  int32_t GetHour(int32_t index = -1) const override;
  double GetReal(int32_t index = -1) const override;
  void GetNumber(VValue* target, int32_t index = -1) const override;  // FromLong
  // FromWord, then the number format when one is given.
  void GetString(VString* target, const VValue* format = nullptr,
                 int32_t index = -1) const override;
  void GetValue(VValue* target, int32_t index = -1) const override;  // FromWord

  // Store the low 16 bits (a real truncated first); FromLong8 and FromDate
  // do nothing.
  void FromBoolean(bool flag, int32_t index = -1) override;
  void FromWord(int16_t value, int32_t index = -1) override;
  void FromLong(int32_t value, int32_t index = -1) override;
  void FromHour(int32_t seconds, int32_t index = -1) override;
  void FromReal(double value, int32_t index = -1) override;
  void FromNumber(const VValue* source, int32_t index = -1) override;   // GetLong()
  void FromString(const VString* source, int32_t index = -1) override;  // GetWord()
  void FromValue(const VValue* source, int32_t index = -1) override;    // GetWord()
  int32_t CompareTo(const VValue* other, bool flag = false,
                    int32_t index = -1) const override;  // against GetWord()

  int32_t FindValue(const VValue* value, int32_t start, bool forward, int32_t test) const override;
  // Always scans forwards: forward only allows the bisection of a
  // kept-sorted array.
  int32_t Find(int16_t value, int32_t start = 1, bool forward = true, int32_t test = 0) const;

  // Stream form: count, then count 16-bit values.
  int32_t ReadFromStream(VStream* stream, uint32_t tag) override;
  int32_t WriteToStream(VStream* stream, uint32_t tag) override;

 protected:
  int32_t CompareAt(const uint8_t* data, int32_t a, int32_t b) const override;
};

// ---------------------------------------------------------------------------
// Signed 32-bit integers.  Re-sorting as for words.

class VArrayLong : public VArrayValue {
 public:
  explicit VArrayLong(int32_t count = 0);
  VArrayLong(const VArrayLong& other);

  VValue* Clone() const override;
  bool IsNumeric() const override { return true; }
  VValueKind GetValueKind(int32_t index = -1) const override;  // 102
  VValueKind GetElementKind() const override;                  // 3

  bool GetBoolean(int32_t index = -1) const override;  // not 0
  int16_t GetWord(int32_t index = -1) const override;  // the low 16 bits
  int32_t GetLong(int32_t index = -1) const override;
  int32_t GetHour(int32_t index = -1) const override;
  double GetReal(int32_t index = -1) const override;
  void GetNumber(VValue* target, int32_t index = -1) const override;  // FromLong
  // FromLong, then the number format when one is given.
  void GetString(VString* target, const VValue* format = nullptr,
                 int32_t index = -1) const override;
  void GetValue(VValue* target, int32_t index = -1) const override;  // FromLong

  // Store the value (a real truncated); FromLong8 and FromDate do nothing.
  void FromBoolean(bool flag, int32_t index = -1) override;
  void FromWord(int16_t value, int32_t index = -1) override;
  void FromLong(int32_t value, int32_t index = -1) override;
  void FromHour(int32_t seconds, int32_t index = -1) override;
  void FromReal(double value, int32_t index = -1) override;
  void FromNumber(const VValue* source, int32_t index = -1) override;   // GetLong()
  void FromString(const VString* source, int32_t index = -1) override;  // GetLong()
  void FromValue(const VValue* source, int32_t index = -1) override;    // GetLong()
  int32_t CompareTo(const VValue* other, bool flag = false,
                    int32_t index = -1) const override;  // against GetLong()

  int32_t FindValue(const VValue* value, int32_t start, bool forward, int32_t test) const override;
  int32_t Find(int32_t value, int32_t start = 1, bool forward = true, int32_t test = 0) const;

  // Stream form: count, then count 32-bit values.
  int32_t ReadFromStream(VStream* stream, uint32_t tag) override;
  int32_t WriteToStream(VStream* stream, uint32_t tag) override;

 protected:
  int32_t CompareAt(const uint8_t* data, int32_t a, int32_t b) const override;
};

// ---------------------------------------------------------------------------
// IEEE doubles.  Re-sorting as for words.

class VArrayReal : public VArrayValue {
 public:
  explicit VArrayReal(int32_t count = 0);
  VArrayReal(const VArrayReal& other);

  VValue* Clone() const override;
  bool IsNumeric() const override { return true; }
  VValueKind GetValueKind(int32_t index = -1) const override;  // 104
  VValueKind GetElementKind() const override;                  // 5

  bool GetBoolean(int32_t index = -1) const override;  // not 0.0
  // Truncated toward zero (the low bits of the 64-bit truncation).
  int16_t GetWord(int32_t index = -1) const override;
  int32_t GetLong(int32_t index = -1) const override;
  int32_t GetHour(int32_t index = -1) const override;
  double GetReal(int32_t index = -1) const override;
  void GetNumber(VValue* target, int32_t index = -1) const override;  // FromReal
  // FromReal, then the number format when one is given.
  void GetString(VString* target, const VValue* format = nullptr,
                 int32_t index = -1) const override;
  void GetValue(VValue* target, int32_t index = -1) const override;  // FromReal

  // Store the value as a real; FromLong8 and FromDate do nothing.
  void FromBoolean(bool flag, int32_t index = -1) override;
  void FromWord(int16_t value, int32_t index = -1) override;
  void FromLong(int32_t value, int32_t index = -1) override;
  void FromHour(int32_t seconds, int32_t index = -1) override;
  void FromReal(double value, int32_t index = -1) override;
  void FromNumber(const VValue* source, int32_t index = -1) override;   // GetReal()
  void FromString(const VString* source, int32_t index = -1) override;  // GetReal()
  void FromValue(const VValue* source, int32_t index = -1) override;    // GetReal()
  int32_t CompareTo(const VValue* other, bool flag = false,
                    int32_t index = -1) const override;  // against GetReal()

  int32_t FindValue(const VValue* value, int32_t start, bool forward, int32_t test) const override;
  int32_t Find(double value, int32_t start = 1, bool forward = true, int32_t test = 0) const;

  // Stream form: count, then count reals in the stream's real form.
  int32_t ReadFromStream(VStream* stream, uint32_t tag) override;
  int32_t WriteToStream(VStream* stream, uint32_t tag) override;

 protected:
  int32_t CompareAt(const uint8_t* data, int32_t a, int32_t b) const override;
};

// ---------------------------------------------------------------------------
// Dates (DateRec: day, month, year).  Dates are stored as given, never
// normalised, and a From operation never re-sorts.  Order: year, month, day.

class VArrayDate : public VArrayValue {
 public:
  explicit VArrayDate(int32_t count = 0);
  VArrayDate(const VArrayDate& other);

  VValue* Clone() const override;
  VValueKind GetValueKind(int32_t index = -1) const override;  // 106
  VValueKind GetElementKind() const override;                  // 7

  // GetBoolean, GetWord, GetLong, GetHour, GetReal: the defaults (false, 0).
  void GetDate(DateRec* date, int32_t index = -1) const override;
  // target.FromValue of the element as a single date value.
  void GetNumber(VValue* target, int32_t index = -1) const override;
  // The element's text as a single date value gives it (format: the date
  // format code, GetLong of the format value).
  void GetString(VString* target, const VValue* format = nullptr,
                 int32_t index = -1) const override;
  void GetValue(VValue* target, int32_t index = -1) const override;  // FromDate

  void FromDate(const DateRec& date, int32_t index = -1) override;
  void FromString(const VString* source, int32_t index = -1) override;  // GetDate()
  void FromValue(const VValue* source, int32_t index = -1) override;    // GetDate()
  int32_t CompareTo(const VValue* other, bool flag = false,
                    int32_t index = -1) const override;  // against GetDate()

  int32_t FindValue(const VValue* value, int32_t start, bool forward, int32_t test) const override;
  int32_t Find(const DateRec& value, int32_t start = 1, bool forward = true,
               int32_t test = 0) const;

  // Stream form: count, then day, month, year (16-bit each) per element.
  int32_t ReadFromStream(VStream* stream, uint32_t tag) override;
  int32_t WriteToStream(VStream* stream, uint32_t tag) override;

 protected:
  int32_t CompareAt(const uint8_t* data, int32_t a, int32_t b) const override;
};

// ---------------------------------------------------------------------------
// Strings: each element a VString owned by the array, or missing (null).
//
// Reading a missing element gives the default; writing one first creates it:
// a VStr<31> for FromBoolean, FromWord and FromLong, a VStr<80> for FromHour,
// FromReal, FromNumber and FromDate, a VText for FromValue.  A kept-sorted
// array sorts itself again after FromBoolean, FromWord, FromLong, FromReal
// and FromString.

class VArrayString : public VArrayValue {
 public:
  explicit VArrayString(int32_t count = 0);
  VArrayString(const VArrayString& other);

  VValue* Clone() const override;
  VValueKind GetValueKind(int32_t index = -1) const override;  // 107
  VValueKind GetElementKind() const override;                  // 8

  // The element's own operation; GetLong8 always 0.
  bool GetBoolean(int32_t index = -1) const override;
  int16_t GetWord(int32_t index = -1) const override;
  int32_t GetLong(int32_t index = -1) const override;
  int32_t GetHour(int32_t index = -1) const override;
  double GetReal(int32_t index = -1) const override;
  void GetDate(DateRec* date, int32_t index = -1) const override;
  // target.FromString(element); target.Clear() for a missing element.
  void GetNumber(VValue* target, int32_t index = -1) const override;
  // target.AssignString(element), then the text mask when a format is given;
  // target.Clear() for a missing element.
  void GetString(VString* target, const VValue* format = nullptr,
                 int32_t index = -1) const override;
  void GetValue(VValue* target, int32_t index = -1) const override;

  void FromBoolean(bool flag, int32_t index = -1) override;
  void FromWord(int16_t value, int32_t index = -1) override;
  void FromLong(int32_t value, int32_t index = -1) override;
  void FromHour(int32_t seconds, int32_t index = -1) override;
  void FromReal(double value, int32_t index = -1) override;
  // The source writes its text (GetString without format) into the element.
  void FromNumber(const VValue* source, int32_t index = -1) override;
  void FromDate(const DateRec& date, int32_t index = -1) override;
  // When the element exists and its capacity holds the source's length it
  // takes the text; otherwise the element is replaced by a copy of the
  // source.
  void FromString(const VString* source, int32_t index = -1) override;
  void FromValue(const VValue* source, int32_t index = -1) override;
  // CompareText(element, other's text, flag); -1 for a missing element.
  int32_t CompareTo(const VValue* other, bool flag = false, int32_t index = -1) const override;

  int32_t FindValue(const VValue* value, int32_t start, bool forward, int32_t test) const override;
  // The first element from start (1..count, else -1), in the given
  // direction, for which CompareText(element, value, not exact) passes the
  // test: 0 equal; 1 element > value; 2 element >= value; -2 element <=
  // value; -1 element < value.  Missing elements are skipped by tests 0, 1
  // and 2 and stop the scan (counting as smaller) for -2 and -1.  A
  // kept-sorted array asked for test 0 forwards from 1 searches by
  // bisection, a missing element counting as smaller.  -1 when none.
  int32_t Find(const VString& value, int32_t start = 1, bool forward = true,
               int32_t test = 0) const;

  // Stream form: count, then each element's string kind and own form, or
  // 'NULL' for a missing element.
  int32_t ReadFromStream(VStream* stream, uint32_t tag) override;
  int32_t WriteToStream(VStream* stream, uint32_t tag) override;

 protected:
  int32_t CompareAt(const uint8_t* data, int32_t a, int32_t b) const override;
  // A string over a caller's buffer (VStrInMem, VMacStrInMem,
  // VAnsiStrInMem) is copied into a growable string of its encoding, so that
  // the array never holds a view of memory it does not own.
  VValue* CloneElement(const VValue& element) const override;
  bool AcceptsObject(const VValue& object) const override;

 private:
  VString* StringAt(int32_t position) const;
  // The element at position, created by make() when missing (null when the
  // position is invalid).
  template <typename Make>
  VString* StringForWrite(int32_t index, Make make);
};

// ---------------------------------------------------------------------------
// Pictures: each element an image value (kind 10) owned by the array, or
// missing.  Not comparable, not sorted, no stream form (-2).

class VArrayImage : public VArrayValue {
 public:
  explicit VArrayImage(int32_t count = 0);
  VArrayImage(const VArrayImage& other);

  VValue* Clone() const override;
  bool IsComparable() const override { return false; }
  VValueKind GetValueKind(int32_t index = -1) const override;  // 109
  VValueKind GetElementKind() const override;                  // 10

  // target.FromValue(element); target.Clear() for a missing element.
  void GetNumber(VValue* target, int32_t index = -1) const override;
  void GetValue(VValue* target, int32_t index = -1) const override;
  // The element becomes a clone of source when source is an image value,
  // else missing; the former element is deleted.
  void FromValue(const VValue* source, int32_t index = -1) override;

  int32_t FindValue(const VValue* value, int32_t start, bool forward,
                    int32_t test) const override;                // -1
  int32_t CompareElements(int32_t a, int32_t b) const override;  // -1000

 protected:
  bool AcceptsObject(const VValue& object) const override;
};
