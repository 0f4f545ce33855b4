// Evaluating criteria lines on one loaded record of the query's table.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/query/criteria_line.h"
#include "engine/index/index_build.h"
#include "engine/query/query_plan.h"
#include "platform/tbx_types.h"

class RecordLineEvaluator {
 public:
  RecordLineEvaluator(int16_t table, const std::vector<CriteriaLine>& lines,
                      const std::vector<QueryPathEntry>& paths, const QueryPlan& plan);
  // The lines from the plan's prefix on, combined left to right on record
  // (a RecordBuffer of the query's table); the running result starts true.
  bool Evaluate(TbxHandle record);
  // The same on a packed image of the query's table (sequential_reader.h):
  // only for lines that PlainLinesOnImage accepts.
  bool EvaluateImage(TbxHandle image);
  // True when every line from the prefix on is a plain field of the query's
  // table (no path, no other table) whose value an image gives.
  bool PlainLinesOnImage() const;

 private:
  bool Line(size_t i, TbxHandle record);
  bool ImageLine(size_t i, TbxHandle image);
  template <typename LineTest>
  bool Combine(LineTest test);
  bool RelatedLine(const CriteriaLine& line, TbxHandle record);
  bool RelatedManyLine(size_t i, TbxHandle record);
  bool PathLine(const CriteriaLine& line, const QueryPathEntry& path, TbxHandle record);

  int16_t table_;
  TbxHandle descriptor_;
  const std::vector<CriteriaLine>& lines_;
  const std::vector<QueryPathEntry>& paths_;
  const QueryPlan& plan_;
  // A related-many line, read once: the values that the relating field of
  // the line's table holds in the records that match the line, as keys of
  // the related field's kind in tree order.
  struct ManyValues {
    bool built = false;
    int16_t target = 0;  // the related field of the query's table
    uint8_t kind = 0;
    std::vector<IndexSortKey> keys;
  };
  std::vector<ManyValues> many_;
};

// The field of table `from` whose automatic many relation targets a field of
// table `to`; 0 when there is none.
int16_t AutoManyFieldTo(int16_t from, int16_t to);
