// Removing a record's index keys when it is deleted: the keys of its indexed
// fixed-size fields, as last saved, through the record layer's index hooks;
// subrecords are walked in place (they stay the record's until it is freed).
#include "engine/context/engine_inner.h"
#include "engine/zone/cache_zone.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_delete.h"
#include "engine/records/record_index_hooks.h"
#include "engine/datafile/table_list.h"

namespace {

// Subtables nest; a damaged structure could make them loop.
constexpr int kMaxSubtableDepth = 32;

void RemoveKeys(TbxHandle desc, TbxHandle record, int32_t number, int16_t table, int depth) {
  const RecordIndexHooks& hooks = GetRecordIndexHooks();
  if (!record || depth > kMaxSubtableDepth) return;
  const DescriptorView view(desc);
  for (int16_t f = 1; f <= view.FieldCount(); ++f) {
    const uint8_t type = view.FieldType(f);
    if (type == kFieldSubtable) {
      const TbxHandle subDesc = EngineSubtableDescriptor(view.SubtableId(f));
      FieldValueCell chain;
      RecordGetFieldValue(kSlotTypeDescriptor, record, f, &chain);
      int guard = 0;
      for (TbxHandle sub = chain.handle; sub && guard < 1 << 20; ++guard) {
        RemoveKeys(subDesc, sub, number, table, depth + 1);
        const auto* h = static_cast<const RecordHeader*>(CacheHandleLock(sub));
        const TbxHandle next{h ? h->nextAll : 0u};
        CacheHandleUnlock(sub);
        sub = next;
      }
      continue;
    }
    const int16_t index = view.IndexNumber(f);
    if (FieldIsExternal(type) || index < 0 || !(view.FieldFlags(f) & kFieldFlagIndexed)) continue;
    if (!hooks.remove_key) {
      EngineInnerAbsent("the records' key removal");
      continue;
    }
    FieldValueCell key;
    RecordGetSavedFieldValue(desc, record, f, &key);
    hooks.remove_key(index, key, number, table, f);
  }
}

}  // namespace

void DeleteRecordIndexKeys(TbxHandle tableDescriptor, TbxHandle record, int32_t number,
                           int16_t table) {
  RemoveKeys(tableDescriptor, record, number, table, 0);
}
