#include "shell/constants/load_constants.h"

#include <cstring>
#include <new>
#include <vector>

#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/runtime/number_settings.h"
#include "resources/runtime/pstring_numbers.h"
#include "resources/runtime/real_format_text.h"

namespace {

constexpr TbxResType kConstantsResType = TbxFourCC("QzK#");

ConstantsTable* gTable = nullptr;

// Bytes [from, to) of a length-prefixed string as a new one (at most max).
void Part(TbxConstPString s, int32_t from, int32_t to, int32_t max, TbxPString out) {
  int32_t n = to - from;
  if (n < 0) n = 0;
  if (n > max) n = max;
  out[0] = uint8_t(n);
  std::memcpy(out + 1, s + 1 + from, size_t(n));
}

int32_t FindColon(TbxConstPString s, int32_t from) {
  for (int32_t i = from; i < s[0]; ++i)
    if (s[1 + i] == ':') return i;
  return -1;
}

void ReadReal(TbxPString value, QzConstant* c) {
  int32_t at = -1;
  for (int32_t i = 1; i <= value[0] && at < 0; ++i)
    if (value[i] == '.') at = i;
  for (int32_t i = 1; i <= value[0] && at < 0; ++i)
    if (value[i] == ',') at = i;
  if (at > 0) value[at] = CurrentNumberSettings().decimalSeparator;
  c->type = kConstantReal;
  PStrToReal(value, &c->realValue, false);
}

// The constant of one string; false for a string without ':'.
bool ParseConstant(TbxConstPString s, TbxPString name, QzConstant* c) {
  const int32_t colon = FindColon(s, 0);
  if (colon < 0) return false;
  Part(s, 0, colon, 80, name);
  const int32_t second = FindColon(s, colon + 1);
  unsigned char value[256];
  Part(s, colon + 1, second < 0 ? s[0] : second, 255, value);
  const uint8_t letter = second >= 0 && second + 1 < s[0] ? s[2 + second] : 0;
  switch (letter | 0x20) {
    case 'r': ReadReal(value, c); break;
    case 's':
      c->type = kConstantFixedString;
      if (value[0] > kConstantFixedStringMax) value[0] = kConstantFixedStringMax;
      c->text.assign(reinterpret_cast<const char*>(value + 1), value[0]);
      c->capacity = int16_t(value[0] + 1);
      break;
    case 't':
      c->type = kConstantText;
      c->text.assign(reinterpret_cast<const char*>(value + 1), value[0]);
      break;
    default:  // i, l, none
      c->type = kConstantLong;
      c->longValue = PStrToLong(value);
      break;
  }
  return true;
}

void DefineAll(ConstantsTable* table, TbxHandle h, int16_t id) {
  const HandleStateSaver locked(h);
  const int32_t size = TbxHandleGetSize(h);
  const auto* data = locked.as<const uint8_t>();
  if (data == nullptr || size < 2) return;
  uint16_t count;
  std::memcpy(&count, data, 2);
  int32_t at = 2;
  for (int32_t j = 1; j <= count; ++j) {
    if (at >= size || data[at] > size - at - 1) return;
    const uint8_t* s = data + at;
    at += 1 + s[0];
    unsigned char name[256];
    QzConstant c;
    if (!ParseConstant(s, name, &c)) continue;
    if (!table->Define(name, c)) return;
    QzConstant* found = table->Find(name);
    if (found == nullptr && name[0] > kConstantNameMax) {
      // Longer than the table keeps: it lives under its first 31 characters.
      name[0] = kConstantNameMax;
      found = table->Find(name);
    }
    if (found != nullptr) {
      found->resourceId = id;
      found->index = int16_t(j);
    }
  }
}

}  // namespace

void LoadConstantResources() {
  auto* table = new (std::nothrow) ConstantsTable;
  if (table == nullptr) return;
  delete gTable;
  gTable = table;
  const int16_t saved = TbxResourceFileCurrent();
  std::vector<int16_t> seen;
  const int16_t total = TbxResourceCount(kConstantsResType);
  for (int16_t i = 1; i <= total; ++i) {
    const TbxHandle h = TbxResourceGetIndexed(kConstantsResType, i);
    if (!h) continue;
    int16_t id = 0;
    TbxResourceGetInfo(h, &id, nullptr, nullptr);
    if (id < kConstantsUniqueIdFloor) {
      bool met = false;
      for (int16_t s : seen) met = met || s == id;
      if (met) continue;
      try {
        seen.push_back(id);
      } catch (const std::bad_alloc&) {
        break;
      }
    }
    DefineAll(table, h, id);
  }
  if (saved != -1 && TbxResourceFileCurrent() != saved) TbxResourceFileUse(saved);
}

ConstantsTable* CurrentConstantsTable() { return gTable; }

void DisposeConstantsTable() {
  delete gTable;
  gTable = nullptr;
}
