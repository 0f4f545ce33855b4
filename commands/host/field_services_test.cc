// The field services of the host entry on the selection layer's fixture:
// the refusals of 17 and 18, values through the block's slots, the handles a
// text field takes and gives, and the subrecords of a subtable field.
#include "commands/host/field_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "commands/host/plugin_callback.h"
#include "engine/zone/cache_zone.h"
#include "engine/select/select_test_support.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/record_helpers.h"

namespace {

class FieldServicesTest : public select_test::SelectTest {
 protected:
  void TearDown() override {
    QuietSectionDepth = 0;
    SelectTest::TearDown();
  }
  // A new record of the table, current and unsaved.
  void NewRecord(int16_t table) { ASSERT_TRUE(GotoRecord(table, -3, true, nullptr)); }
  PluginParamBlock Block(int16_t table, int16_t field) {
    PluginParamBlock block{};
    block.number = table;
    block.subNumber = field;
    block.paramA = -77;
    return block;
  }
  static void SetName(PluginParamBlock* block, const std::string& s) {
    block->name[0] = uint8_t(s.size());
    std::memcpy(block->name + 1, s.data(), s.size());
  }
  static std::string Name(const PluginParamBlock& block) {
    return std::string(reinterpret_cast<const char*>(block.name + 1), block.name[0]);
  }
  static TbxHandle TextHandle(const std::string& s) {
    const TbxHandle h = TbxHandleNew(int32_t(s.size()));
    std::memcpy(TbxHandleDeref(h), s.data(), s.size());
    return h;
  }
  static std::string Text(TbxHandle h) {
    int32_t size = 0;
    const auto* p = static_cast<const char*>(CacheHandlePeek(h, &size));
    return p ? std::string(p, size_t(size)) : std::string("<dead>");
  }
};

TEST_F(FieldServicesTest, ReadAndWriteRefuseWhatTheyCannotWorkOn) {
  NewRecord(kNumbers);
  struct Case {
    const char* what;
    int16_t service, table, field;
    bool descriptorInPointer;
    int16_t result;
  };
  const Case cases[] = {
      {"no such table", 17, 99, 1, false, 4001},
      {"field 0", 17, kNumbers, 0, false, 4003},
      {"field past the last", 18, kNumbers, 2, false, 4003},
      {"a table without a record", 17, kNames, 1, false, 4004},
      {"table 0 without a descriptor", 17, 0, 1, false, 4001},
      {"table 0, a field it holds", 18, 0, 1, true, 4004},
      {"table 0, a field it lacks", 17, 0, 3, true, 4003},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PluginParamBlock block = Block(c.table, c.field);
    if (c.descriptorInPointer) block.pointer = EngineTableDescriptor(kNumbers).id;
    PluginCallback(c.service, &block);
    EXPECT_EQ(+block.result, c.result);
    EXPECT_EQ(+block.paramA, -77) << "nothing answered";
  }
}

TEST_F(FieldServicesTest, ValuesGoThroughTheSlotOfTheirType) {
  NewRecord(kNumbers);
  PluginParamBlock write = Block(kNumbers, 1);
  write.longOut = 123456;
  PluginCallback(18, &write);
  EXPECT_EQ(+write.result, 0);
  EXPECT_EQ(+write.paramA, kFieldLongInteger);
  EXPECT_EQ(State(kNumbers)->changed, 1);
  PluginParamBlock read = Block(kNumbers, 1);
  PluginCallback(17, &read);
  EXPECT_EQ(+read.result, 0);
  EXPECT_EQ(+read.paramA, kFieldLongInteger);
  EXPECT_EQ(+read.longOut, 123456);

  // An alpha value longer than the field (20) is cut to it.
  NewRecord(kNames);
  PluginParamBlock alpha = Block(kNames, 1);
  SetName(&alpha, "abcdefghijklmnopqrstuvwxyz");
  PluginCallback(18, &alpha);
  EXPECT_EQ(+alpha.result, 0);
  PluginParamBlock back = Block(kNames, 1);
  PluginCallback(17, &back);
  EXPECT_EQ(+back.paramA, kFieldAlpha);
  EXPECT_EQ(Name(back), "abcdefghijklmnopqrst");
}

TEST_F(FieldServicesTest, ATextIsCopiedInAndItsOwnHandleIsNeverFreedTwice) {
  NewRecord(kRelated);
  const TbxHandle given = TextHandle("hello");
  PluginParamBlock write = Block(kRelated, 2);
  write.valueHandle = given.id;
  write.valueLength = 5;
  PluginCallback(18, &write);
  ASSERT_EQ(+write.result, 0);
  EXPECT_EQ(+write.paramA, kFieldText);
  EXPECT_FALSE(TbxHandleIsValid(given)) << "the given handle is disposed of";
  EXPECT_NE(+write.valueHandle, given.id);
  EXPECT_EQ(+write.pointer, +write.valueHandle);

  PluginParamBlock read = Block(kRelated, 2);
  PluginCallback(17, &read);
  EXPECT_EQ(+read.valueHandle, +write.valueHandle) << "17 gives the field's own handle";
  EXPECT_EQ(+read.valueLength, 5);
  EXPECT_EQ(Text(TbxHandle{read.valueHandle}), "hello");

  // 17 then 18 with the same handle: the field keeps it, alive.
  PluginParamBlock again = Block(kRelated, 2);
  again.valueHandle = read.valueHandle;
  again.valueLength = read.valueLength;
  PluginCallback(18, &again);
  EXPECT_EQ(+again.result, 0);
  PluginParamBlock after = Block(kRelated, 2);
  PluginCallback(17, &after);
  EXPECT_EQ(+after.valueHandle, +read.valueHandle);
  EXPECT_EQ(Text(TbxHandle{after.valueHandle}), "hello");

  // A handle id nobody holds is refused and the value stays.
  PluginParamBlock stale = Block(kRelated, 2);
  stale.valueHandle = given.id;
  stale.valueLength = 3;
  PluginCallback(18, &stale);
  EXPECT_EQ(+stale.result, -1);
  PluginParamBlock still = Block(kRelated, 2);
  PluginCallback(17, &still);
  EXPECT_EQ(Text(TbxHandle{still.valueHandle}), "hello");
}

TEST_F(FieldServicesTest, SubrecordsAreCountedAndRead) {
  NewRecord(kOrders);
  const TbxHandle sub = EngineSubtableDescriptor(kLinesId);
  TbxHandle first, second;
  ASSERT_EQ(RecordNewEmpty(sub, &first, false), 0);
  ASSERT_EQ(RecordNewEmpty(sub, &second, false), 0);
  FieldValueCell v;
  v.longValue = 11;
  ASSERT_EQ(RecordSetFieldValue(sub, first, 2, v), 0);
  v.longValue = 22;
  ASSERT_EQ(RecordSetFieldValue(sub, second, 2, v), 0);
  static_cast<RecordHeader*>(CacheHandleLock(first))->nextAll = second.id;
  CacheHandleUnlock(first);
  FieldValueCell chain;
  chain.handle = first;
  ASSERT_EQ(RecordSetFieldValue(EngineTableDescriptor(kOrders), State(kOrders)->record, 2, chain),
            0);

  struct Case {
    int16_t service, field;
    int32_t paramA, paramB;
    int32_t wantA, wantLong;
  };
  const Case cases[] = {
      {36, 2, 0, 0, 2, 0},  // two subrecords
      {36, 1, 0, 0, 0, 0},  // an alpha field has none
      {559, 2, 2, 2, kFieldLongInteger, 22},
      {559, 2, 2, 1, kFieldLongInteger, 11},
      {559, 2, 2, 3, 5, 0},  // beyond the last
      {559, 2, 3, 1, 5, 0},  // no such field in the subtable
      {559, 1, 1, 1, 5, 0},  // not a subtable field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.service << " field " << c.field << " B " << c.paramB);
    PluginParamBlock block = Block(kOrders, c.field);
    block.paramA = c.paramA;
    block.paramB = c.paramB;
    PluginCallback(c.service, &block);
    EXPECT_EQ(+block.result, 0);
    EXPECT_EQ(+block.paramA, c.wantA);
    EXPECT_EQ(+block.longOut, c.wantLong);
  }
}

TEST_F(FieldServicesTest, TheFlagOf41AndTheQuietSection) {
  PluginParamBlock set = Block(kNumbers, 0);
  set.paramA = 1;
  PluginCallback(41, &set);
  EXPECT_EQ(State(kNumbers)->pluginFlag, 1);
  set.paramA = 2;
  PluginCallback(41, &set);
  EXPECT_EQ(State(kNumbers)->pluginFlag, 0);
  // A quiet section in process 1 stops 41 but not 17.
  NewRecord(kNumbers);
  QuietSectionDepth = 1;
  set.paramA = 1;
  PluginCallback(41, &set);
  EXPECT_EQ(State(kNumbers)->pluginFlag, 0);
  PluginParamBlock read = Block(kNumbers, 1);
  PluginCallback(17, &read);
  EXPECT_EQ(+read.paramA, kFieldLongInteger);
}

}  // namespace
