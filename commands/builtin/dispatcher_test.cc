#include "commands/builtin/dispatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "commands/builtin/command_neighbours.h"
#include "commands/builtin/command_table.h"
#include "commands/builtin/commands_start.h"
#include "commands/builtin/command_test_support.h"
#include "language/interpreter/execution_context.h"
#include "commands/builtin/default_folder.h"
#include "engine/context/engine_services.h"
#include "maintenance/progress/thermo.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/resource_access_utilities.h"

namespace {

using command_test::CommandTest;
using command_test::P;

class DispatcherTest : public CommandTest {
 protected:
  void TearDown() override {
    CommandResultCell = nullptr;
    CurrentCommandNumber = 0;
    CommandErrorWord = 0;
    HostRequestCode = 0;
    SetCommandFormServices({});
    CommandTest::TearDown();
  }
  // Runs command n with the slots, the result cell preset to *result.
  void Run(int16_t n, std::vector<void*> slots, ValueCell* result) {
    CurrentCommandNumber = n;
    CommandResultCell = result;
    ExecuteCommand(slots.empty() ? nullptr : slots.data(), int16_t(slots.size()));
  }
};

int hostCalls = 0;
int16_t hostRequest = 0;
void CountingHost(HostRequest*) {
  ++hostCalls;
  hostRequest = HostRequestCode;
}

TEST_F(DispatcherTest, CountMinusOneRunsNothingAndSkipsTheEnd) {
  CommandErrorWord = 77;
  ValueCell result = MakeLongCell(5);
  const int64_t yields = CommandYieldChecks();
  CurrentCommandNumber = 214;
  CommandResultCell = &result;
  ExecuteCommand(nullptr, -1);
  EXPECT_EQ(CommandErrorWord, 77);
  EXPECT_EQ(value_test::Describe(result), "9:5");
  EXPECT_EQ(CommandYieldChecks(), yields);
}

TEST_F(DispatcherTest, NullParameterArrayGivesAnEmptyFrame) {
  ValueCell result;
  Run(34, {}, &result);
  // Parameter 1 is missing, so undefined: its boolean byte is 0, negated true.
  EXPECT_EQ(value_test::Describe(result), "6:1");
}

TEST_F(DispatcherTest, NegativeNumberRunsWithoutTheYield) {
  ValueCell result = MakeLongCell(-1);
  const int64_t yields = CommandYieldChecks();
  Run(-100, {}, &result);
  EXPECT_EQ(CurrentCommandNumber, 100);
  ASSERT_EQ(result.type, kValLong);
  EXPECT_GE(CellLong(result), 0);
  EXPECT_LE(CellLong(result), 32767);
  EXPECT_EQ(CommandYieldChecks(), yields);
  Run(100, {}, &result);
  EXPECT_EQ(CommandYieldChecks(), yields + 1);
}

TEST_F(DispatcherTest, NumbersWithoutAnEntryRunNothingButTheEnd) {
  // 5 is empty; 2063 is the internal table's empty entry; 972 to 2048 and 0
  // lie outside both tables.
  for (int16_t n : {5, 0, 972, 1500, 2047, 2048, 2063, 2066, -2063}) {
    ValueCell result = MakeLongCell(42);
    CommandErrorWord = 3;
    const int64_t yields = CommandYieldChecks();
    Run(n, {Value(MakeLongCell(1))}, &result);
    EXPECT_EQ(value_test::Describe(result), "9:42") << n;
    EXPECT_EQ(CommandErrorWord, 0) << n;
    EXPECT_EQ(CommandYieldChecks(), yields + (n < 0 ? 0 : 1)) << n;
    EXPECT_EQ(RuntimeErrorCode, 0) << n;
  }
}

TEST_F(DispatcherTest, StopWithTheHostTellsItOnce) {
  hostCalls = 0;
  HostRuntimeHook = &CountingHost;
  ValueCell result;
  Run(156, {}, &result);
  EXPECT_EQ(RuntimeErrorCode, 2000);
  EXPECT_EQ(hostCalls, 1);
  EXPECT_EQ(hostRequest, 9);
  // Without a pending error the host hears nothing.
  RuntimeErrorCode = 0;
  Run(214, {}, &result);
  EXPECT_EQ(hostCalls, 1);
}

TEST_F(DispatcherTest, InlineCommandsOnValues) {
  struct Case {
    int16_t number;
    ValueCell parameter;
    const char* want;
  };
  const Case kCases[] = {
      {34, MakeBooleanCell(true), "6:0"}, {34, MakeBooleanCell(false), "6:1"},
      {82, ValueCell{}, "6:1"},           {82, MakeLongCell(0), "6:0"},
      {214, ValueCell{}, "6:1"},          {215, ValueCell{}, "6:0"},
      {294, ValueCell{}, "6:0"},
  };
  for (const Case& c : kCases) {
    ValueCell result;
    Run(c.number, {Value(c.parameter)}, &result);
    EXPECT_EQ(value_test::Describe(result), c.want) << c.number;
  }
}

// 388 gives the running method's phase, keeping a long-integer result.
TEST_F(DispatcherTest, PhaseCodeOfTheRunningMethod) {
  MethodExecContext context;
  context.eventCode = 7;
  CurrentMethodContext = &context;
  ValueCell longResult = MakeLongCell(0), realResult;
  Run(388, {}, &longResult);
  Run(388, {}, &realResult);
  EXPECT_EQ(value_test::Describe(longResult), "9:7");
  EXPECT_EQ(realResult.type, kValReal);
  EXPECT_EQ(CellReal(realResult), 7);
}

TbxHandle gUserRecord;
TbxHandle FakeUserRecord() { return gUserRecord; }

// The user's name comes from the record (its length-prefixed name at byte
// 4); a name longer than its record is cut at the record's end.
TEST_F(DispatcherTest, CurrentUserNameFromTheUserRecord) {
  ResourceAccessHooks hooks;
  hooks.current_user_record = &FakeUserRecord;
  SetResourceAccessHooks(hooks);
  struct Case {
    std::vector<uint8_t> record;
    const char* want;
  };
  const Case kCases[] = {
      {{0, 0, 0, 7, 3, 'A', 'n', 'n', 0}, "Ann"},
      {{0, 0, 0, 7, 200, 'B', 'o'}, "Bo"},
      {{0, 0, 0}, ""},
      {{}, ""},
  };
  for (const Case& c : kCases) {
    gUserRecord = c.record.empty() ? TbxHandle{} : TbxHandleNew(int32_t(c.record.size()));
    if (gUserRecord) std::memcpy(TbxHandleDeref(gUserRecord), c.record.data(), c.record.size());
    ValueCell result;
    Run(182, {}, &result);
    EXPECT_EQ(value_test::Describe(result), std::string("2:") + c.want);
    ValueClear(&result);
    if (gUserRecord) TbxHandleDispose(gUserRecord);
  }
  gUserRecord = {};
  SetResourceAccessHooks({});
}

bool InGroupsThreeAndMinusOne(int16_t group) { return group == 3 || group == -1; }

// 2062 reads the group as a raw word and leaves the answer in the result
// cell's payload byte, keeping the cell's type; a word outside the 16-bit
// groups is no group (65535 must not be read as -1).
TEST_F(DispatcherTest, UserInGroupReadsARawGroupNumber) {
  SetUserAccessProc(&InGroupsThreeAndMinusOne);
  struct Case {
    intptr_t group;
    uint8_t want;
  };
  const Case kCases[] = {{3, 1}, {4, 0}, {-1, 1}, {65535, 0}, {0x10003, 0}};
  for (const Case& c : kCases) {
    ValueCell result = MakeLongCell(0);
    result.payload[0] = 9;
    Run(2062, {reinterpret_cast<void*>(c.group)}, &result);
    EXPECT_EQ(result.type, MakeLongCell(0).type) << c.group;
    EXPECT_EQ(result.payload[0], c.want) << c.group;
  }
  SetUserAccessProc(nullptr);
  ValueCell result = MakeLongCell(0);
  result.payload[0] = 1;
  Run(2062, {reinterpret_cast<void*>(intptr_t(3))}, &result);
  EXPECT_EQ(result.payload[0], 0) << "no access procedure: no group";
}

TEST_F(DispatcherTest, ProgressSuppressionIsSetAndCleared) {
  ValueCell result;
  Run(175, {}, &result);
  EXPECT_TRUE(ProgressSuppressed());
  ThermoStartSimple(P("quiet").data(), 1);
  EXPECT_EQ(ThermoObject(), nullptr);
  ThermoEnd();
  Run(181, {}, &result);
  EXPECT_FALSE(ProgressSuppressed());
}

struct ObjectCall {
  std::string name;
  bool by_ref;
  int16_t operation;
  int32_t value;
};
std::vector<ObjectCall> objectCalls;
int32_t RecordObjects(MethodExecContext*, const FormObjectDesignation& which, int16_t operation,
                      int32_t value) {
  objectCalls.push_back({command_test::FromP(which.name), which.ref != nullptr, operation, value});
  return 1;
}

TEST_F(DispatcherTest, FormObjectCommandsReachTheFormsLayer) {
  objectCalls.clear();
  ValueCell result;
  // Without the forms layer nothing is matched and nothing happens.
  Run(603, {Marker(kMarkerObjectName), Value(value_test::Text("b")), Value(MakeBooleanCell(true))},
      &result);
  EXPECT_TRUE(objectCalls.empty());

  CommandFormServices forms;
  forms.apply_to_objects = &RecordObjects;
  SetCommandFormServices(forms);
  Run(603,
      {Marker(kMarkerObjectName),
       Value(value_test::Text("a name of more than thirty-one characters")),
       Value(MakeBooleanCell(false))},
      &result);
  Run(706, {VarParam("v"), Value(MakeLongCell(3))}, &result);
  Run(706, {VarParam("v"), Value(MakeLongCell(7))}, &result);  // changes nothing
  ASSERT_EQ(objectCalls.size(), 2u);
  EXPECT_EQ(objectCalls[0].name.size(), 31u);
  EXPECT_EQ(objectCalls[0].operation, kFormObjectVisible);
  EXPECT_EQ(objectCalls[0].value, 0);
  EXPECT_TRUE(objectCalls[1].by_ref);
  EXPECT_EQ(objectCalls[1].operation, kFormObjectJustification);
  EXPECT_EQ(objectCalls[1].value, 11);
}

TEST_F(DispatcherTest, TheInterpreterReachesTheDispatcherOnceInstalled) {
  ValueCell result = MakeLongCell(1);
  CurrentCommandNumber = 214;
  CommandResultCell = &result;
  EXPECT_FALSE(CallCommand(nullptr, 0));
  EXPECT_EQ(value_test::Describe(result), "9:1");
  InstallCommands();
  EXPECT_TRUE(CallCommand(nullptr, 0));
  EXPECT_EQ(value_test::Describe(result), "6:1");
  RemoveCommands();
}

// The numbers of each family, as transcribed independently of the table's
// list: every number here has its family's entry, and no other has any.
const std::map<CommandFamily, std::vector<int32_t>> kFamilies = {
    {CommandFamily::Dispatcher,
     {34,  82,  100, 156, 157, 158, 175, 181, 182, 201, 214,  215,  250,  251,
      269, 294, 388, 402, 433, 434, 603, 621, 706, 826, 2049, 2050, 2060, 2062}},
    {CommandFamily::Variables, {89, 259, 274, 295, 304, 308, 315, 394, 623}},
    {CommandFamily::Structure, {83, 252, 253, 254, 255, 256, 257, 258, 714, 716, 803, 804, 919}},
    {CommandFamily::Arrays, {226, 227, 228, 229, 230, 282, 283, 284, 285, 286,
                             293, 301, 305, 306, 307, 352, 354, 604, 907, 911}},
    {CommandFamily::ErrorMethods, {155, 171, 190, 704, 705}},
    {CommandFamily::Strings, {10, 11, 12, 13, 14, 15, 16, 90, 91, 231, 232, 233, 234, 360}},
    {CommandFamily::Numbers, {8, 9, 17, 18, 19, 20, 21, 22, 94, 95, 98, 99}},
    {CommandFamily::Dates, {23, 24, 25, 33, 102, 114, 178, 179, 180, 392, 393}},
    {CommandFamily::FieldStatistics, {1, 2, 3, 4, 26, 27, 28}},
    {CommandFamily::DocumentChoice, {905}},
    {CommandFamily::Blobs, {525, 526, 532, 533, 534, 535, 536, 548, 549, 550, 551,
                            552, 553, 554, 555, 556, 557, 558, 559, 560, 605, 606}},
    {CommandFamily::Messages, {41, 88, 161, 162, 163}},
    {CommandFamily::SoundAndPictureCodec, {290, 355}},
    {CommandFamily::Printers, {785, 787, 788, 789}},
    {CommandFamily::FormObjects, {93,  164, 165, 166, 174, 192, 193, 206, 235, 236, 237, 238,
                                  271, 628, 663, 664, 707, 717, 843, 870, 894, 898, 906}},
    {CommandFamily::ListBoxes,
     {829, 830, 831, 832, 833, 834, 835, 836, 837, 841, 842, 844, 897, 912, 913, 914, 915, 917,
      971}},
    {CommandFamily::DataEntry,
     {38,  152, 154, 187, 188, 209, 210, 247, 248, 249, 270, 276, 278, 365,
      367, 389, 390, 607, 608, 627, 645, 655, 891, 892, 893, 900, 904, 910}},
    {CommandFamily::SetsAndFormChecks, {273, 561, 807, 808, 809, 810, 902}},
    {CommandFamily::Charts, {297, 298}},
    {CommandFamily::UsersAndGroups, {186, 609, 610, 611, 612, 613, 614, 615, 616, 845, 846, 847}},
    {CommandFamily::InternalOperators,
     {2051, 2052, 2053, 2054, 2055, 2056, 2057, 2058, 2059, 2061, 2064, 2065}},
    {CommandFamily::Windows, {153, 160, 213, 435, 436, 442, 443, 444, 445, 446,
                              447, 448, 449, 450, 452, 453, 454, 456, 827, 890}},
    {CommandFamily::EventsAndInput,
     {465, 466, 467, 468, 469, 470, 543, 544, 545, 546, 547, 562, 563, 712, 713, 899}},
    {CommandFamily::ScreenAndClock,
     {151, 437, 438, 439, 440, 441, 458, 459, 460, 461, 462, 539, 542}},
    {CommandFamily::Clipboard, {400, 401, 403, 463, 464, 521, 522, 523, 524}},
    {CommandFamily::ResourceFiles, {496, 497, 498, 499, 500, 501, 502, 503, 504, 505, 506, 507,
                                    508, 509, 510, 511, 512, 513, 514, 515, 516, 517, 538}},
    {CommandFamily::Pictures, {356, 357, 358, 359, 457, 564, 565}},
    {CommandFamily::ArrayDeclarations, {218, 219, 220, 221, 222, 223, 224, 279, 280, 718}},
    {CommandFamily::System,
     {483, 484, 485, 486, 487, 488, 489, 490, 491, 492, 493, 494, 527, 812, 928}},
    {CommandFamily::Documents,
     {471, 472, 473, 474, 475, 476, 477, 478, 479, 480, 481, 482, 528, 529, 530, 531, 540, 541,
      922}},
    {CommandFamily::ExecutionContext, {29,  30,  31,  32,  40,  112, 113, 191, 194, 328,
                                       346, 347, 379, 635, 638, 708, 880, 881, 916, 920}},
    {CommandFamily::HierarchicalLists, {287, 288, 375, 376, 377, 378, 380, 381, 382, 383, 384, 385,
                                        386, 387, 391, 624, 625, 626, 629, 630, 631, 632, 633}},
    {CommandFamily::DocumentsAndPorts, {159, 264, 265, 266, 267, 268, 329, 366, 909}},
};

TEST(CommandTable, EveryNumberHasTheEntryOfItsFamilyAndNoOtherHasOne) {
  std::map<int32_t, CommandFamily> want;
  for (const auto& [family, numbers] : kFamilies)
    for (int32_t n : numbers) EXPECT_TRUE(want.emplace(n, family).second) << n << " twice";
  for (int32_t n = -5; n <= 2100; ++n) {
    const auto it = want.find(n);
    const CommandFamily got = CommandEntryOf(n).family;
    if (it == want.end()) EXPECT_EQ(got, CommandFamily::kNone) << n;
    else EXPECT_EQ(got, it->second) << n;
  }
}

TEST(CommandTable, TheFileCommandsRunInTheDefaultFolderScope) {
  std::set<int16_t> scoped;
  for (int16_t n = 1; n <= 971; ++n)
    if (CommandUsesDefaultFolder(n)) scoped.insert(n);
  const std::set<int16_t> want = {159, 264, 265, 266, 290, 357, 358, 359, 473, 474, 475, 476, 477,
                                  478, 479, 496, 497, 525, 526, 528, 529, 530, 531, 540, 541, 922};
  EXPECT_EQ(scoped, want);
  CommandFrame f;
  EXPECT_EQ(ResolveCommandPath(&f, "C:\\data\\x.txt"), "/data/x.txt");
  EXPECT_EQ(ResolveCommandPath(&f, "x.txt"), "x.txt");
}

}  // namespace

