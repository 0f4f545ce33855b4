#include "engine/query/query_plan.h"

#include <utility>

#include "engine/index/index_descriptor.h"
#include "engine/records/field_descriptors.h"
#include "engine/datafile/table_list.h"
#include "resources/runtime/text_compare_tables.h"

namespace {

bool OwnField(int16_t table, const CriteriaLine& line) {
  return line.field > 0 && (line.table == 0 || line.table == table);
}

// Where the wildcard may act anywhere in a value, an alpha value holding it
// is answered by an index only as a prefix search ("abc@", not with
// "contains") or as a pattern ("@abc@" with "is equal to").
bool WildcardAllowsIndex(const CriteriaLine& line, uint8_t fieldType) {
  if (fieldType != kFieldAlpha || CurrentTextCompareSettings().wildcardAtEndsOnly) return true;
  if (line.valueType != kFieldAlpha && line.valueType != kFieldText) return true;
  const int32_t n = std::min<int32_t>(line.value[0], kLineAlphaMax);
  const unsigned char* v = line.value + 1;
  int32_t first = -1;
  for (int32_t i = 0; i < n; ++i) {
    if (v[i] == kQueryWildcard) {
      first = i;
      break;
    }
  }
  if (first < 0) return true;
  const bool contains =
      line.comparator == kCompareContains || line.comparator == kCompareNotContains;
  if (first > 0) return first == n - 1 && !contains;
  int32_t next = -1;
  for (int32_t i = 1; i < n; ++i) {
    if (v[i] == kQueryWildcard) {
      next = i;
      break;
    }
  }
  return (next == n - 1 || n == 1) && line.comparator == kCompareEqual;
}

PlannedLine PlanLine(int16_t table, const CriteriaLine& line, bool noIndexes) {
  PlannedLine p;
  if (!OwnField(table, line)) return p;
  const DescriptorView view(EngineTableDescriptor(table));
  if (line.field > view.FieldCount()) return p;
  p.field = line.field;
  p.fieldType = view.FieldType(line.field);
  p.operand = MakeLineOperand(line, p.fieldType);
  const uint16_t flags = view.FieldFlags(line.field);
  const int16_t index = view.IndexNumber(line.field);
  // Type 25 keys all compare equal in an index: such lines are scanned.
  const bool kind = FieldTypeIsIndexable(p.fieldType) && p.fieldType != kFieldType25;
  const bool contains =
      line.comparator == kCompareContains || line.comparator == kCompareNotContains;
  p.indexable = !noIndexes && kind && (flags & kFieldFlagIndexed) &&
                !(flags & kFieldFlagIndexPending) && IndexNumberValid(index) &&
                line.comparator >= kCompareEqual && line.comparator <= kCompareNotContains &&
                (!contains || p.fieldType == kFieldAlpha) && WildcardAllowsIndex(line, p.fieldType);
  p.index = index;
  return p;
}

// With only AND lines, the indexable ones go first (stable order).
void ReorderAndLines(std::vector<CriteriaLine>* lines, std::vector<QueryPathEntry>* paths,
                     std::vector<PlannedLine>* planned) {
  for (const auto& l : *lines) {
    if (l.logic != kLogicNone && l.logic != kLogicAnd) return;
  }
  bool moved = true;
  while (moved) {
    moved = false;
    for (size_t i = 0; i + 1 < lines->size(); ++i) {
      if (!(*planned)[i].indexable && (*planned)[i + 1].indexable) {
        std::swap((*lines)[i], (*lines)[i + 1]);
        std::swap((*paths)[i], (*paths)[i + 1]);
        std::swap((*planned)[i], (*planned)[i + 1]);
        moved = true;
      }
    }
  }
  for (size_t i = 0; i < lines->size(); ++i) (*lines)[i].logic = i == 0 ? kLogicNone : kLogicAnd;
}

}  // namespace

QueryPlan PlanQuery(int16_t table, std::vector<CriteriaLine>* lines,
                    std::vector<QueryPathEntry>* paths, bool noIndexes) {
  QueryPlan plan;
  paths->resize(lines->size());
  for (const auto& l : *lines) plan.lines.push_back(PlanLine(table, l, noIndexes));
  ReorderAndLines(lines, paths, &plan.lines);
  // The prefix is the leading run of indexable lines.  The scan only narrows
  // the prefix's result, so an OR anywhere after it leaves no prefix.
  int32_t prefix = 0;
  while (prefix < int32_t(lines->size()) && plan.lines[size_t(prefix)].indexable) ++prefix;
  for (size_t i = size_t(prefix); i < lines->size(); ++i) {
    if ((*lines)[i].logic == kLogicOr) prefix = 0;
  }
  if (prefix > 0) (*lines)[0].logic = kLogicNone;
  plan.prefix = prefix;
  plan.allIndexed = !lines->empty() && prefix == int32_t(lines->size());
  // A range line AND-linked to what came before is closed by the next line
  // on the same field when that one is AND-linked too: one index search.
  for (int32_t i = 0; i + 1 < prefix; ++i) {
    PlannedLine& a = plan.lines[size_t(i)];
    PlannedLine& b = plan.lines[size_t(i + 1)];
    const CriteriaLine& la = (*lines)[size_t(i)];
    const CriteriaLine& lb = (*lines)[size_t(i + 1)];
    if (a.closesPrevious || a.field != b.field) continue;
    if (la.logic != kLogicNone && la.logic != kLogicAnd) continue;
    if (lb.logic != kLogicAnd || !RangeClosesWith(la.comparator, lb.comparator)) continue;
    b.closesPrevious = true;
  }
  return plan;
}
