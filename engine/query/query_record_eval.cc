#include "engine/query/query_record_eval.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/index/index_tree.h"
#include "engine/query/query_operand.h"
#include "engine/select/sequential_reader.h"
#include "engine/sort/live_records.h"
#include "engine/sort/related_record.h"
#include "engine/datafile/address_table.h"
#include "engine/records/relations.h"
#include "engine/zone/cache_zone.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_load.h"
#include "engine/datafile/table_list.h"

namespace {

constexpr int32_t kMaxPathDepth = 5;
constexpr int32_t kMaxSubrecordsWalked = 1 << 20;

// The next subrecord in the chain of all subrecords (word 0 of the buffer).
TbxHandle NextSubrecord(TbxHandle sub) {
  int32_t size = 0;
  const auto* p = static_cast<const uint8_t*>(CacheHandlePeek(sub, &size));
  if (!p || size < 4) return TbxHandle{};
  TbxHandle next;
  std::memcpy(&next.id, p, 4);
  return next;
}

bool FieldMatches(TbxHandle descriptor, TbxHandle record, int16_t field, const CriteriaLine& line) {
  const DescriptorView view(descriptor);
  if (field < 1 || field > view.FieldCount()) return false;
  const LineOperand op = MakeLineOperand(line, view.FieldType(field));
  FieldValueCell cell;
  if (RecordGetFieldValue(descriptor, record, field, &cell) != 0) return false;
  return OperandMatches(op, cell);
}

// Subrecords of field (a subtable field of descriptor) along the rest of the
// path: true when one of them matches.
bool SubrecordsMatch(TbxHandle descriptor, TbxHandle record, int16_t field, const int16_t* rest,
                     int32_t restCount, const CriteriaLine& line) {
  const DescriptorView view(descriptor);
  if (restCount < 1 || field < 1 || field > view.FieldCount() ||
      view.FieldType(field) != kFieldSubtable) {
    return false;
  }
  const TbxHandle sub = EngineSubtableDescriptor(view.SubtableId(field));
  FieldValueCell cell;
  if (!sub || RecordGetFieldValue(descriptor, record, field, &cell) != 0) return false;
  int32_t walked = 0;
  for (TbxHandle s = cell.handle; s && walked < kMaxSubrecordsWalked; s = NextSubrecord(s)) {
    ++walked;
    const bool hit = restCount == 1
                         ? FieldMatches(sub, s, rest[0], line)
                         : SubrecordsMatch(sub, s, rest[0], rest + 1, restCount - 1, line);
    if (hit) return true;
  }
  return false;
}

}  // namespace

int16_t AutoManyFieldTo(int16_t from, int16_t to) {
  const TbxHandle desc = EngineTableDescriptor(from);
  const DescriptorView view(desc);
  for (int16_t f = 1; f <= view.FieldCount(); ++f) {
    if (view.RelatedTable(f) == to && view.RelatedField(f) > 0 && RelationIsAutoMany(desc, f))
      return f;
  }
  return 0;
}

RecordLineEvaluator::RecordLineEvaluator(int16_t table, const std::vector<CriteriaLine>& lines,
                                         const std::vector<QueryPathEntry>& paths,
                                         const QueryPlan& plan)
    : table_(table),
      descriptor_(EngineTableDescriptor(table)),
      lines_(lines),
      paths_(paths),
      plan_(plan),
      many_(lines.size()) {}

bool RecordLineEvaluator::RelatedManyLine(size_t i, TbxHandle record) {
  const CriteriaLine& line = lines_[i];
  ManyValues& m = many_[i];
  if (!m.built) {
    m.built = true;
    const int16_t relating = AutoManyFieldTo(line.table, table_);
    const TbxHandle desc = EngineTableDescriptor(line.table);
    const DescriptorView view(desc);
    if (relating == 0) return false;
    m.target = view.RelatedField(relating);
    m.kind = DescriptorView(descriptor_).FieldType(m.target);
    std::vector<uint8_t> live;
    TableLiveBitmap(line.table, &live);
    DataTableEntry entry;
    const int32_t count = GetTableEntry(line.table, &entry) ? entry.recordCount : 0;
    for (const int32_t r : BitmapRecords(live, count)) {
      TbxHandle related;
      if (LoadRecord(desc, &related, r, line.table) == 0 && related &&
          FieldMatches(desc, related, line.field, line)) {
        FieldValueCell value;
        if (RecordGetFieldValue(desc, related, relating, &value) == 0)
          m.keys.push_back({r, IndexKeyFromCell(m.kind, value)});
      }
      if (related) RecordDispose(desc, related);
    }
    const uint8_t kind = m.kind;
    std::sort(m.keys.begin(), m.keys.end(), [kind](const IndexSortKey& a, const IndexSortKey& b) {
      return IndexSortKeyLess(kind, a, b);
    });
  }
  if (m.target <= 0 || m.keys.empty()) return false;
  FieldValueCell cell;
  if (RecordGetFieldValue(descriptor_, record, m.target, &cell) != 0) return false;
  // Any record number sorts before every stored one: the search lands on the
  // first key that is not smaller.
  const IndexSortKey key{INT32_MIN, IndexKeyFromCell(m.kind, cell)};
  const uint8_t kind = m.kind;
  auto less = [kind](const IndexSortKey& a, const IndexSortKey& b) {
    return IndexSortKeyLess(kind, a, b);
  };
  const auto at = std::lower_bound(m.keys.begin(), m.keys.end(), key, less);
  return at != m.keys.end() && !less(IndexSortKey{INT32_MAX, key.key}, *at);
}

