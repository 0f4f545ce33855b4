#include "engine/select/process_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/context/engine_services.h"
#include "platform/tbx_memory.h"

namespace {

// What the hooks were asked to do, in order.
std::vector<std::string> gCalls;

class ProcessServicesTest : public testing::Test {
 protected:
  void SetUp() override {
    gCalls.clear();
    EngineProcessServices s;
    s.window_set_active_flag = [](uint32_t w, uint8_t f) {
      gCalls.push_back("active " + std::to_string(w) + "=" + std::to_string(f));
    };
    s.window_dispose_checked = [](uint32_t w) { gCalls.push_back("dispose " + std::to_string(w)); };
    s.set_port = [](uint32_t p) { gCalls.push_back("port " + std::to_string(p)); };
    s.modal_window_stack = [] { return &stack_; };
    SetEngineProcessServices(s);
    stack_ = ModalWindowStack{};
    stack_.ownPort = 99;
  }
  void TearDown() override {
    if (stack_.entries.id) TbxHandleDispose(stack_.entries);
    stack_ = ModalWindowStack{};
    SetEngineProcessServices(EngineProcessServices{});
    SetEngineVariableServices(EngineVariableServices{});
  }
  static ModalWindowStack stack_;
};
ModalWindowStack ProcessServicesTest::stack_;

TEST_F(ProcessServicesTest, ModalWindowLevelGivesTheLastMatch) {
  ASSERT_TRUE(ModalWindowPush(10, 0, 1));
  ASSERT_TRUE(ModalWindowPush(20, -1, 1));
  ASSERT_TRUE(ModalWindowPush(10, -2, 0));
  EXPECT_EQ(ModalWindowLevel(10), 3);
  EXPECT_EQ(ModalWindowLevel(20), 2);
  EXPECT_EQ(ModalWindowLevel(30), 0);
  EXPECT_EQ(stack_.topWindow, 10u);
}

TEST_F(ProcessServicesTest, PopClosesTopFirstAndRestoresTheLevelBelow) {
  ASSERT_TRUE(ModalWindowPush(10, -5, 1));
  ASSERT_TRUE(ModalWindowPush(20, -6, 0));
  ASSERT_TRUE(ModalWindowPush(30, -7, 1));
  PopModalWindows(2);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"active 20=0", "dispose 30", "port 20", "active 10=1",
                                              "dispose 20", "port 10"}));
  EXPECT_EQ(stack_.depth, 1);
  EXPECT_EQ(stack_.topWindow, 10u);
  EXPECT_EQ(stack_.levelWord, -5);
  gCalls.clear();
  PopModalWindows(1);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"dispose 10", "port 99"}));
  EXPECT_EQ(stack_.depth, 0);
  EXPECT_EQ(stack_.levelWord, 0);
  EXPECT_EQ(stack_.entries.id, 0u) << "the stack's handle goes at depth 0";
  gCalls.clear();
  PopModalWindows(1);
  EXPECT_TRUE(gCalls.empty()) << "no window on top";
}

TEST_F(ProcessServicesTest, PopDoesNothingAboveTheDepthOrWhileTheLevelWordIsSet) {
  ASSERT_TRUE(ModalWindowPush(10, 0, 1));
  ASSERT_TRUE(ModalWindowPush(20, 0, 1));
  PopModalWindows(3);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(stack_.depth, 2);
  stack_.levelWord = 1;
  PopModalWindows(1);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(stack_.depth, 2);
  // A level of 0 or less closes every level, never below depth 0.
  stack_.levelWord = 0;
  PopModalWindows(0);
  EXPECT_EQ(stack_.depth, 0);
  EXPECT_EQ(gCalls.back(), "port 99");
}

TEST_F(ProcessServicesTest, WithoutAProcessLayerOneStackServesTheProgram) {
  SetEngineProcessServices(EngineProcessServices{});
  ModalWindowStack* s = CurrentModalWindowStack();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(ModalWindowPush(7, 0, 1));
  EXPECT_EQ(ModalWindowLevel(7), 1);
  PopModalWindows(1);
  EXPECT_EQ(s->depth, 0);
  EXPECT_EQ(s->entries.id, 0u);
}

struct Cell {
  uint8_t bytes[260] = {};
  ValueCell* get() { return reinterpret_cast<ValueCell*>(bytes); }
  int32_t Count() const {
    int32_t v;
    std::memcpy(&v, bytes + 2, 4);
    return v;
  }
  TbxHandle Storage() const {
    TbxHandle h;
    std::memcpy(&h.id, bytes + 6, 4);
    return h;
  }
};

