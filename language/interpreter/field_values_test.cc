#include "language/interpreter/field_values.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "language/interpreter/evaluator.h"
#include "platform/tbx_memory.h"

namespace {

// A table descriptor of one field of each given type (data offsets packed).
TbxHandle Descriptor(std::initializer_list<uint8_t> types) {
  const int16_t n = int16_t(types.size());
  TbxHandle d = TbxHandleNew(kDescriptorHeadBytes + kFieldDescriptorBytes * n);
  auto* p = static_cast<uint8_t*>(TbxHandleDeref(d));
  std::memcpy(p, &n, 2);
  int16_t offset = 0, k = 0;
  for (uint8_t t : types) {
    uint8_t* f = p + kDescriptorHeadBytes + kFieldDescriptorBytes * k++;
    f[0] = 1;
    f[1] = uint8_t('a' + k);
    f[kFieldTypeByte] = t;
    const int16_t alpha = 5;
    std::memcpy(f + kFieldAlphaLength, &alpha, 2);
    const int16_t at = FieldIsExternal(t) ? 0 : offset;
    std::memcpy(f + kFieldDefaultOffset, &at, 2);
    const int16_t none = -1;
    std::memcpy(f + kFieldIndexNumber, &none, 2);
    if (!FieldIsExternal(t)) offset = int16_t(offset + FieldFixedSize(t, alpha));
  }
  std::memcpy(p + kDescHeadDataSize, &offset, 2);
  return d;
}

class FieldValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    descriptor_ =
        Descriptor({kFieldInteger, kFieldAlpha, kFieldText, kFieldReal, kFieldBoolean, kFieldBlob});
    ASSERT_EQ(RecordNewEmpty(descriptor_, &record_, false), 0);
  }
  void TearDown() override {
    RecordDispose(descriptor_, record_);
    TbxHandleDispose(descriptor_);
  }
  ValueCell Read(int16_t field) {
    ValueCell v;
    FieldToValue(descriptor_, record_, field, &v, false);
    return v;
  }
  static ValueCell Text(const std::string& s) {
    unsigned char p[256];
    p[0] = uint8_t(s.size());
    std::memcpy(p + 1, s.data(), s.size());
    ValueCell c;
    ValueSetStr255(p, &c);
    return c;
  }
  static std::string TextOf(const ValueCell& v) {
    unsigned char s[256];
    ValueGetStr255(&v, s);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
  }
  TbxHandle descriptor_, record_;
};

TEST_F(FieldValuesTest, NumbersAreConvertedToTheFieldsType) {
  const ValueCell big = MakeRealCell(70000.6);
  ASSERT_EQ(StoreValueInField(descriptor_, record_, 1, &big, -1), 0);
  ValueCell v = Read(1);
  ASSERT_EQ(v.type, kValReal);  // integer fields read as reals
  EXPECT_EQ(CellReal(v), double(int16_t(70001 & 0xFFFF)));

  const ValueCell yes = MakeBooleanCell(true);
  ASSERT_EQ(StoreValueInField(descriptor_, record_, 1, &yes, -1), 0);
  EXPECT_EQ(CellReal(Read(1)), 1.0);
  ASSERT_EQ(StoreValueInField(descriptor_, record_, 5, &yes, -1), 0);
  EXPECT_EQ(Read(5).type, kValBoolean);

  const ValueCell seven = MakeLongCell(7);
  ASSERT_EQ(StoreValueInField(descriptor_, record_, 4, &seven, -1), 0);
  EXPECT_EQ(CellReal(Read(4)), 7.0);
  // A boolean does not go into a real field; a date not into a boolean one.
  EXPECT_EQ(StoreValueInField(descriptor_, record_, 4, &yes, -1), kErrFieldType);
  const ValueCell date = MakeDateCell(DateRec{1, 2, 2003});
  EXPECT_EQ(StoreValueInField(descriptor_, record_, 5, &date, -1), kErrFieldType);
  // An undefined value stores nothing and is no error.
  const ValueCell undefined;
  EXPECT_EQ(StoreValueInField(descriptor_, record_, 4, &undefined, -1), 0);
  EXPECT_EQ(CellReal(Read(4)), 7.0);
}

TEST_F(FieldValuesTest, TextsAndCharacters) {
  ValueCell longer = Text("abcdefgh");
  ASSERT_EQ(StoreValueInField(descriptor_, record_, 2, &longer, -1), 0);
  ValueCell v = Read(2);
  EXPECT_EQ(TextOf(v), "abcde");  // cut to the alpha length
  ValueClear(&v);

  ASSERT_EQ(StoreValueInField(descriptor_, record_, 3, &longer, -1), 0);
  ValueCell x = Text("X");
  ASSERT_EQ(StoreValueInField(descriptor_, record_, 3, &x, 2), 0);
  // Outside the text: an error, and the field as it was.
  ASSERT_EQ(StoreValueInField(descriptor_, record_, 3, &x, 99), kErrByteIndex);
  ASSERT_EQ(StoreValueInField(descriptor_, record_, 3, &x, 0), kErrByteIndex);
  v = Read(3);
  EXPECT_EQ(TextOf(v), "aXcdefgh");
  ValueClear(&v);
  ValueClear(&longer);
  ValueClear(&x);
}

TEST_F(FieldValuesTest, NoRecordGivesTheEmptyValueAndOutsideFieldsUndefined) {
  ValueCell v;
  FieldToValue(descriptor_, TbxHandle{}, 4, &v, false);
  EXPECT_EQ(v.type, kValReal);
  EXPECT_EQ(CellReal(v), 0.0);
  FieldToValue(descriptor_, record_, 7, &v, false);
  EXPECT_EQ(v.type, kValUndefined);
  FieldToValue(descriptor_, record_, 0, &v, false);
  EXPECT_EQ(v.type, kValUndefined);
  // Keep-type reads: an integer destination takes the integer.
  const ValueCell n = MakeLongCell(12);
  ASSERT_EQ(StoreValueInField(descriptor_, record_, 1, &n, -1), 0);
  v = MakeLongCell(0);
  FieldToValue(descriptor_, record_, 1, &v, true);
  ASSERT_EQ(v.type, kValLong);
  EXPECT_EQ(CellLong(v), 12);
}

}  // namespace
