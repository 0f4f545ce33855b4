// Evaluating criteria lines on one loaded record of the query's table.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/query/criteria_line.h"
#include "engine/query/query_plan.h"
#include "platform/tbx_types.h"

class RecordLineEvaluator {
 public:
  RecordLineEvaluator(int16_t table, const std::vector<CriteriaLine>& lines,
                      const std::vector<QueryPathEntry>& paths, const QueryPlan& plan);
  // The lines from the plan's prefix on, combined left to right on record
  // (a RecordBuffer of the query's table); the running result starts true.
  bool Evaluate(TbxHandle record);

 private:
  bool Line(size_t i, TbxHandle record);
  bool RelatedLine(const CriteriaLine& line, TbxHandle record);
  bool PathLine(const CriteriaLine& line, const QueryPathEntry& path, TbxHandle record);

  int16_t table_;
  TbxHandle descriptor_;
  const std::vector<CriteriaLine>& lines_;
  const std::vector<QueryPathEntry>& paths_;
  const QueryPlan& plan_;
};
