// Fixture and helpers of the value array tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "kernel/values/varray_value.h"
#include "kernel/values/vstring.h"
#include "kernel/values/vstring_test_support.h"

// Every array test runs with a memory manager and the built-in international
// manager; no handle may outlive the test (StringTest checks).
class ArrayTest : public StringTest {};

// An image value for the picture arrays (the kernel has no picture class).
class FakeImage : public VValueSingle {
 public:
  explicit FakeImage(int32_t id) : id_(id) {}
  VValue* Clone() const override { return new FakeImage(id_); }
  VValueKind GetValueKind(int32_t = -1) const override { return kValueKindImage; }
  int32_t id() const { return id_; }

 private:
  int32_t id_;
};

template <typename Array, typename T>
void Fill(Array& array, std::initializer_list<T> values) {
  array.SetCount(int32_t(values.size()));
  int32_t i = 1;
  for (const T& v : values) {
    if constexpr (std::is_same_v<T, DateRec>) {
      array.FromDate(v, i++);
    } else if constexpr (std::is_same_v<T, bool>) {
      array.FromBoolean(v, i++);
    } else if constexpr (std::is_floating_point_v<T>) {
      array.FromReal(v, i++);
    } else {
      array.FromLong(int32_t(v), i++);
    }
  }
}

// Every element read as a long.
inline std::vector<int32_t> Longs(const VArrayValue& array) {
  std::vector<int32_t> out;
  for (int32_t i = 1; i <= array.GetCount(); ++i) out.push_back(array.GetLong(i));
  return out;
}

inline std::vector<double> Reals(const VArrayValue& array) {
  std::vector<double> out;
  for (int32_t i = 1; i <= array.GetCount(); ++i) out.push_back(array.GetReal(i));
  return out;
}

// Every element of a string array as UTF-8; "-" for a missing element.
inline std::vector<std::string> Texts(const VArrayValue& array) {
  std::vector<std::string> out;
  for (int32_t i = 1; i <= array.GetCount(); ++i) {
    const auto* s = static_cast<const VString*>(array.GetObjectAt(i));
    out.push_back(s ? Utf8(*s) : "-");
  }
  return out;
}

// A string array of the texts; "-" leaves the element missing.
inline void FillTexts(VArrayString& array, std::initializer_list<const char*> texts) {
  array.SetCount(int32_t(texts.size()));
  int32_t i = 1;
  for (const char* t : texts) {
    if (std::string(t) != "-") {
      VText text;
      text.FromCString(t, kEncodingMacRoman);
      array.FromString(&text, i);
    }
    ++i;
  }
}

inline VText Text(const char* t) {
  VText text;
  text.FromCString(t, kEncodingMacRoman);
  return text;
}
