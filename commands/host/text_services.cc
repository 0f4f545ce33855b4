#include "commands/host/text_services.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "commands/clipboard/text_conversion.h"
#include "commands/host/host_service_table.h"
#include "commands/host/memory_services.h"
#include "kernel/system/host_objects.h"
#include "platform/handle_state_saver.h"
#include "platform/mac_roman.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int32_t kUnicodeChars = 127;  // the UTF-16 form's length byte: 2 x 127 = 254
constexpr int32_t kAnsiHandleLimit = 32000;

constexpr HostServiceRow kRows[] = {{424, &ServeConvertText}, {566, &ServeCompareStrings}};

// The Mac Roman byte of each UTF-16 unit ('?' where Mac Roman has none).
uint8_t MacRomanOf(uint16_t unit) {
  static const std::array<uint8_t, 65536> table = [] {
    std::array<uint8_t, 65536> t;
    t.fill('?');
    for (int b = 0; b < 256; ++b) {
      const char32_t c = tbx::MacRomanToUnicode(uint8_t(b));
      if (c < 0x10000) t[c] = uint8_t(b);
    }
    return t;
  }();
  return table[unit];
}

std::vector<uint8_t> UnitsToMacRoman(const uint8_t* units, size_t count) {
  std::vector<uint8_t> out(count);
  for (size_t i = 0; i < count; ++i) {
    uint16_t u;
    std::memcpy(&u, units + 2 * i, 2);
    out[i] = MacRomanOf(u);
  }
  return out;
}

std::vector<uint8_t> MacRomanToUnits(const uint8_t* text, size_t count) {
  std::vector<uint8_t> out(2 * count);
  for (size_t i = 0; i < count; ++i) {
    const uint16_t u = uint16_t(tbx::MacRomanToUnicode(text[i]));
    std::memcpy(out.data() + 2 * i, &u, 2);
  }
  return out;
}

std::vector<uint8_t> ByteMap(const uint8_t* text, size_t count, uint8_t (*map)(uint8_t)) {
  std::vector<uint8_t> out(text, text + count);
  if (map != nullptr)
    for (uint8_t& b : out) b = map(b);
  return out;
}

struct Buffer {
  uint8_t* data = nullptr;
  int32_t size = -1;
};
Buffer Resolve(int32_t id) {
  Buffer b;
  b.size = HostObjectSize(uint32_t(id), HostObjectKind::kBuffer);
  if (b.size >= 0)
    b.data = static_cast<uint8_t*>(HostObjectResolve(uint32_t(id), HostObjectKind::kBuffer));
  if (b.data == nullptr) b.size = -1;
  return b;
}

// The string conversions between host buffers (paramB 1 to 4).
void ConvertString(PluginParamBlock* block) {
  const int32_t op = block->paramA;
  const int32_t forms = block->paramB;
  if (op < 0 || op > 4) return;
  ForgetMovedHandleData();
  const Buffer source = Resolve(block->paramC);
  const Buffer destination = Resolve(block->paramD);
  if (source.size < 0 || destination.size < 0) {
    block->result = -1;
    return;
  }
  std::vector<uint8_t> converted;
  bool zeroEnded = false;  // the destination's form
  if (op == 0 || op == 1) {
    if (source.size < 1) {
      block->result = -50;
      return;
    }
    const size_t length = source.data[0];
    if (op == 0) {
      // Its size in bytes, at most 127: the units that lie wholly in it.
      const size_t bytes = std::min<size_t>(length, 2 * kUnicodeChars);
      if (1 + bytes > size_t(source.size)) {
        block->result = -50;
        return;
      }
      converted = UnitsToMacRoman(source.data + 1, bytes / 2);
    } else {
      if (1 + length > size_t(source.size)) {
        block->result = -50;
        return;
      }
      converted = MacRomanToUnits(source.data + 1, std::min<size_t>(length, kUnicodeChars));
    }
  } else {
    if (forms < 1 || forms > 4) return;
    const bool zeroSource = forms >= 3;
    zeroEnded = forms == 2 || forms == 4;
    size_t length = 0;
    const uint8_t* text = nullptr;
    if (zeroSource) {
      const void* end = std::memchr(source.data, 0, size_t(source.size));
      if (end == nullptr) {
        block->result = -50;
        return;
      }
      text = source.data;
      length = size_t(static_cast<const uint8_t*>(end) - source.data);
    } else {
      if (source.size < 1 || 1 + size_t(source.data[0]) > size_t(source.size)) {
        block->result = -50;
        return;
      }
      text = source.data + 1;
      length = source.data[0];
    }
    if (!zeroEnded) length = std::min<size_t>(length, 255);
    converted = ByteMap(text, length, op == 2 ? &MacToWinByte : op == 3 ? &WinToMacByte : nullptr);
  }
  const size_t need = converted.size() + 1;
  if (need > size_t(destination.size)) {
    block->result = -50;
    return;
  }
  if (zeroEnded) {
    std::memmove(destination.data, converted.data(), converted.size());
    destination.data[converted.size()] = 0;
  } else {
    std::memmove(destination.data + 1, converted.data(), converted.size());
    destination.data[0] = uint8_t(converted.size());
  }
}

