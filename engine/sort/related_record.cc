#include "engine/sort/related_record.h"

#include "engine/index/index_page_io.h"
#include "engine/index/index_tree.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/records/relations.h"
#include "engine/datafile/table_list.h"

int32_t FindRelatedOneRecord(int16_t table, TbxHandle record, int16_t otherTable) {
  const TbxHandle desc = EngineTableDescriptor(table);
  const DescriptorView view(desc);
  for (int16_t f = 1; f <= view.FieldCount(); ++f) {
    if (view.RelatedTable(f) != otherTable || !RelationIsAutoOne(desc, f)) continue;
    const DescriptorView related(EngineTableDescriptor(otherTable));
    const int16_t target = view.RelatedField(f);
    const int16_t index = related.IndexNumber(target);
    if (index <= 0 || !(related.FieldFlags(target) & kFieldFlagIndexed)) return -1;
    FieldValueCell cell;
    if (RecordGetFieldValue(desc, record, f, &cell) != 0) return -1;
    IndexKeyValue key = IndexKeyFromCell(related.FieldType(target), cell);
    // The index context is not nested: a caller holding an index gets none.
    if (CurrentIndexNumber() != 0 || !BeginIndexUpdate(index)) return -1;
    const int32_t found = IndexFindRecord(&key, false);
    EndIndexUpdate();
    return found;
  }
  return -1;
}
