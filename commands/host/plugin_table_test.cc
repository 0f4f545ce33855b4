// The plug-in table's broadcasts and services on an empty table and on one
// filled with routines of the test.
#include "commands/host/plugin_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/host/plugin_callback.h"
#include "kernel/system/host_objects.h"
#include "platform/tbx_time.h"
#include "processes/time_accounting.h"

namespace {

struct Heard {
  int16_t plugin;
  int16_t selector;
  int16_t currentId;
};
std::vector<Heard> gHeard;
int32_t gAnswers[4] = {};  // by plug-in number 1..3
int32_t gVersions[4] = {};
bool gHostEntryReached = false;

template <int16_t kId>
void Main(int16_t selector, void* parameter, int32_t* dataSlot, int32_t* answer) {
  gHeard.push_back({kId, selector, CurrentPluginId()});
  *dataSlot += 1;
  if (selector == -1) {
    auto* init = static_cast<PluginInitBlock*>(parameter);
    init->pluginVersion = gVersions[kId];
    gHostEntryReached = HostObjectResolve(init->hostEntry, HostObjectKind::kHostEntry) ==
                        reinterpret_cast<void*>(&PluginCallback);
  }
  *answer = gAnswers[kId];
}

PluginEntry Entry(int16_t id, PluginMain main, const char* name) {
  PluginEntry e;
  e.pluginId = id;
  e.main = main;
  e.loaded = 1;
  e.name[0] = uint8_t(std::string(name).size());
  std::copy(name, name + e.name[0], e.name + 1);
  return e;
}

// A plug-in whose initialisation makes the host load many more, so the table
// moves while it runs; it writes its slot and answers only after that.
void GrowingMain(int16_t selector, void* parameter, int32_t* dataSlot, int32_t* answer) {
  for (int i = 0; i < 64; ++i) PluginTable().push_back(Entry(20, nullptr, "Late"));
  *dataSlot = 5;
  if (selector == -1) static_cast<PluginInitBlock*>(parameter)->pluginVersion = 1700;
  *answer = 3;
}

class PluginTableTest : public testing::Test {
 protected:
  void SetUp() override {
    ClearPluginTable();
    gHeard.clear();
  }
  void TearDown() override { ClearPluginTable(); }
  static std::vector<int16_t> Order() {
    std::vector<int16_t> out;
    for (const Heard& h : gHeard) out.push_back(h.plugin);
    return out;
  }
};

TEST_F(PluginTableTest, AnEmptyTableCallsNothingAndAnswersMinusOne) {
  for (const int16_t selector : {-1, -2, -3, -4, -10, -100, -200, -205})
    EXPECT_EQ(BroadcastToPlugins(selector, 0), -1) << selector;
  EXPECT_EQ(BroadcastToPlugins(-1, 1), -1);
  EXPECT_TRUE(gHeard.empty());
  PluginParamBlock block{};
  block.paramA = 1;
  PluginCallback(169, &block);
  EXPECT_EQ(block.text[0], 0);
  EXPECT_EQ(+block.pointer, 0u);
  PluginCallback(174, &block);
  EXPECT_EQ(block.flagA, 0);
  EXPECT_EQ(int32_t(block.paramA), -1);
}

TEST_F(PluginTableTest, InitialisationSetsTheFlagsAndLaterMessagesFollowThem) {
  PluginTable() = {Entry(1, &Main<1>, "One"), Entry(2, &Main<2>, "Two"),
                   Entry(3, &Main<3>, "Three")};
  gAnswers[1] = 1022;
  gAnswers[2] = 7;
  gAnswers[3] = -1;
  gVersions[1] = 1616;
  gVersions[2] = 1632;
  gVersions[3] = 1535;
  EXPECT_EQ(BroadcastToPlugins(-1, 0), 7) << "the last answer that was not -1";
  EXPECT_TRUE(gHostEntryReached);
  EXPECT_EQ(Order(), (std::vector<int16_t>{1, 2, 3}));
  const PluginEntry& one = PluginTable()[0];
  EXPECT_EQ(one.initAnswerNot1022, 0);
  EXPECT_EQ(PluginTable()[1].initAnswerNot1022, 1);
  EXPECT_EQ(one.versionAbove1535, 1);
  EXPECT_EQ(one.versionAbove1615, 1);
  EXPECT_EQ(one.versionAbove1631, 0) << "1616 sets the first two flags only";
  EXPECT_EQ(PluginTable()[1].versionAbove1631, 1);
  EXPECT_EQ(PluginTable()[2].versionAbove1535, 0);
  for (const Heard& h : gHeard) EXPECT_EQ(h.currentId, h.plugin);
  EXPECT_EQ(CurrentPluginId(), 0) << "put back";

  gHeard.clear();
  BroadcastToPlugins(-2, 0);
  EXPECT_EQ(Order(), (std::vector<int16_t>{3, 2, 1})) << "-2 walks backwards";
  gHeard.clear();
  BroadcastToPlugins(-3, 0);
  EXPECT_EQ(Order(), (std::vector<int16_t>{1, 2})) << "versions above 1615 only";
  gHeard.clear();
  BroadcastToPlugins(-10, 0);
  EXPECT_EQ(Order(), (std::vector<int16_t>{1})) << "those that answered 1022";
  gHeard.clear();
  BroadcastToPlugins(-205, 2);
  EXPECT_EQ(Order(), (std::vector<int16_t>{2})) << "one target";
}

TEST_F(PluginTableTest, APluginThatMovesTheTableWhileItRunsKeepsItsSlotAndFlags) {
  PluginTable() = {Entry(1, &GrowingMain, "Grows")};
  PluginTable().shrink_to_fit();
  EXPECT_EQ(BroadcastToPlugins(-1, 1), 3);
  const PluginEntry& e = PluginTable()[0];
  EXPECT_EQ(e.dataSlot, 5);
  EXPECT_EQ(e.initAnswerNot1022, 1);
  EXPECT_EQ(e.versionAbove1631, 1);
}

TEST_F(PluginTableTest, EntriesByNumberAndThePluginWhoseSlotTheHostKeeps) {
  PluginTable() = {Entry(14500, &Main<1>, "Special"), Entry(9, nullptr, "Nine"),
                   Entry(9, nullptr, "Nine again")};
  PluginTable()[0].dataSlot = 40;
  PluginTable()[2].dataSlot = 77;
  PluginTable()[2].resourceFile = 12;
  BroadcastToPlugins(-1, 0);
  EXPECT_EQ(SpecialPluginDataSlot(), 41) << "the slot after its call";

  PluginParamBlock block{};
  block.paramA = 9;
  PluginCallback(-64, &block);
  EXPECT_EQ(int32_t(block.paramB), 3) << "the last entry of that number";
  EXPECT_EQ(+block.pointer, 77u);
  block.paramA = 3;
  PluginCallback(169, &block);
  EXPECT_EQ(int32_t(block.paramA), 9);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block.text + 1), block.text[0]), "Nine again");
  EXPECT_EQ(int32_t(block.paramD), 12);
  block.paramA = 4;
  PluginCallback(169, &block);
  EXPECT_EQ(+block.pointer, 0u);
  EXPECT_EQ(int32_t(block.paramD), 0);
}