// The handle conversions (paramB 0).
void ConvertHandle(PluginParamBlock* block) {
  const int32_t op = block->paramA;
  if (op < 0 || op > 5) return;
  ForgetMovedHandleData();
  if (op >= 2) block->result = -1;
  const TbxHandle h{block->pointer};
  const bool needsHandle = op == 0 || op == 1 || op == 2 || op == 4;
  if (needsHandle && (!h || !TbxHandleIsValid(h))) return;
  switch (op) {
    case 0:
    case 1: {
      std::vector<uint8_t> converted;
      {
        HandleStateSaver lock(h);
        const auto* data = lock.as<const uint8_t>();
        const size_t size = size_t(TbxHandleGetSize(h));
        converted = op == 0 ? UnitsToMacRoman(data, size / 2) : MacRomanToUnits(data, size);
      }
      if (converted.size() > size_t(INT32_MAX)) {
        block->result = -1;
        return;
      }
      TbxHandleSetSize(h, int32_t(converted.size()));
      if (TbxMemoryError() != 0 || TbxHandleGetSize(h) != int32_t(converted.size())) {
        block->result = -1;
        return;
      }
      if (!converted.empty()) std::memcpy(TbxHandleDeref(h), converted.data(), converted.size());
      block->result = 0;
      return;
    }
    case 2: {
      HandleStateSaver lock(h);
      const int32_t size = TbxHandleGetSize(h);
      const std::vector<uint8_t> converted =
          ByteMap(lock.as<const uint8_t>(), size_t(size), &MacToWinByte);
      if (block->paramC != 0) {
        const Buffer out = Resolve(block->paramC);
        if (out.size < 0) return;
        if (size_t(out.size) < converted.size()) {
          block->result = -50;
          return;
        }
        if (!converted.empty()) std::memmove(out.data, converted.data(), converted.size());
      }
      block->paramD = int32_t(converted.size());
      return;
    }
    case 3: {
      const int32_t length = block->paramD;
      const Buffer in = Resolve(block->paramC);
      if (in.size < 0) return;
      if (length < 0 || length > in.size) {
        block->result = -50;
        return;
      }
      const int32_t kept = std::min(length, kAnsiHandleLimit);
      const TbxHandle made = TbxHandleNew(kept);
      if (!made) {
        block->paramD = 0;
        return;
      }
      const std::vector<uint8_t> converted = ByteMap(in.data, size_t(kept), &WinToMacByte);
      if (kept > 0) std::memcpy(TbxHandleDeref(made), converted.data(), size_t(kept));
      block->pointer = made.id;
      block->paramD = kept;
      return;
    }
    case 4: {
      HandleStateSaver lock(h);
      const int32_t size = TbxHandleGetSize(h);
      if (block->paramC != 0) {
        const Buffer out = Resolve(block->paramC);
        if (out.size < 0) return;
        if (out.size < size) {
          block->result = -50;
          return;
        }
        if (size > 0) std::memmove(out.data, lock.data(), size_t(size));
      }
      block->paramD = size;
      return;
    }
    default: {  // 5
      const int32_t length = block->paramD;
      Buffer in;
      if (block->paramC != 0) {
        in = Resolve(block->paramC);
        if (in.size < 0) return;
        if (length > in.size) {
          block->result = -50;
          return;
        }
      }
      const TbxHandle made = TbxHandleNew(length);
      if (!made) return;
      if (in.data != nullptr && length > 0)
        std::memmove(TbxHandleDeref(made), in.data, size_t(length));
      block->pointer = made.id;
      return;
    }
  }
}

}  // namespace

std::span<const HostServiceRow> TextServiceRows() { return kRows; }

void ServeConvertText(PluginParamBlock* block) {
  if (block->paramB != 0) {
    ConvertString(block);
  } else {
    ConvertHandle(block);
  }
}

void ServeCompareStrings(PluginParamBlock* block) {
  const size_t a = std::min<size_t>(block->text[0], sizeof block->text - 1);
  const size_t b = std::min<size_t>(block->name[0], sizeof block->name - 1);
  const bool equal = block->flagA == block->flagB && a == b &&
                     std::memcmp(block->text + 1, block->name + 1, a) == 0;
  block->paramA = equal ? 1 : 0;
}
