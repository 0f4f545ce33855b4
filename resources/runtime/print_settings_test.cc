#include "resources/runtime/print_settings.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_swap.h"

namespace {

template <typename T>
T At(const unsigned char* p, int offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}

TbxHandle SampleRecord() {
  TbxHandle r = TbxHandleNew(kPrintRecordSize);
  HandleStateSaver s(r);
  auto* p = s.as<unsigned char>();
  for (int i = 0; i < kPrintRecordSize; ++i) p[i] = uint8_t(i);
  int16_t v = -7;
  std::memcpy(p + 66, &v, 2);
  v = 300;
  std::memcpy(p + 6, &v, 2);
  return r;
}

TEST(PrintSettings, BlockFromARecordAndBack) {
  TbxHandle record = SampleRecord();
  TbxHandle block = PrintSettingsFromRecord(record);
  ASSERT_TRUE(block);
  ASSERT_EQ(TbxHandleGetSize(block), kPrintSettingsSize);
  {
    HandleStateSaver s(block), r(record);
    auto* p = s.as<unsigned char>();
    auto* q = r.as<unsigned char>();
    EXPECT_EQ(At<uint32_t>(p, 0), 66u);
    EXPECT_EQ(At<uint16_t>(p, 4), 1);
    EXPECT_EQ(At<int32_t>(p, 16), -7);  // widened with its sign
    EXPECT_EQ(At<int32_t>(p, 20), At<int16_t>(q, 62));
    EXPECT_EQ(At<double>(p, 40), 300.0);
    EXPECT_EQ(At<double>(p, 48), At<int16_t>(q, 4));
    EXPECT_EQ(std::memcmp(p + 56, q + 8, 8), 0);
    EXPECT_EQ(std::memcmp(p + 66, q, kPrintRecordSize), 0);
  }
  TbxHandle back{};
  ASSERT_TRUE(PrintRecordFromSettings(&back, block));
  {
    HandleStateSaver a(back), b(record);
    EXPECT_EQ(std::memcmp(a.data(), b.data(), kPrintRecordSize), 0);
  }
  EXPECT_FALSE(PrintSettingsFromRecord(TbxHandle{}));
  EXPECT_FALSE(PrintRecordFromSettings(&back, TbxHandle{}));
  for (TbxHandle h : {record, block, back}) TbxHandleDispose(h);
}

TEST(PrintSettings, ABlockWhoseOffsetPassesItsEndGivesNoRecord) {
  TbxHandle block = TbxHandleNew(100);
  {
    HandleStateSaver s(block);
    uint32_t offset = 66;  // 66 + 120 > 100
    std::memcpy(s.data(), &offset, 4);
  }
  TbxHandle record{};
  EXPECT_FALSE(PrintRecordFromSettings(&record, block));
  EXPECT_FALSE(record);
  SwapPrintSettings(block);  // must stay inside the 100 bytes
  TbxHandleDispose(block);
}

TEST(PrintSettings, SwapTurnsAForeignBlockAround) {
  TbxHandle block = TbxHandleNew(kPrintSettingsSize);
  {
    HandleStateSaver s(block);
    auto* p = s.as<unsigned char>();
    TbxStoreBE32(p + 0, 66);
    TbxStoreBE16(p + 4, 1);
    TbxStoreBE32(p + 16, 0x01020304);
    uint64_t bits;
    double d = 1.5;
    std::memcpy(&bits, &d, 8);
    bits = TbxByteSwap64(bits);
    std::memcpy(p + 40, &bits, 8);
    TbxStoreBE16(p + 66 + 0, 0x1234);
    TbxStoreBE32(p + 66 + 70, 0xA1B2C3D4);
    TbxStoreBE16(p + 66 + 82 + 36, 0x5678);  // the last of the nineteen from 82
  }
  SwapPrintSettings(block);
  {
    HandleStateSaver s(block);
    auto* p = s.as<unsigned char>();
    EXPECT_EQ(At<uint32_t>(p, 0), 66u);
    EXPECT_EQ(At<uint16_t>(p, 4), 1);
    EXPECT_EQ(At<uint32_t>(p, 16), 0x01020304u);
    EXPECT_EQ(At<double>(p, 40), 1.5);
    EXPECT_EQ(At<uint16_t>(p, 66), 0x1234);
    EXPECT_EQ(At<uint32_t>(p, 66 + 70), 0xA1B2C3D4u);
    EXPECT_EQ(At<uint16_t>(p, 66 + 82 + 36), 0x5678);
  }
  TbxHandleDispose(block);
}

TEST(PrintSettings, SwapStopsAfterTheHeadWhenTheVersionIsNotOne) {
  TbxHandle block = TbxHandleNew(kPrintSettingsSize);
  {
    HandleStateSaver s(block);
    auto* p = s.as<unsigned char>();
    TbxStoreBE32(p + 0, 66);
    TbxStoreBE16(p + 4, 2);
    TbxStoreBE32(p + 16, 0x01020304);
  }
  SwapPrintSettings(block);
  {
    HandleStateSaver s(block);
    auto* p = s.as<unsigned char>();
    EXPECT_EQ(At<uint32_t>(p, 0), 66u);
    EXPECT_EQ(At<uint16_t>(p, 4), 2);
    EXPECT_EQ(TbxLoadBE32(p + 16), 0x01020304u);  // untouched
  }
  TbxHandleDispose(block);
}

}  // namespace
