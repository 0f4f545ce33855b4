// Planning a query: which lines an index can answer, the order of the lines,
// the indexed prefix and the ranges that two lines make together.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/query/criteria_line.h"
#include "engine/query/query_operand.h"

struct PlannedLine {
  bool indexable = false;
  uint8_t fieldType = kLineNoValue;
  int16_t field = 0;            // resolved field of the query's table (0 none)
  int16_t index = 0;            // its index number
  bool closesPrevious = false;  // consumed by the range line before it
  LineOperand operand;
};

struct QueryPlan {
  std::vector<PlannedLine> lines;
  int32_t prefix = 0;  // lines answered by indexes
  bool allIndexed = false;
};

// Plans lines (and paths, which move with them) for table.  With noIndexes
// no line is indexable.
QueryPlan PlanQuery(int16_t table, std::vector<CriteriaLine>* lines,
                    std::vector<QueryPathEntry>* paths, bool noIndexes);
