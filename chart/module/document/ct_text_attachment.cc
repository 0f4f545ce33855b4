#include "chart/module/document/ct_text_attachment.h"

#include <cstring>

#include "chart/module/support/ct_memory.h"
#include "platform/tbx_memory.h"

namespace {

void Put16(uint8_t* block, int32_t at, int16_t v) { std::memcpy(block + at, &v, 2); }

}  // namespace

int16_t CtNewAttachment(int16_t table, int16_t field, int16_t referenceLength, int16_t formatLength,
                        TbxHandle* out) {
  *out = {};
  if (referenceLength < 0 || formatLength < 0) return kParamErr;
  const TbxHandle h = CtNewHandleLocked(kCtAttachTexts + referenceLength + formatLength);
  if (!h) return TbxMemoryError() ? TbxMemoryError() : int16_t(kMemFullErr);
  auto* block = static_cast<uint8_t*>(CtHandleData(h));
  Put16(block, kCtAttachTable, table);
  Put16(block, kCtAttachField, field);
  Put16(block, kCtAttachReferenceLength, referenceLength);
  Put16(block, kCtAttachFormatLength, formatLength);
  *out = h;
  return 0;
}
