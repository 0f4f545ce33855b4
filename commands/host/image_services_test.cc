// The record image services of the host entry on the selection layer's
// fixture: images made and taken back, images of the other byte order, the
// fields of an image read as text, and the refusals.
#include "commands/host/image_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/host/plugin_callback.h"
#include "engine/zone/cache_zone.h"
#include "engine/select/select_test_support.h"
#include "kernel/system/host_objects.h"
#include "platform/tbx_memory.h"

namespace {

// One long integer field holding 7, packed little-endian and big-endian.
const std::vector<uint8_t> kLittle = {0x01, 0, 0x04, 0, 0x01, 0, 0, 0,
                                      0x09, 0, 0,    0, 0x07, 0, 0, 0};
const std::vector<uint8_t> kBig = {0, 0x01, 0, 0x04, 0, 0x01, 0, 0, 0x09, 0, 0, 0, 0, 0, 0, 0x07};

class ImageServicesTest : public select_test::SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    std::memcpy(descriptor_ + 18, &table_, 2);
    descriptorId_ = HostObjectRegister(HostObjectKind::kBuffer, descriptor_, sizeof descriptor_);
  }
  void TearDown() override {
    HostObjectRelease(descriptorId_);
    for (const TbxHandle h : handles_) TbxHandleDispose(h);
    SelectTest::TearDown();
  }
  TbxHandle Image(const std::vector<uint8_t>& bytes) {
    const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    handles_.push_back(h);
    return h;
  }
  static std::vector<uint8_t> Bytes(TbxHandle h) {
    const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
    return std::vector<uint8_t>(p, p + TbxHandleGetSize(h));
  }
  void NewNumber(int32_t v) {
    ASSERT_TRUE(GotoRecord(kNumbers, -3, true, nullptr));
    FieldValueCell c;
    c.longValue = v;
    ASSERT_EQ(RecordSetFieldValue(EngineTableDescriptor(kNumbers), State(kNumbers)->record, 1, c),
              0);
  }
  int32_t CurrentNumber() {
    FieldValueCell c;
    RecordGetFieldValue(EngineTableDescriptor(kNumbers), State(kNumbers)->record, 1, &c);
    return c.longValue;
  }
  PluginParamBlock Call(int16_t service, TbxHandle image, int32_t field = 1) {
    PluginParamBlock block{};
    block.number = kNumbers;
    block.pointer = image.id;
    block.paramA = int32_t(descriptorId_);
    block.paramB = field;
    block.paramC = -77;
    PluginCallback(service, &block);
    return block;
  }
  static std::string Name(const PluginParamBlock& block) {
    return std::string(reinterpret_cast<const char*>(block.name + 1), block.name[0]);
  }

  int16_t table_ = kNumbers;
  uint8_t descriptor_[24] = {};
  uint32_t descriptorId_ = 0;
  std::vector<TbxHandle> handles_;
};

TEST_F(ImageServicesTest, AnImageIsMadeAndTakenBackWithoutTouchingTheRecord) {
  NewNumber(7);
  const bool modified = RecordIsModified(EngineTableDescriptor(kNumbers), State(kNumbers)->record);
  const PluginParamBlock made = Call(26, TbxHandle{});
  ASSERT_EQ(+made.result, 0);
  ASSERT_NE(+made.pointer, 0u);
  const TbxHandle image{made.pointer};
  handles_.push_back(image);
  EXPECT_EQ(Bytes(image), kLittle);
  EXPECT_EQ(RecordIsModified(EngineTableDescriptor(kNumbers), State(kNumbers)->record), modified);

  NewNumber(99);
  const PluginParamBlock taken = Call(27, image);
  EXPECT_EQ(+taken.result, 0);
  EXPECT_EQ(CurrentNumber(), 7);
  EXPECT_EQ(Bytes(image), kLittle) << "the caller's image is left as it was";

  TableReleaseCurrent(kNumbers);
  EXPECT_EQ(+Call(26, TbxHandle{}).pointer, 0u) << "no record, no image";
}