// A plug-in's code is charged as time outside the host, its calls into the
// host are not, and what was charged before comes back.
tbx::FakeClock* gClock = nullptr;
int16_t gChargedInside = -1, gChargedAfterHostCall = -1;
void TimedMain(int16_t, void*, int32_t*, int32_t* answer) {
  gChargedInside = TimeAccountingCategory();
  gClock->AdvanceMilliseconds(40);
  PluginParamBlock block{};
  PluginCallback(45, &block);
  gChargedAfterHostCall = TimeAccountingCategory();
  *answer = 1;
}

TEST_F(PluginTableTest, APlugInsCodeIsChargedAsTimeOutsideTheHost) {
  tbx::FakeClock clock;
  gClock = &clock;
  tbx::SetClock(&clock);
  ResetTimeAccounting();
  PluginEntry timed = Entry(7, &TimedMain, "Timed");
  timed.initialised = 1;
  PluginTable().push_back(timed);
  TimeAccountingResume(kTimeInHost);
  EXPECT_EQ(BroadcastToPlugins(-5, 0), 1);
  EXPECT_EQ(gChargedInside, kTimeOutsideHost);
  EXPECT_EQ(gChargedAfterHostCall, kTimeOutsideHost);
  EXPECT_EQ(TimeAccountingCategory(), kTimeInHost);
  EXPECT_EQ(TimeAccountingTotal(kTimeOutsideHost), 40u);
  EXPECT_EQ(TimeAccountingTotal(kTimeInHost), 0u);
  ResetTimeAccounting();
  tbx::SetClock(nullptr);
}

}  // namespace
