#include "structure/form_walker.h"

#include <cstring>

namespace {

constexpr int32_t kHeadSize = 8;
constexpr int kMaxGroupDepth = 32;
constexpr size_t kFormNameMax = 64;

struct Walk {
  const uint8_t* data;
  int32_t size;
  std::string form;
  int16_t caller;
  FormReferenceProc callback;
  void* user;
};

bool Read16(const Walk& w, int32_t at, int16_t* v) {
  if (at < 0 || at + 2 > w.size) return false;
  std::memcpy(v, w.data + at, 2);
  return true;
}

// A padded length-prefixed name at at: *end after it.
bool ReadName(const Walk& w, int32_t at, std::string* name, int32_t* end) {
  if (at >= w.size) return false;
  const int32_t n = w.data[at];
  *end = at + ((n + 2) / 2) * 2;
  if (*end > w.size) return false;
  name->assign(reinterpret_cast<const char*>(w.data + at + 1), size_t(n));
  return true;
}

void Report(const Walk& w, int16_t reference, const std::string& suffix) {
  if (reference == 0 || !w.callback) return;
  w.callback(w.caller, reference, w.form.substr(0, kFormNameMax) + "." + suffix, w.user);
}

// The tail of kinds 1 and 9 from at: *end after it.
bool ReadTail(const Walk& w, int32_t at, int32_t* end) {
  int16_t v = 0;
  if (!Read16(w, at, &v)) return false;
  if (v == -2) {
    at += 4;
    if (!Read16(w, at, &v)) return false;
  }
  if (v == 0) {
    *end = at + 2;
    return *end <= w.size;
  }
  std::string ignored;
  return ReadName(w, at + 70, &ignored, end);
}

bool WalkList(const Walk& w, int32_t* at, int depth) {
  for (;;) {
    if (*at >= w.size) return false;
    const uint8_t kind = w.data[*at];
    const int32_t o = *at;
    int32_t end = 0;
    int16_t reference = 0, length16 = 0;
    std::string name;
    switch (kind) {
      case 0: *at = o + 2; return *at <= w.size;
      case 1:
        if (!Read16(w, o + 28, &reference) || !ReadName(w, o + 30, &name, &end) ||
            !ReadTail(w, end, &end))
          return false;
        Report(w, reference, name + " ...");
        break;
      case 2:
      case 3:
      case 4:
      case 6: end = o + 36; break;
      case 5:
      case 20:
        if (!Read16(w, o + 30, &length16) || length16 < 0) return false;
        end = o + 32 + ((length16 + 1) / 2) * 2;
        break;
      case 9: {
        std::string own;
        int32_t ignored = 0;
        if (!Read16(w, o + 36, &reference) || !ReadName(w, o + 10, &own, &ignored) ||
            !ReadName(w, o + 44, &name, &end) || !ReadTail(w, end, &end))
          return false;
        Report(w, reference, own);
        break;
      }
      case 10: {
        if (o + 14 > w.size) return false;
        int32_t length;
        std::memcpy(&length, w.data + o + 10, 4);
        if (length < 0 || (length & 0x40000000)) return false;
        end = o + 14 + int32_t((int64_t(length) + 1) / 2 * 2);
        break;
      }
      case 11: end = o + 50; break;
      case 18: {
        if (depth >= kMaxGroupDepth) return false;
        int32_t inner = o + 8;
        if (!WalkList(w, &inner, depth + 1)) return false;
        end = inner;
        break;
      }
      case 19: end = o + 40; break;
      default: return false;
    }
    if (end > w.size || end <= o) return false;
    *at = end;
  }
}

}  // namespace

bool WalkFormReferences(const std::string& formName, const uint8_t* data, int32_t size,
                        int16_t caller, FormReferenceProc callback, void* user) {
  if (!data || size < kHeadSize + 2 || data[0] != 13) return false;
  Walk w{data, size, formName, caller, callback, user};
  int32_t at = kHeadSize;
  return WalkList(w, &at, 0) && at == size;
}
