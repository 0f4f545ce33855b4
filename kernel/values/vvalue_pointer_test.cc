#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "kernel/containers/memory_mgr.h"
#include "kernel/system/host_services.h"
#include "kernel/values/vvalue.h"

namespace {

VPointerDesc ByName(const char* name, int32_t match, uint8_t hostByte = 1) {
  VPointerDesc d{};
  d.byName = 1;
  d.hostByte = hostByte;
  d.var.name[0] = uint8_t(std::strlen(name));
  std::memcpy(d.var.name + 1, name, d.var.name[0]);
  d.var.match = match;
  return d;
}

VPointerDesc ByNumbers(int16_t first, int16_t second, std::initializer_list<int16_t> indexes) {
  VPointerDesc d{};
  d.item.first = first;
  d.item.second = second;
  d.item.indexCount = int16_t(indexes.size());
  int i = 0;
  for (int16_t x : indexes) d.item.indexes[i++] = x;
  return d;
}

// The host's name comparison: same names (case ignored) are the same variable.
struct HostLog {
  int calls = 0;
  uint8_t flagA = 0, flagB = 0;
  std::string a, b;
} gHost;

void CompareNamesHost(int16_t service, PluginParamBlock* block) {
  if (service != -566) {
    block->result = -1;
    return;
  }
  ++gHost.calls;
  gHost.flagA = block->flagA;
  gHost.flagB = block->flagB;
  gHost.a.assign(reinterpret_cast<char*>(block->text + 1), block->text[0]);
  gHost.b.assign(reinterpret_cast<char*>(block->name + 1), block->name[0]);
  block->paramA = strcasecmp(gHost.a.c_str(), gHost.b.c_str()) == 0 ? 1 : 0;
}

class PointerTest : public testing::Test {
 protected:
  void SetUp() override {
    gHost = HostLog{};
    SetHostServiceEntry(CompareNamesHost);
  }
  void TearDown() override { SetHostServiceEntry(nullptr); }
};

TEST_F(PointerTest, PointerKind) {
  struct Case {
    const char* name;
    VPointerDesc desc;
    int32_t want;
  };
  const Case kCases[] = {
      {"by name", ByName("vCount", 0), 1},
      {"field: both numbers", ByNumbers(3, 2, {}), 3},
      {"table: only the second", ByNumbers(0, 2, {}), 2},
      {"empty: second is 0", ByNumbers(3, 0, {}), 0},
      {"cleared", VPointerDesc{}, 0},
  };
  for (const Case& c : kCases) EXPECT_EQ(VPointer(c.desc, 0).GetPointerKind(), c.want) << c.name;
}

TEST_F(PointerTest, EqualityOfDescriptions) {
  VPointerDesc tooMany = ByNumbers(1, 2, {});
  tooMany.item.indexCount = 300;  // more than the description holds
  struct Case {
    const char* name;
    VPointerDesc a, b;
    bool want;
    int hostCalls;
  };
  const Case kCases[] = {
      {"same name", ByName("vName", 7), ByName("VNAME", 7), true, 1},
      {"other name", ByName("vName", 7), ByName("vOther", 7), false, 1},
      {"other value at 34", ByName("vName", 7), ByName("vName", 8), false, 0},
      {"by name against numbers", ByName("vName", 0), ByNumbers(0, 0, {}), false, 0},
      {"numbers against by name", ByNumbers(0, 0, {}), ByName("vName", 0), false, 0},
      {"same numbers", ByNumbers(1, 2, {4, 5}), ByNumbers(1, 2, {4, 5}), true, 0},
      {"other index", ByNumbers(1, 2, {4, 5}), ByNumbers(1, 2, {4, 6}), false, 0},
      {"other count", ByNumbers(1, 2, {4}), ByNumbers(1, 2, {4, 5}), false, 0},
      {"other first", ByNumbers(1, 2, {}), ByNumbers(3, 2, {}), false, 0},
      {"count beyond the description", tooMany, tooMany, true, 0},
  };
  for (const Case& c : kCases) {
    gHost = HostLog{};
    EXPECT_EQ(VPointer::IsEqual(c.a, c.b), c.want) << c.name;
    EXPECT_EQ(gHost.calls, c.hostCalls) << c.name;
  }
}

TEST_F(PointerTest, HostGetsBothNamesAndBytes) {
  VPointer::IsEqual(ByName("left", 0, 2), ByName("right", 0, 1));
  EXPECT_EQ(gHost.a, "left");
  EXPECT_EQ(gHost.b, "right");
  EXPECT_EQ(gHost.flagA, 2);
  EXPECT_EQ(gHost.flagB, 1);
  // A name longer than the field holds is cut to 31 characters.
  VPointerDesc longName = ByName("x", 0);
  longName.var.name[0] = 200;
  VPointer::IsEqual(longName, longName);
  EXPECT_EQ(gHost.a.size(), 31u);
  // Without a host nothing is the same variable.
  SetHostServiceEntry(nullptr);
  EXPECT_FALSE(VPointer::IsEqual(ByName("a", 0), ByName("a", 0)));
}

TEST_F(PointerTest, ToHandleHoldsDescriptionAndType) {
  ASSERT_TRUE(CreateGlobalMemoryMgr());
  VPointer p(ByNumbers(1, 2, {3}), 0x1234);
  TbxHandle h = p.ToHandle();
  ASSERT_TRUE(h);
  VMemoryMgr* mgr = GetMemoryMgr();
  ASSERT_EQ(mgr->GetHandleSize(h), 42);
  auto* bytes = static_cast<uint8_t*>(mgr->LockHandle(h));
  EXPECT_EQ(std::memcmp(bytes, &p.GetDescription(), 40), 0);
  int16_t type;
  std::memcpy(&type, bytes + 40, 2);
  EXPECT_EQ(type, 0x1234);
  mgr->UnlockHandle(h);
  mgr->DisposeHandle(h);
  DeleteGlobalMemoryMgr();
}

TEST_F(PointerTest, ClearAndClone) {
  VQzPointer p(ByName("vA", 5), 9);
  std::unique_ptr<VValue> copy(p.Clone());
  auto* q = dynamic_cast<VQzPointer*>(copy.get());
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(std::memcmp(&q->GetDescription(), &p.GetDescription(), 40), 0);
  EXPECT_EQ(q->GetType(), 9);
  p.Clear();
  VPointerDesc zero{};
  EXPECT_EQ(std::memcmp(&p.GetDescription(), &zero, 40), 0);
  EXPECT_EQ(p.GetType(), 0);
  VPointer fresh;
  EXPECT_EQ(std::memcmp(&fresh.GetDescription(), &zero, 40), 0);
  EXPECT_EQ(fresh.GetValueKind(), kValueKindPointer);
}

}  // namespace
