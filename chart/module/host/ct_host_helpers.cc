#include "chart/module/host/ct_host_helpers.h"

#include <cstring>

#include "chart/module/entry/ct_globals.h"
#include "chart/module/host/ct_call_host.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int32_t kInvisibleField = 0x100;

TbxHandle HandleOfBytes(const uint8_t* bytes, int32_t count) {
  TbxHandle h = TbxHandleNew(count);
  if (h && count > 0) {
    TbxHandleLock(h);
    std::memcpy(TbxHandleDeref(h), bytes, size_t(count));
    TbxHandleUnlock(h);
  }
  return h;
}

// The string a string or text value stands for (a text's first 81 bytes).
void StringOf(const CtTypedValue& value, uint8_t out[256]) {
  if (value.type == 0) {
    CtPutPString(out, 256, value.string, 255);
    return;
  }
  out[0] = 0;
  const int32_t size = CtHandleSize(value.handle);
  int32_t length = value.textLength < size ? value.textLength : size;
  if (length > 81) length = 81;
  if (length > 0) std::memcpy(out + 1, CtHandleData(value.handle), size_t(length));
  out[0] = uint8_t(length > 0 ? length : 0);
}

}  // namespace

int16_t CtFormatValue(const CtTypedValue* value, int16_t dateFormat, int16_t timeFormat,
                      const uint8_t* format, TbxHandle* out) {
  *out = {};
  PluginParamBlock b = CtNewBlock();
  CtPutPString(b.name, int32_t(sizeof b.name), format, 81);
  b.paramA = value->type;
  switch (value->type) {
    case 0:
    case 2: {
      uint8_t string[256];
      StringOf(*value, string);
      if (format == nullptr || format[0] == 0) {
        *out = HandleOfBytes(string + 1, string[0]);
        return *out ? int16_t(0) : TbxMemoryError();
      }
      CtPutPString(b.text, int32_t(sizeof b.text), format, 247);
      CtPutPString(b.name, int32_t(sizeof b.name), string, 81);
      break;
    }
    case 1: b.real = value->real; break;
    case 4:
      std::memcpy(b.date, value->date, sizeof b.date);
      b.paramB = dateFormat;
      break;
    case 6:
      b.paramA = 8;  // sent as an integer
      b.shortOut = value->boolean;
      b.paramB = 0;
      break;
    case 8: b.shortOut = value->integer; break;
    case 9: b.longOut = value->longValue; break;
    case 11:
      b.longOut = value->longValue;
      b.paramB = timeFormat;
      break;
    default: return -1;
  }
  CtCallHost(47, &b);
  if (b.result != 0) return b.result;
  const int32_t length = b.name[0] <= 81 ? b.name[0] : 81;
  *out = HandleOfBytes(b.name + 1, length);
  return *out ? int16_t(0) : TbxMemoryError();
}

void CtFieldReferenceText(int16_t table, int16_t field, TbxPString out) {
  static const uint8_t kUnknown[] = {2, '?', '?'};
  const CtGlobals* g = gCtGlobals;
  out[0] = 0;
  uint8_t name[256];
  CtAppendChar(out, g != nullptr && g->charOpenBracket != 0 ? uint8_t(g->charOpenBracket) : '[');
  bool hidden = false;
  CtAppendPString(out, CtHostTableName(table, &hidden, name) == 0 ? name : kUnknown);
  CtAppendChar(out, g != nullptr && g->charCloseBracket != 0 ? uint8_t(g->charCloseBracket) : ']');
  CtAppendPString(
      out, CtHostFieldInfo(table, field, nullptr, nullptr, name, true) == 0 ? name : kUnknown);
}

void CtFieldReferenceLiteral(int16_t table, int16_t field, TbxPString out) {
  uint8_t tableName[256];
  bool hidden = false;
  if (CtHostTableName(table, &hidden, tableName) != 0) return;
  uint8_t fieldName[256];
  if (CtHostFieldInfo(table, field, nullptr, nullptr, fieldName, true) != 0) {
    out[0] = 0;
    return;
  }
  out[0] = 0;
  CtAppendChar(out, '[');
  CtAppendPString(out, tableName);
  CtAppendChar(out, ']');
  CtAppendPString(out, fieldName);
}

int16_t CtVisibleTableNumber(int16_t n) {
  if (n < 1) return n;
  int16_t count = 0;
  if (CtHostCountTables(&count) != 0) return n;
  int16_t wanted = n;
  for (int16_t table = 1; table <= count && table <= wanted; ++table) {
    bool hidden = false;
    CtHostTableName(table, &hidden, nullptr);
    if (hidden && wanted < INT16_MAX) ++wanted;
  }
  return wanted;
}

int16_t CtListedFieldNumber(int16_t table, int16_t n, const char* typeFilter) {
  int16_t count = 0;
  if (CtHostCountFields(table, &count) != 0) return -1;
  const bool checkInvisible = !CtHostHasVirtualStructure();
  int16_t listed = 0;
  for (int16_t field = 1; field <= count; ++field) {
    int16_t type = 0;
    int32_t flags = 0;
    if (CtHostFieldInfo(table, field, &type, &flags, nullptr, false) != 0) continue;
    if (checkInvisible && (flags & kInvisibleField)) continue;
    // The filter's characters are type codes; its terminator is none.
    if (typeFilter != nullptr && type >= 0 && type < 256 &&
        std::memchr(typeFilter, type, std::strlen(typeFilter)) != nullptr)
      continue;
    if (++listed == n) return field;
  }
  return n;
}

uint8_t CtHostTransformText(TbxPString text) {
  TbxHandle h = HandleOfBytes(text + 1, text[0]);
  if (!h) return 0;
  PluginParamBlock b = CtNewBlock();
  b.pointer = h.id;
  CtCallHost(248, &b);
  TbxHandleLock(h);
  CtHandleToPString(h, text);
  TbxHandleDispose(h);
  return uint8_t(b.paramA);
}
