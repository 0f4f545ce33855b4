// A chart proc for the tests: it answers messages 1-4, 11-13, 15, 16, 18,
// 20-22, 26-29 the way a chart type would, on a 2-byte type block, and keeps a
// log of what it was sent.  Every other message answers 55.
//
// Layout: the plot is the chart's bounds inset by 10 pixels and the frame
// the plot outset by 10 again, so a fit takes the bounds' size exactly.
#pragma once

#include <cstdint>
#include <vector>

#include "chart/module/data/ct_chart_dispatch.h"

struct TestProcCall {
  int16_t message;
  int8_t type;
  intptr_t argument;
  int16_t flags;  // messages 18 and 20: the change flags sent
};

class TestChartProcs {
 public:
  // Installs a table with the test proc in every slot (or only in one);
  // the destructor puts the program's procs back.
  explicit TestChartProcs(CtProcSlot only = kCtNoProcSlot);
  ~TestChartProcs();
  TestChartProcs(const TestChartProcs&) = delete;
  TestChartProcs& operator=(const TestChartProcs&) = delete;

  int Count(int16_t message) const;
  std::vector<TestProcCall> calls;
  int16_t checkAnswer = 0;   // message 3's answer
  int16_t createAnswer = 0;  // message 1's answer
  bool horizontal = false;   // message 15's answer

 private:
  CtChartProc table_[kCtProcSlotCount]{};
};