TEST_F(ProcessServicesTest, ValueMakeTypedMakesEmptyArraysOfThePendingType) {
  Cell c;
  c.bytes[0] = 5;
  c.bytes[1] = 16;
  EXPECT_FALSE(ValueMakeTyped(c.get())) << "no language runtime";
  EngineVariableServices s;
  s.get_variable = [](int16_t, const char*, ValueCell*) { return false; };
  SetEngineVariableServices(s);
  struct Case {
    uint8_t type;
    int16_t width;
    std::vector<uint8_t> storage;
  };
  const Case cases[] = {
      {13, 0, {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {14, 0, std::vector<uint8_t>(8, 0)},
      {15, 0, std::vector<uint8_t>(4, 0)},
      {16, 0, std::vector<uint8_t>(4, 0)},
      {17, 0, std::vector<uint8_t>(6, 0)},
      {18, 0, std::vector<uint8_t>(6, 0)},
      {19, 0, std::vector<uint8_t>(4, 0)},
      {20, 0, std::vector<uint8_t>(42, 0)},
      {21, 10, {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {22, 0, std::vector<uint8_t>(2, 0)},
  };
  for (const Case& k : cases) {
    Cell cell;
    cell.bytes[0] = 5;
    cell.bytes[1] = k.type;
    std::memcpy(cell.bytes + 2, &k.width, 2);
    cell.bytes[10] = 0x33;
    ASSERT_TRUE(ValueMakeTyped(cell.get())) << int(k.type);
    EXPECT_EQ(cell.bytes[0], k.type);
    EXPECT_EQ(cell.bytes[1], 0);
    EXPECT_EQ(cell.Count(), 0);
    EXPECT_EQ(cell.bytes[10], 0);
    const TbxHandle h = cell.Storage();
    ASSERT_EQ(TbxHandleGetSize(h), int32_t(k.storage.size())) << int(k.type);
    const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
    EXPECT_EQ(std::vector<uint8_t>(p, p + k.storage.size()), k.storage) << int(k.type);
    TbxHandleDispose(h);
  }
  // Not undefined, or not an array type pending: unchanged.
  for (auto [type, pending] : {std::pair<uint8_t, uint8_t>{9, 16}, {5, 12}, {5, 23}}) {
    Cell cell;
    cell.bytes[0] = type;
    cell.bytes[1] = pending;
    EXPECT_FALSE(ValueMakeTyped(cell.get()));
    EXPECT_EQ(cell.bytes[0], type);
  }
  // No memory: unchanged.
  Cell cell;
  cell.bytes[0] = 5;
  cell.bytes[1] = 14;
  tbx::FailAllocation(1);
  EXPECT_FALSE(ValueMakeTyped(cell.get()));
  tbx::ResetMemoryControls();
  EXPECT_EQ(cell.bytes[0], 5);
}

TEST_F(ProcessServicesTest, DialogsVariablesAndBoundsGoThroughTheHooks) {
  int32_t item = -1;
  uint8_t cancel = 0;
  EngineProcessServices none;
  SetEngineProcessServices(none);
  EXPECT_NE(DialogStepNoCallback(nullptr, &item, &cancel), 0) << "no dialogs: ended";
  EXPECT_EQ(cancel, 1);
  Cell cell;
  EXPECT_FALSE(GetProcessVariable("vTherm", cell.get()));
  EXPECT_FALSE(SetProcessVariable("vTherm", cell.get()));
  TbxRect r{1, 2, 3, 4};
  int object = 0;
  ObjectGetBounds(&object, &r);
  EXPECT_EQ(r.bottom, 0);

  EngineProcessServices s;
  s.dialog_step = [](void* d, int32_t* i, uint8_t* c, void* callback) -> int16_t {
    *i = *static_cast<int*>(d);
    *c = 0;
    return callback ? 9 : 0;
  };
  s.object_bounds = [](const void*, TbxRect* out) { *out = TbxRect{10, 20, 30, 40}; };
  SetEngineProcessServices(s);
  EngineVariableServices variables;
  variables.get_variable = [](int16_t kind, const char* name, ValueCell* out) {
    reinterpret_cast<uint8_t*>(out)[0] = uint8_t(kind);
    return std::string(name) == "vTherm";
  };
  variables.set_variable = [](int16_t kind, const char*, ValueCell*) { return kind == 1; };
  SetEngineVariableServices(variables);
  int dialog = 42;
  EXPECT_EQ(DialogStepNoCallback(&dialog, &item, &cancel), 0) << "no callback is passed";
  EXPECT_EQ(item, 42);
  EXPECT_TRUE(GetProcessVariable("vTherm", cell.get()));
  EXPECT_EQ(cell.bytes[0], 1) << "process variables are kind 1";
  EXPECT_TRUE(SetProcessVariable("vTherm", cell.get()));
  ObjectGetBounds(&object, &r);
  EXPECT_EQ(r.right, 40);
  ObjectGetBounds(nullptr, &r);
  EXPECT_EQ(r.right, 0);
}

}  // namespace
