// Cells for the language's tests: strings, texts, a nested array of values,
// and a short description of a cell's value.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "language/values/array_elements.h"
#include "language/values/array_storage.h"
#include "language/values/value_arrays.h"
#include "language/values/value_cell.h"
#include "platform/tbx_memory.h"

namespace value_test {

// A length-prefixed string.
inline std::vector<unsigned char> P(const std::string& s) {
  std::vector<unsigned char> out(256, 0);
  out[0] = uint8_t(std::min<size_t>(s.size(), 255));
  std::copy(s.begin(), s.begin() + out[0], out.begin() + 1);
  return out;
}

inline std::string FromP(const unsigned char* p) { return std::string(p + 1, p + 1 + p[0]); }

inline ValueCell Text(const std::string& s) {
  ValueCell c;
  c.type = kValText;
  ValueSetStr255(P(s).data(), &c);
  return c;
}

// "type:value" for the types the tests compare.
inline std::string Describe(const ValueCell& c) {
  char buf[64];
  const std::string t = std::to_string(c.type) + ":";
  switch (c.type) {
    case kValString: return t + FromP(CellString(c));
    case kValFixedString: return t + FromP(CellFixedString(c));
    case kValText: {
      unsigned char s[256];
      ValueGetStr255(&c, s);
      return t + FromP(s);
    }
    case kValReal: std::snprintf(buf, sizeof buf, "%g", CellReal(c)); return t + buf;
    case kValDate: {
      const DateRec d = CellDate(c);
      return t + std::to_string(d.day) + "/" + std::to_string(d.month) + "/" +
             std::to_string(d.year);
    }
    case kValBoolean: return t + std::to_string(int(CellBoolean(c)));
    case kValInteger: return t + std::to_string(CellInteger(c));
    case kValLong:
    case kValTime: return t + std::to_string(CellLong(c));
    case kValWide:
      return t + std::to_string(CellWideHigh(c)) + "," + std::to_string(CellWideLow(c));
    default: return t;
  }
}

// An array of values: 1 the text "top", 2 a text array {"first", "second"},
// 3 a picture of 10 bytes, 4 a long integer.
inline ValueCell ValueArrayWithNestedTexts() {
  ValueCell texts;
  InitTextArrayValue(&texts);
  AppendArrayElement(&texts, P("first").data());
  AppendArrayElement(&texts, P("second").data());
  ValueCell picture;
  picture.type = kValPicture;
  SetCellData(picture, 10, TbxHandleNew(10));
  const ValueCell elements[] = {ValueCell{}, Text("top"), texts, picture, MakeLongCell(9)};
  const TbxHandle storage = TbxHandleNew(5 * kCompactCellBytes);
  for (int i = 0; i < 5; ++i)
    StoreCompactCell(elements[i],
                     static_cast<uint8_t*>(TbxHandleDeref(storage)) + i * kCompactCellBytes);
  ValueCell a;
  a.type = kValValueArray;
  SetCellCount(a, 4);
  SetCellStorage(a, storage);
  SetCellCurrent(a, 0);
  return a;
}

// The text of element i (and of its element j unless -1) of an array of values.
inline std::string NestedText(const ValueCell& a, int32_t i, int32_t j) {
  ValueCell e;
  ArrayGetElement(&a, i, j, false, &e);
  unsigned char s[256];
  ValueGetStr255(&e, s);
  return FromP(s);
}

}  // namespace value_test
