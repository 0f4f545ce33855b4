#include "kernel/files/ptr_stream.h"

#include <gtest/gtest.h>

#include <functional>

#include "kernel/containers/memory_mgr.h"

namespace {

const uint8_t kBlock[6] = {1, 2, 3, 4, 5, 6};

TEST(PtrStream, EveryWriteIsRefusedAndTheBlockStaysAsItWas) {
  uint8_t block[4] = {9, 9, 9, 9};
  VPtrStream s(block, 4);
  EXPECT_EQ(s.OpenWriting(), kFileErrNotSupported);
  ASSERT_EQ(s.OpenReading(), 0);
  struct Case {
    const char* name;
    std::function<int16_t()> op;
  };
  const Case kCases[] = {
      {"DoPutData", [&] { return s.DoPutData("a", 1); }},
      {"SetSize", [&] { return s.SetSize(1); }},
      {"CloseWriting", [&] { return s.CloseWriting(true); }},
      {"PutByte", [&] { return s.PutByte(1); }},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.op(), kFileErrNotSupported) << c.name;
  EXPECT_EQ(s.GetError(), kFileErrNotSupported);  // kept from PutByte
  EXPECT_EQ(block[0], 9);
}

TEST(PtrStream, SetPosPastTheSizeIsEndOfData) {
  VPtrStream s(kBlock, 6);
  ASSERT_EQ(s.OpenReading(), 0);
  EXPECT_EQ(s.SetPos(6), 0);
  EXPECT_EQ(s.SetPos(7), kFileErrEndOfData);
  EXPECT_EQ(s.GetError(), kFileErrEndOfData);
  EXPECT_EQ(s.GetPos(), 6);
  EXPECT_EQ(s.SetPos(2), 0);  // clears the end of data
  EXPECT_EQ(s.GetError(), 0);
  EXPECT_EQ(s.GetByte(), 3);
}

TEST(PtrStream, ClosingReturnsThePendingErrorAndLeaves201) {
  VPtrStream s(kBlock, 6);
  EXPECT_EQ(s.CloseReading(), kFileErrNotOpen);
  ASSERT_EQ(s.OpenReading(), 0);
  EXPECT_EQ(s.OpenReading(), kFileErrAlreadyOpen);
  uint8_t buffer[10];
  int32_t n = 10;
  EXPECT_EQ(s.GetData(buffer, &n), kFileErrEndOfData);
  EXPECT_EQ(n, 6);
  EXPECT_EQ(s.CloseReading(), kFileErrEndOfData);
  EXPECT_EQ(s.GetError(), kFileErrNotOpen);
  EXPECT_EQ(s.GetByte(), 0);
  // Reopened, it reads from the start again.
  ASSERT_EQ(s.OpenReading(), 0);
  EXPECT_EQ(s.GetByte(), 1);
}

TEST(PtrStream, ABlockWithoutBytesReadsNothing) {
  struct Case {
    const char* name;
    const void* address;
    int32_t size;
  };
  const Case kCases[] = {
      {"null", nullptr, 10}, {"negative size", kBlock, -4}, {"empty", kBlock, 0}};
  for (const Case& c : kCases) {
    VPtrStream s(c.address, c.size);
    ASSERT_EQ(s.OpenReading(), 0);
    EXPECT_EQ(s.GetSize(), 0) << c.name;
    uint8_t buffer[4];
    int32_t n = 4;
    EXPECT_EQ(s.GetData(buffer, &n), kFileErrEndOfData) << c.name;
    EXPECT_EQ(n, 0) << c.name;
  }
}

}  // namespace
