#include "forms/layout/layout_engine_fields.h"

#include <cstring>

#include "engine/datafile/table_list.h"
#include "engine/records/field_descriptors.h"
#include "platform/tbx_memory.h"

namespace {

// Runs read on the table's descriptor, locked for the time of the call;
// false when the table or the field does not exist.
template <typename Read>
bool WithField(int16_t table, int16_t field, Read read) {
  if (table < 1 || table > EngineTableCount()) return false;
  const TbxHandle descriptor = EngineTableDescriptor(table);
  if (!descriptor || !TbxHandleIsValid(descriptor)) return false;
  const uint8_t state = TbxHandleGetState(descriptor);
  TbxHandleLock(descriptor);
  const DescriptorView view(descriptor);
  const bool found = view.Valid() && field >= 1 && field <= view.FieldCount();
  if (found) read(view);
  TbxHandleSetState(descriptor, state);
  return found;
}

}  // namespace

void UseEngineTableFields(LayoutEditor& editor) {
  editor.fieldType = [](int16_t table, int16_t field) -> int16_t {
    int16_t type = -1;
    WithField(table, field, [&](const DescriptorView& v) { type = v.FieldType(field); });
    return type;
  };
  editor.fieldName = [](int16_t table, int16_t field, unsigned char out[256]) {
    out[0] = 0;
    WithField(table, field, [&](const DescriptorView& v) {
      unsigned char name[32] = {};
      v.FieldName(field, name);
      std::memcpy(out, name, size_t(name[0] > 31 ? 31 : name[0]) + 1);
    });
  };
}