TEST_F(ImageServicesTest, AnImageOfTheOtherByteOrderIsSwappedInACopy) {
  TableReleaseCurrent(kNumbers);
  const TbxHandle image = Image(kBig);
  const PluginParamBlock taken = Call(27, image);
  EXPECT_EQ(+taken.result, 0);
  ASSERT_EQ(State(kNumbers)->loaded, 1) << "a record is made for the image";
  EXPECT_EQ(State(kNumbers)->currentRecord, -3);
  EXPECT_EQ(CurrentNumber(), 7);
  EXPECT_EQ(Bytes(image), kBig);
  EXPECT_EQ(+Call(150, image).paramC, kFieldLongInteger);
}

TEST_F(ImageServicesTest, AFieldOfAnImageIsReadAsText) {
  SaveNumbers(1);
  TableGotoRecord(0, kNumbers, false);
  ASSERT_EQ(State(kNumbers)->currentRecord, 0);
  const TbxHandle image = Image(kLittle);

  const PluginParamBlock kept = Call(151, image);
  EXPECT_EQ(+kept.result, 0);
  EXPECT_EQ(Name(kept), "7");
  EXPECT_EQ(State(kNumbers)->currentRecord, 0) << "151 leaves the current record";
  EXPECT_EQ(State(kNumbers)->loaded, 1);

  const PluginParamBlock released = Call(128, image);
  EXPECT_EQ(+released.result, 0);
  EXPECT_EQ(Name(released), "7");
  EXPECT_EQ(State(kNumbers)->loaded, 0) << "128 releases the current record";
  EXPECT_EQ(State(kNumbers)->currentRecord, -3);
}

TEST_F(ImageServicesTest, WhatCannotBeReadIsRefusedAndChangesNothing) {
  NewNumber(5);
  const TbxHandle image = Image(kLittle);
  const TbxHandle shortImage = Image({0x01, 0, 0x04});
  std::vector<uint8_t> cut = kLittle;
  cut.resize(10);
  const TbxHandle cutImage = Image(cut);
  const TbxHandle dead = TbxHandleNew(4);
  TbxHandleDispose(dead);
  struct Case {
    const char* what;
    int16_t service;
    TbxHandle image;
    int32_t field;
    int16_t table;  // in the descriptor
    bool descriptor;
    int16_t result;
  };
  const Case cases[] = {
      {"a dead image handle", 27, dead, 1, kNumbers, true, -1},
      {"an image too short for its head", 27, shortImage, 1, kNumbers, true,
       kEngineErrBlockDamaged},
      {"an image cut inside its data", 27, cutImage, 1, kNumbers, true, kEngineErrBlockDamaged},
      {"a dead image for 150", 150, dead, 1, kNumbers, true, -1},
      {"a field beyond the image", 150, image, 2, kNumbers, true, 4003},
      {"no descriptor", 128, image, 1, kNumbers, false, -1},
      {"a descriptor naming no table", 151, image, 1, 77, true, 4001},
      {"a field beyond the record", 151, image, 2, kNumbers, true, 4003},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    table_ = c.table;
    std::memcpy(descriptor_ + 18, &table_, 2);
    PluginParamBlock block{};
    block.number = kNumbers;
    block.pointer = c.image.id;
    block.paramA = c.descriptor ? int32_t(descriptorId_) : 12345;
    block.paramB = c.field;
    block.paramC = -77;
    PluginCallback(c.service, &block);
    EXPECT_EQ(+block.result, c.result);
    EXPECT_EQ(+block.paramC, -77);
    EXPECT_EQ(block.name[0], 0);
    EXPECT_EQ(CurrentNumber(), 5);
    EXPECT_EQ(State(kNumbers)->loaded, 1);
  }
}

}  // namespace
