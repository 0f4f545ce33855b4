// The names and lines of the data check's log.
#include <algorithm>
#include <cstring>

#include "engine/index/index_descriptor.h"
#include "engine/records/field_descriptors.h"
#include "engine/datafile/table_list.h"
#include "maintenance/check/check_log.h"
#include "maintenance/check/data_check_int.h"
#include "maintenance/open/database_files.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/structure_resources.h"
#include "resources/runtime/string_lists.h"

namespace data_check {

LogLine& LogLine::Text(std::string_view text) {
  const size_t n = std::min<size_t>(255 - text_[0], text.size());
  std::memcpy(text_ + 1 + text_[0], text.data(), n);
  text_[0] = uint8_t(text_[0] + n);
  return *this;
}

LogLine& LogLine::Item(int16_t list, int16_t item) {
  unsigned char piece[256] = {0};
  GetIndString(piece, list, item);
  return Text(std::string_view(reinterpret_cast<const char*>(piece + 1), piece[0]));
}

LogLine& LogLine::Number(int64_t n) { return Text(std::to_string(n)); }

LogLine& LogLine::Problem(int16_t item) { return Text(": ").Item(kProblemList, item); }

void LogLine::Write() { CheckLogWriteLine(text_); }
void LogLine::Note() { CheckLogWriteNote(text_); }

void LoadTableNames(Run& run) {
  run.tableNames.assign(size_t(std::max<int16_t>(EngineTableCount(), 0)), std::string());
  const int16_t ref = gDatabaseFiles.structureRef;
  if (ref <= 0) return;
  const int16_t current = PseudoCurResFile();
  PseudoUseResFile(ref);
  const TbxHandle names = PseudoGet1Resource(kTableNamesType, 0);
  if (names) {
    const int32_t size = TbxHandleGetSize(names);
    const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(names));
    for (size_t t = 0; t < run.tableNames.size(); ++t) {
      const int64_t at = int64_t(t) * kTableNameSlotSize;
      if (at + kTableNameSlotSize > size) break;
      const uint8_t length = std::min<uint8_t>(p[at], kTableNameSlotSize - 1);
      run.tableNames[t].assign(reinterpret_cast<const char*>(p + at + 1), length);
    }
  }
  PseudoUseResFile(current);
}

std::string TableName(const Run& run, int16_t table) {
  if (table >= 1 && size_t(table) <= run.tableNames.size() &&
      !run.tableNames[size_t(table - 1)].empty())
    return run.tableNames[size_t(table - 1)];
  return std::to_string(table);
}

std::string IndexName(const Run& run, int16_t index) {
  IndexDescriptor d;
  const std::string unknown(12, '?');
  if (!GetIndexDescriptor(index, &d)) return unknown;
  if (d.table < 1 || d.table > EngineTableCount()) return unknown;
  const DescriptorView view(EngineTableDescriptor(d.table));
  if (!view.Valid() || d.field < 1 || d.field > view.FieldCount()) return unknown;
  unsigned char field[32] = {0};
  view.FieldName(d.field, field);
  return "[" + TableName(run, d.table) + "]" +
         std::string(reinterpret_cast<const char*>(field + 1), field[0]);
}

LogLine RecordLine(int16_t table, int32_t record) {
  LogLine line;
  line.Item(kNameList, 1).Number(record).Item(kNameList, 2).Number(table);
  return line;
}

LogLine IndexLine(const Run& run, int16_t index) {
  LogLine line;
  line.Item(kNameList, 3).Text(IndexName(run, index));
  return line;
}

LogLine PageLine(const Run& run, int16_t index, int32_t page) {
  LogLine line = IndexLine(run, index);
  line.Item(kNameList, 4).Number(page);
  return line;
}

LogLine StructureLine(const Run& run, const ClaimedStructure& s) {
  LogLine line;
  if (s.index > 0) line.Text(IndexName(run, s.index)).Text(" ");
  line.Item(kStructureList, s.item);
  return line;
}

}  // namespace data_check
