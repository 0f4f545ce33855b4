// Test support of the form loaders: a writer of flat form resources and
// readers of the records they load into.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "language/forms/object_records.h"
#include "platform/tbx_memory.h"

namespace formtest {

// Writes a flat form front to back, in native order.
struct FlatForm {
  std::vector<uint8_t> b;
  FlatForm& U16(int32_t v) {
    const int16_t w = int16_t(v);
    b.insert(b.end(), reinterpret_cast<const uint8_t*>(&w),
             reinterpret_cast<const uint8_t*>(&w) + 2);
    return *this;
  }
  FlatForm& U32(int32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  FlatForm& Bytes(const std::vector<uint8_t>& bytes) {
    b.insert(b.end(), bytes.begin(), bytes.end());
    return *this;
  }
  FlatForm& Pad() {
    if (b.size() & 1) b.push_back(0);
    return *this;
  }
  FlatForm& Str(const std::string& s) {
    b.push_back(uint8_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return Pad();
  }
  // A fixed body of n bytes: the rectangle first, the rest zero.
  FlatForm& Body(int32_t n, int16_t top, int16_t left, int16_t bottom, int16_t right) {
    U16(top).U16(left).U16(bottom).U16(right);
    b.resize(b.size() + size_t(n - 8), 0);
    return *this;
  }
  FlatForm& Kind(int k) { return U16(k); }
  FlatForm& Text(const std::string& text, int16_t top = 0) {
    Kind(5).Body(28, top, 0, int16_t(top + 10), 50).U16(int32_t(text.size()));
    b.insert(b.end(), text.begin(), text.end());
    return Pad();
  }
  FlatForm& Field(const std::string& format, int16_t top = 0) {
    return Kind(1).Body(28, top, 0, int16_t(top + 10), 50).Str(format).U16(0);
  }
  FlatForm& Rect(int16_t top, int16_t left, int16_t bottom, int16_t right) {
    return Kind(2).Body(34, top, left, bottom, right);
  }
  // A variable of sub-kind, font size and height.
  FlatForm& Variable(const std::string& name, uint8_t subKind, int16_t fontSize, int16_t height) {
    Kind(9).Body(40, 0, 0, height, 80);
    b[b.size() - 40 + (kVarSubKind - kObjRect)] = subKind;
    std::memcpy(&b[b.size() - 40 + (kVarFontSize - kObjRect)], &fontSize, 2);
    return U16(0).Str(name).U16(0);
  }
  FlatForm& End() { return Kind(0); }
};

inline FlatForm Head(int pages) { return FlatForm().U16(13).U16(pages); }

inline std::vector<TbxHandle> ChainOf(TbxHandle first) {
  std::vector<TbxHandle> out;
  for (TbxHandle h = first; h && out.size() < 100; h = ObjGetHandle(h, kObjNext)) out.push_back(h);
  return out;
}

inline std::vector<TbxHandle> Page(TbxHandle form, int page) {
  return ChainOf(ObjGetHandle(form, kFormPages + 8 * page));
}

inline std::string TextOf(TbxHandle record) {
  const TbxHandle text = ObjGetHandle(record, kTextHandle);
  return std::string(static_cast<const char*>(TbxHandleDeref(text)),
                     size_t(TbxHandleGetSize(text)));
}

inline std::string PStringAt(TbxHandle record, int32_t at) {
  const auto* p = static_cast<const char*>(TbxHandleDeref(record)) + at;
  return std::string(p + 1, size_t(uint8_t(p[0])));
}

}  // namespace formtest
