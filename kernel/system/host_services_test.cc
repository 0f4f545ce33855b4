#include "kernel/system/host_services.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

int16_t gLastService;
int32_t gLastType;

void FakeHost(int16_t service, PluginParamBlock* block) {
  gLastService = service;
  gLastType = block->paramA;
  switch (service < 0 ? -service : service) {
    case 47:  // the value as text, in the name field
      block->name[0] = 3;
      std::memcpy(block->name + 1, "1.5", 3);
      break;
    case 61: block->longOut = block->name[0] * 100; break;
    case 531:
      block->paramA = 50;
      block->paramB = 20;
      break;
    default: block->result = -1;
  }
}

class HostServices : public testing::Test {
 protected:
  void TearDown() override { SetHostServiceEntry(nullptr); }
};

TEST_F(HostServices, WithoutAHostNothingIsServed) {
  unsigned char out[256] = {9, 'x'};
  EXPECT_FALSE(HostFormatReal(1.5, reinterpret_cast<const unsigned char*>("\0"), out));
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(HostTextToTime(reinterpret_cast<const unsigned char*>("\00510:00")), 0);
  int32_t pivot, base;
  HostGetCenturyWindow(&pivot, &base);
  EXPECT_EQ(pivot, 30);
  EXPECT_EQ(base, 19);
}

TEST_F(HostServices, CallsCarryTheirTypeAndAnswersComeBack) {
  SetHostServiceEntry(FakeHost);
  unsigned char out[256];
  ASSERT_TRUE(HostFormatReal(1.5, reinterpret_cast<const unsigned char*>("\004#.##"), out));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "1.5");
  EXPECT_EQ(gLastType, 1);
  EXPECT_EQ(HostTextToTime(reinterpret_cast<const unsigned char*>("\00510:00")), 500);
  EXPECT_EQ(gLastType, 11);
  int32_t pivot, base;
  HostGetCenturyWindow(&pivot, &base);
  EXPECT_EQ(pivot, 50);
  EXPECT_EQ(base, 20);
}

TEST_F(HostServices, ALongTextIsCutToTheNameField) {
  SetHostServiceEntry(FakeHost);
  unsigned char text[256];
  text[0] = 255;
  std::memset(text + 1, '1', 255);
  EXPECT_EQ(HostTextToTime(text), 81 * 100);
}

}  // namespace
