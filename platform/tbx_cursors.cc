// 'CURS' and 'acur' resources, the built-in cursors and the current cursor.
#include "platform/tbx_cursors.h"

#include <array>
#include <cstring>
#include <map>

#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"

namespace {

constexpr TbxResType kCursorType = TbxFourCC("CURS");
constexpr TbxResType kAnimatedType = TbxFourCC("acur");
constexpr int32_t kRecordSize = 68;

struct Shape {
  std::array<uint16_t, 16> rows;
  int16_t v, h;
};

// The built-in cursors: their data, also their mask.
const Shape kBuiltIn[] = {
    {{0x0C60, 0x0280, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100,
      0x0100, 0x0100, 0x0100, 0x0280, 0x0C60},
     8,
     7},  // I-beam
    {{0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0xFFFE, 0x0100, 0x0100, 0x0100,
      0x0100, 0x0100, 0x0100, 0x0100, 0x0000},
     7,
     7},  // cross
    {{0x0380, 0x0380, 0x0380, 0x0380, 0x0380, 0x0380, 0xFFFE, 0xFFFE, 0xFFFE, 0x0380, 0x0380,
      0x0380, 0x0380, 0x0380, 0x0380, 0x0000},
     7,
     7},  // plus
    {{0x07C0, 0x07C0, 0x0FE0, 0x1830, 0x3118, 0x610C, 0x610C, 0x611C, 0x600C, 0x600C, 0x3018,
      0x1830, 0x0FE0, 0x07C0, 0x07C0, 0x0000},
     7,
     7},  // watch
};

struct State {
  std::map<int16_t, TbxHandle> builtIn;
  TbxCursor current;
  bool arrow = true;
};

State& S() {
  static State state;
  return state;
}

TbxHandle BuiltIn(int16_t id) {
  if (id < 1 || id > 4) return TbxHandle{};
  if (auto it = S().builtIn.find(id); it != S().builtIn.end() && TbxHandleIsValid(it->second)) {
    return it->second;
  }
  const Shape& shape = kBuiltIn[id - 1];
  uint8_t bytes[kRecordSize];
  for (int i = 0; i < 16; ++i) {
    for (int part = 0; part < 2; ++part) {
      bytes[part * 32 + i * 2] = uint8_t(shape.rows[size_t(i)] >> 8);
      bytes[part * 32 + i * 2 + 1] = uint8_t(shape.rows[size_t(i)]);
    }
  }
  bytes[64] = uint8_t(shape.v >> 8);
  bytes[65] = uint8_t(shape.v);
  bytes[66] = uint8_t(shape.h >> 8);
  bytes[67] = uint8_t(shape.h);
  const TbxHandle h = TbxHandleNew(kRecordSize);
  if (!h) return h;
  std::memcpy(TbxHandleDeref(h), bytes, kRecordSize);
  S().builtIn[id] = h;
  return h;
}

}  // namespace

TbxHandle TbxCursorGet(int16_t id) {
  const TbxHandle h = TbxResourceGet(kCursorType, id);
  if (h && TbxHandleGetSize(h) >= kRecordSize) return h;
  if (h) return TbxHandle{};
  return BuiltIn(id);
}

OSErr TbxCursorSetRecord(TbxHandle cursor) {
  if (!cursor) {
    S().arrow = true;
    TbxCursorSet(nullptr);
    return kNoErr;
  }
  if (!TbxHandleIsValid(cursor)) return kParamErr;
  TbxCursor decoded;
  {
    HandleStateSaver saver(cursor);
    if (TbxCursorDecode(saver.as<const uint8_t>(), size_t(TbxHandleGetSize(cursor)), &decoded) !=
        kNoErr) {
      return kParamErr;
    }
  }
  S().current = std::move(decoded);
  S().arrow = false;
  TbxCursorSet(&S().current);
  return kNoErr;
}

const TbxCursor* TbxCursorCurrent() { return S().arrow ? nullptr : &S().current; }

bool TbxAnimatedCursorDecode(const uint8_t* data, size_t size, std::vector<int16_t>* ids) {
  ids->clear();
  if (data == nullptr || size < 4) return false;
  const size_t count = size_t(data[0] << 8 | data[1]);
  if (count == 0 || 4 + 4 * count > size) return false;
  for (size_t k = 0; k < count; ++k)
    ids->push_back(int16_t(data[4 + 4 * k + 2] << 8 | data[4 + 4 * k + 3]));
  return true;
}

bool TbxAnimatedCursorLoad(int16_t id, TbxAnimatedCursor* animation) {
  if (!animation) return false;
  *animation = TbxAnimatedCursor{};
  const TbxHandle h = TbxResourceGet(kAnimatedType, id);
  if (!h) return false;
  std::vector<int16_t> ids;
  {
    HandleStateSaver saver(h);
    const int32_t size = TbxHandleGetSize(h);
    if (size <= 0 || !TbxAnimatedCursorDecode(saver.as<const uint8_t>(), size_t(size), &ids))
      return false;
  }
  std::vector<TbxHandle> frames;
  for (int16_t cursor : ids) {
    const TbxHandle frame = TbxCursorGet(cursor);
    if (!frame) return false;
    frames.push_back(frame);
  }
  animation->frames = std::move(frames);
  return true;
}

void TbxAnimatedCursorStep(TbxAnimatedCursor* animation) {
  if (!animation || animation->frames.empty()) return;
  if (animation->next >= animation->frames.size()) animation->next = 0;
  TbxCursorSetRecord(animation->frames[animation->next++]);
}

namespace tbx {

void ResetCursors() {
  for (auto& [id, h] : S().builtIn) {
    if (TbxHandleIsValid(h)) TbxHandleDispose(h);
  }
  S() = State{};
}

}  // namespace tbx