bool RecordLineEvaluator::RelatedLine(const CriteriaLine& line, TbxHandle record) {
  const int32_t other = FindRelatedOneRecord(table_, record, line.table);
  if (other < 0) return false;
  const TbxHandle desc = EngineTableDescriptor(line.table);
  TbxHandle related;
  bool hit = false;
  if (LoadRecord(desc, &related, other, line.table) == 0 && related) {
    hit = FieldMatches(desc, related, line.field, line);
  }
  if (related) RecordDispose(desc, related);
  return hit;
}

bool RecordLineEvaluator::PathLine(const CriteriaLine& line, const QueryPathEntry& path,
                                   TbxHandle record) {
  const int32_t count = path.count;
  if (count < 1 || count > kMaxPathDepth) return false;
  return SubrecordsMatch(descriptor_, record, int16_t(std::abs(line.field)), path.fields, count,
                         line);
}

bool RecordLineEvaluator::Line(size_t i, TbxHandle record) {
  const CriteriaLine& line = lines_[i];
  if (line.field < 0 && (line.table == 0 || line.table == table_)) {
    return PathLine(line, paths_[i], record);
  }
  if (line.table != 0 && line.table != table_)
    return line.relatedMany ? RelatedManyLine(i, record) : RelatedLine(line, record);
  const PlannedLine& p = plan_.lines[i];
  if (p.field <= 0) return false;
  FieldValueCell cell;
  if (RecordGetFieldValue(descriptor_, record, p.field, &cell) != 0) return false;
  return OperandMatches(p.operand, cell);
}

bool RecordLineEvaluator::ImageLine(size_t i, TbxHandle image) {
  const PlannedLine& p = plan_.lines[i];
  FieldValueCell cell;
  if (p.field <= 0 || !ImageGetFieldValue(image, p.field, p.fieldType, &cell)) return false;
  return OperandMatches(p.operand, cell);
}

bool RecordLineEvaluator::PlainLinesOnImage() const {
  const DescriptorView view(descriptor_);
  for (size_t i = size_t(plan_.prefix); i < lines_.size(); ++i) {
    const CriteriaLine& line = lines_[i];
    if (line.field <= 0 || (line.table != 0 && line.table != table_) || line.relatedMany)
      return false;
    const int16_t field = plan_.lines[i].field;
    if (field <= 0 || field > view.FieldCount()) return false;
    // Text, pictures, subtables and BLOBs are not in the image's data area:
    // such lines are read from the loaded record.
    const uint8_t type = view.FieldType(field);
    if (type == kFieldText || type == kFieldPicture || type == kFieldSubtable || type == kFieldBlob)
      return false;
  }
  return true;
}

template <typename LineTest>
bool RecordLineEvaluator::Combine(LineTest test) {
  bool result = true;
  for (size_t i = size_t(plan_.prefix); i < lines_.size(); ++i) {
    const uint8_t logic = lines_[i].logic;
    // Left to right: an AND after a false result (or an EXCEPT) cannot make
    // it true, so the line need not be read.
    if ((logic == kLogicNone || logic == kLogicAnd || logic == kLogicExcept) && !result) continue;
    if (logic == kLogicOr && result) continue;
    const bool o = test(i);
    switch (logic) {
      case kLogicOr: result = result || o; break;
      case kLogicExcept: result = result && !o; break;
      default: result = result && o; break;
    }
  }
  return result;
}

bool RecordLineEvaluator::EvaluateImage(TbxHandle image) {
  return Combine([&](size_t i) { return ImageLine(i, image); });
}

bool RecordLineEvaluator::Evaluate(TbxHandle record) {
  return Combine([&](size_t i) { return Line(i, record); });
}
