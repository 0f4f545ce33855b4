// What the tests of the BLOB, clipboard and picture commands share: the
// command fixture with the engine's reports recorded, so that a test sees
// each message of string list 91 and its code.
#pragma once

#include <utility>
#include <vector>

#include "commands/builtin/command_test_support.h"
#include "engine/context/engine_test_support.h"

namespace blobtest {

using Signals = std::vector<std::pair<int, int>>;

class SignalledCommandTest : public command_test::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    SetEngineReporter(&reporter_);
  }
  void TearDown() override {
    SetEngineReporter(nullptr);
    CommandTest::TearDown();
  }
  // The messages and codes signalled since the last call, taken.
  Signals Taken() {
    Signals out;
    for (const auto& r : reporter_.reports) out.push_back({r.context, r.error});
    reporter_.reports.clear();
    return out;
  }
  // A number variable's value (a new variable receives a real).
  double NumberOf(const std::string& name) {
    const ValueCell v = Var(name);
    return v.type == kValLong ? CellLong(v) : CellReal(v);
  }
  int32_t Ok() { return int32_t(NumberOf("OK")); }

  engine_test::RecordingReporter reporter_;
};

}  // namespace blobtest
