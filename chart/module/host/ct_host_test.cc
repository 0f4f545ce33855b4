// The host gateway and the helpers over it, on the fake host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chart/module/host/ct_call_host.h"
#include "chart/module/host/ct_host_helpers.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/support/ct_memory.h"
#include "chart/testing/fake_host.h"
#include "platform/tbx_memory.h"

namespace {

std::string Text(const uint8_t* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

std::string HandleText(TbxHandle h) {
  return std::string(static_cast<const char*>(TbxHandleDeref(h)), size_t(TbxHandleGetSize(h)));
}

TEST(ChartGateway, ServicesGoNegatedAndUnknownOnesAnswerMinusOne) {
  std::vector<int16_t> seen;
  CtSetHostEntry([](int16_t service, PluginParamBlock* block) { block->result = service; });
  PluginParamBlock b = CtNewBlock();
  for (auto [asked, sent] : {std::pair{91, -91}, {-17, -17}, {0, 0}, {0x10000 | 5, -5}}) {
    CtCallHost(asked, &b);
    EXPECT_EQ(b.result, sent) << asked;
  }
  CtSetHostEntry(nullptr);
  CtCallHost(91, &b);
  EXPECT_EQ(b.result, -1);  // no host: not available
}

TEST(ChartGateway, FormattingAStringWithoutAFormatCallsNoService) {
  FakeHost host;
  CtTypedValue value{};
  value.type = 0;
  std::memcpy(value.string, "\x05Sales", 6);
  TbxHandle out;
  EXPECT_EQ(CtFormatValue(&value, 0, 0, nullptr, &out), 0);
  EXPECT_EQ(HandleText(out), "Sales");
  TbxHandleDispose(out);
  const uint8_t empty[] = {0};
  EXPECT_EQ(CtFormatValue(&value, 0, 0, empty, &out), 0);
  TbxHandleDispose(out);
  EXPECT_TRUE(host.log().empty());
  // With a format the host formats it (service 47).
  host.Serve(47, [](PluginParamBlock* b) {
    EXPECT_EQ(Text(b->text), "###");
    EXPECT_EQ(Text(b->name), "Sales");
    std::memcpy(b->name, "\x03Sal", 4);
  });
  const uint8_t format[] = {3, '#', '#', '#'};
  EXPECT_EQ(CtFormatValue(&value, 0, 0, format, &out), 0);
  EXPECT_EQ(HandleText(out), "Sal");
  TbxHandleDispose(out);
  // Kinds that have no text answer -1 without asking.
  for (int16_t type : {3, 5, 7, 10}) {
    value.type = type;
    EXPECT_EQ(CtFormatValue(&value, 0, 0, format, &out), -1);
    EXPECT_FALSE(out);
  }
  // A failing service leaves no handle.
  host.Serve(47, [](PluginParamBlock* b) { b->result = -50; });
  value.type = 1;
  value.real = 2.5;
  EXPECT_EQ(CtFormatValue(&value, 0, 0, format, &out), -50);
  EXPECT_FALSE(out);
  EXPECT_EQ(host.Count(47), 2);
}

TEST(ChartGateway, FieldReferenceTexts) {
  FakeHost host;
  bool tableReadable = true;
  host.Serve(11, [&](PluginParamBlock* b) {
    if (!tableReadable) {
      b->result = 4001;
      return;
    }
    EXPECT_EQ(b->paramD, 911);  // as the user sees the structure
    b->paramA = 1;
    std::memcpy(b->text,
                "\x07"
                "Figures",
                8);
  });
  host.Serve(12, [](PluginParamBlock* b) { std::memcpy(b->text, "\x05Sales", 6); });
  uint8_t out[256];
  CtFieldReferenceText(2, 3, out);
  EXPECT_EQ(Text(out), "[Figures]Sales");
  CtFieldReferenceLiteral(2, 3, out);
  EXPECT_EQ(Text(out), "[Figures]Sales");
  tableReadable = false;
  CtFieldReferenceText(2, 3, out);
  EXPECT_EQ(Text(out), "[??]Sales");
  std::memcpy(out, "\x04kept", 5);
  CtFieldReferenceLiteral(2, 3, out);
  EXPECT_EQ(Text(out), "kept");  // unchanged without a table name
  host.Remove(12);
  tableReadable = true;
  CtFieldReferenceText(2, 3, out);
  EXPECT_EQ(Text(out), "[Figures]??");
  CtFieldReferenceLiteral(2, 3, out);
  EXPECT_EQ(Text(out), "");
}

TEST(ChartGateway, VisibleTablesStepOverHiddenOnes) {
  FakeHost host;
  host.Serve(9, [](PluginParamBlock* b) { b->paramA = 5; });
  // Tables 2 and 4 are hidden.
  host.Serve(11,
             [](PluginParamBlock* b) { b->paramA = (b->number == 2 || b->number == 4) ? 0 : 1; });
  struct Case {
    int16_t n, table;
  } cases[] = {{1, 1}, {2, 3}, {3, 5}, {0, 0}, {-2, -2}};
  for (const Case& c : cases) EXPECT_EQ(CtVisibleTableNumber(c.n), c.table) << c.n;
}

TEST(ChartGateway, FieldValuesByType) {
  FakeHost host;
  host.Serve(17, [](PluginParamBlock* b) {
    b->paramA = b->subNumber;  // the field number is its type
    b->real = 1.5;
    b->longOut = 77;
    b->shortOut = 9;
    std::memcpy(b->text, "\x02hi", 3);
  });
  CtTypedValue v;
  ASSERT_EQ(CtHostGetFieldValue(1, 1, &v), 0);
  EXPECT_EQ(v.real, 1.5);
  ASSERT_EQ(CtHostGetFieldValue(1, 9, &v), 0);
  EXPECT_EQ(v.longValue, 77);
  ASSERT_EQ(CtHostGetFieldValue(1, 8, &v), 0);
  EXPECT_EQ(v.integer, 9);
  ASSERT_EQ(CtHostGetFieldValue(1, 0, &v), 0);
  EXPECT_EQ(Text(v.string), "hi");
  EXPECT_EQ(host.Count(17), 4);
}

TEST(ChartGateway, PageSetupWithoutAHostRecordIsTheDefaultPage) {
  FakeHost host;
  TbxHandle record;
  EXPECT_EQ(CtHostPageSetup(&record), 0);
  ASSERT_TRUE(record);
  EXPECT_EQ(TbxHandleGetSize(record), 120);
  TbxHandleDispose(record);
  // The host's record is copied, never handed over.
  TbxHandle hosts = TbxHandleNew(120);
  host.Serve(130, [&](PluginParamBlock* b) { b->pointer = hosts.id; });
  host.Serve(556, [](PluginParamBlock* b) { b->paramB = 1; });
  host.Serve(557, [](PluginParamBlock*) {});
  EXPECT_EQ(CtHostPageSetup(&record), 0);
  EXPECT_NE(record, hosts);
  EXPECT_EQ(host.Count(557), 1);  // printing opened for the question is closed
  TbxHandleDispose(record);
  TbxHandleDispose(hosts);
}

}  // namespace