namespace {

int errorMethodHostCalls = 0;
void CountHost(HostRequest*) { ++errorMethodHostCalls; }

// 155 installs the error method that the end of a failing command honours:
// with it, the host is not told of the error (the method handles it).
TEST_F(DispatcherTest, TheErrorMethodIsInstalledNamedAndTakenAway) {
  ValueCell result;
  Run(155, {Value(value_test::Text("a method name longer than thirty-one characters"))}, &result);
  EXPECT_TRUE(CurrentLanguageTask()->errorMethodSet);
  EXPECT_TRUE(CurrentLanguageTask()->collectErrors);
  result.type = kValText;
  Run(704, {}, &result);
  EXPECT_EQ(value_test::Describe(result), "2:a method name longer than thirt");
  ValueClear(&result);

  errorMethodHostCalls = 0;
  HostRuntimeHook = &CountHost;
  Run(156, {}, &result);
  EXPECT_EQ(errorMethodHostCalls, 0);
  RuntimeErrorCode = 0;
  HostRuntimeHook = nullptr;

  Run(155, {Value(value_test::Text(""))}, &result);
  EXPECT_FALSE(CurrentLanguageTask()->errorMethodSet);
  EXPECT_FALSE(CurrentLanguageTask()->collectErrors);
  ReleaseValues();
}

}  // namespace
