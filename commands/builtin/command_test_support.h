// What the command tests share: a fresh table of process variables on the
// program's own language record, a check that no handle leaked, and the
// making of parameters and frames.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "commands/builtin/command_frame.h"
#include "commands/builtin/dispatcher.h"
#include "language/runtime/command_call.h"
#include "language/runtime/language_errors.h"
#include "language/values/value_arrays.h"
#include "language/values/value_test_support.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "language/variables/variables_table.h"
#include "platform/tbx_memory.h"

namespace command_test {

using value_test::FromP;
using value_test::P;

// Any non-null context: the commands only pass it on or test it for null.
inline MethodExecContext* SomeMethodContext() {
  static int storage;
  return reinterpret_cast<MethodExecContext*>(&storage);
}

// Elements 1..N of an array, each described without its type and joined by
// spaces; a value that is no array in angle brackets.
inline std::string ArrayElementsText(const ValueCell& a) {
  if (!IsIndexedArrayType(a.type)) return "<" + value_test::Describe(a) + ">";
  std::string out;
  for (int32_t i = 1; i <= CellCount(a); ++i) {
    ValueCell e;
    ArrayGetElement(&a, i, -1, true, &e);
    const std::string d = value_test::Describe(e);
    out += (i > 1 ? " " : "") + d.substr(d.find(':') + 1);
    ValueClear(&e);
  }
  return out;
}

class CommandTest : public testing::Test {
 protected:
  void SetUp() override {
    ClearRecordedLanguageErrors();
    handles_ = tbx::LiveHandleCount();
    LanguageTaskState* task = CurrentLanguageTask();
    saved_ = task->currentVariables;
    fresh_ = new VQzVariables;
    task->currentVariables = fresh_;
    task->currentRef = CurrentVariableRef{};
    CurrentMethodContext = SomeMethodContext();
  }
  void TearDown() override {
    ValueClear(&result_);
    ReleaseValues();
    CurrentMethodContext = nullptr;
    HostRuntimeHook = nullptr;
    CurrentLanguageTask()->currentVariables = saved_;
    CurrentLanguageTask()->currentRef = CurrentVariableRef{};
    fresh_->Release();
    tbx::ResetMemoryControls();
    EXPECT_EQ(tbx::LiveHandleCount(), handles_) << "handles leaked";
    ClearRecordedLanguageErrors();
  }

  // A process variable, set (the variable takes the value over) and read
  // back (shared).
  void SetVar(const std::string& name, ValueCell copy) {
    ValueCell old;
    if (GetVariableValue(nullptr, kVarProcess, P(name).data(), &old, nullptr, nullptr, nullptr))
      ValueClear(&old);
    SetVariableValue(nullptr, kVarProcess, P(name).data(), &copy, nullptr, nullptr);
  }
  ValueCell Var(const std::string& name) {
    ValueCell out;
    GetVariableValue(nullptr, kVarProcess, P(name).data(), &out, nullptr, nullptr, nullptr);
    return out;
  }
  // A reference parameter to a process variable (kept by the fixture).
  void* VarParam(const std::string& name, int32_t element = -1) {
    refs_.emplace_back();
    MakeVariableParam(&refs_.back(), P(name).data(), element, kVarProcess, nullptr);
    return &refs_.back();
  }
  void* Marker(uint8_t op) {
    refs_.emplace_back();
    MakeMarkerParam(&refs_.back(), op);
    return &refs_.back();
  }
  // A value parameter (kept by the fixture; texts are released at the end).
  void* Value(const ValueCell& cell) {
    values_.push_back(cell);
    return &values_.back();
  }
  // A text value of any length (kept by the fixture).
  void* TextValue(const std::string& s) {
    ValueCell c;
    c.type = kValText;
    const TbxHandle h = TbxHandleNew(int32_t(s.size()));
    if (!s.empty()) std::memcpy(TbxHandleDeref(h), s.data(), s.size());
    SetCellText(c, int16_t(s.size()), h);
    return Value(c);
  }
  // Runs command n through the dispatcher on the slots, into result_ (its
  // old value released) preset to preset; the result described.
  std::string RunCommand(int16_t n, std::vector<void*> slots, ValueCell preset = ValueCell{}) {
    ValueClear(&result_);
    result_ = preset;
    CurrentCommandNumber = n;
    CommandResultCell = &result_;
    ExecuteCommand(slots.data(), int16_t(slots.size()));
    return value_test::Describe(result_);
  }
  void ReleaseValues() {
    for (ValueCell& c : values_) ValueClear(&c);
    values_.clear();
  }

  // A frame over the slots.
  CommandFrame Frame(std::vector<void*>* slots, ValueCell* result = nullptr) {
    CommandFrame f;
    f.params = slots->data();
    f.count = int16_t(slots->size());
    f.result = result;
    return f;
  }

  ValueCell result_;
  std::deque<CommandRefParam> refs_;
  std::deque<ValueCell> values_;
  int64_t handles_ = 0;
  VQzVariables* saved_ = nullptr;
  VQzVariables* fresh_ = nullptr;
};

}  // namespace command_test
