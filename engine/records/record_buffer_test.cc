#include "engine/records/record_buffer.h"

#include <gtest/gtest.h>

#include "engine/records/record_pack.h"
#include "engine/records/record_buffer_test_support.h"

namespace {

using records_test::RecordsTest;

class RecordBufferTest : public RecordsTest {};

TEST_F(RecordBufferTest, NewEmptyRecordHasEveryFieldModifiedAndOwnsItsValues) {
  const TbxHandle d = UseTable({{"a", kFieldAlpha}, {"t", kFieldText}, {"n", kFieldInteger}});
  TbxHandle r;
  ASSERT_EQ(RecordNewEmpty(d, &r, true), 0);
  const RecordHeader h = HeaderOf(r);
  EXPECT_EQ(h.fieldCount, 3);
  for (uint8_t b : h.modified) EXPECT_EQ(b, 0xff);
  EXPECT_EQ(h.changed[0], 1);
  for (int i = 1; i < 64; ++i) EXPECT_EQ(h.changed[i], 0);
  EXPECT_TRUE(RecordIsModified(d, r));
  EXPECT_EQ(SlotOf(r, 3).type, kFieldInteger);
  EXPECT_EQ(SlotOf(r, 3).offset, 2);
  ASSERT_EQ(RecordSetFieldValue(d, r, 2,
                                [] {
                                  FieldValueCell c;
                                  c.handle = TextHandle("hello");
                                  return c;
                                }()),
            0);
  RecordClearFieldFlags(r);
  EXPECT_EQ(HeaderOf(r).changed[0], 1);
  RecordDispose(d, r);  // the text handle goes with it (no leak under ASan)
}

TEST_F(RecordBufferTest, FieldNumbersOutsideTheRecord) {
  const TbxHandle d = UseTable({{"n", kFieldInteger}});
  TbxHandle r;
  ASSERT_EQ(RecordNewEmpty(d, &r, false), 0);
  FieldValueCell c = Word(9);
  EXPECT_EQ(RecordGetFieldValue(d, r, 512, &c), 0);
  EXPECT_EQ(c.word, 0);
  EXPECT_EQ(RecordGetFieldValue(d, r, 0, &c), 0);
  EXPECT_EQ(RecordAddFields(r, d, 512, nullptr, 0), kParamErr);
  EXPECT_EQ(RecordSetFieldValue(d, r, 512, Word(1)), kParamErr);
  EXPECT_EQ(RecordSetFieldValue(d, r, 0, Word(1)), 0);
  // A negative number is the field itself; a number beyond grows the record.
  ASSERT_EQ(RecordSetFieldValue(d, r, -1, Word(5)), 0);
  ASSERT_EQ(RecordGetFieldValue(d, r, 1, &c), 0);
  EXPECT_EQ(c.word, 5);
  ASSERT_EQ(RecordSetFieldValue(d, r, 3, Alpha("zz")), 0);
  EXPECT_EQ(HeaderOf(r).fieldCount, 3);
  ASSERT_EQ(RecordGetFieldValue(kSlotTypeDescriptor, r, 3, &c), 0);
  EXPECT_EQ(AlphaOf(c), "zz");
  RecordDispose(d, r);
}

TEST_F(RecordBufferTest, AlphaStaysInlineOnlyWhenItFitsExactly) {
  const TbxHandle d = UseTable({{"a", kFieldAlpha}, {"n", kFieldInteger}});
  // A stored record with "abc" inline (4 bytes) and the integer 7.
  const std::vector<uint8_t> image = {1, 0, 6, 0, 2, 0, 0,   0,   0,   0, 0,
                                      0, 8, 0, 4, 0, 3, 'a', 'b', 'c', 7, 0};
  for (const char* value : {"xyz", "abcde"}) {
    LoadBytes(image);
    TbxHandle r;
    ASSERT_EQ(RecordUnpack(d, &r, 1, 1, 0), 0);
    ASSERT_EQ(RecordSetFieldValue(d, r, 1, Alpha(value)), 0);
    const bool inHandle = std::string(value).size() == 5;
    EXPECT_EQ(SlotOf(r, 1).flag, inHandle ? 1 : 0) << value;
    EXPECT_EQ(HeaderOf(r).repack, inHandle ? 1 : 0) << value;
    EXPECT_EQ(HeaderOf(r).lengthInUse, inHandle ? 8 : 6) << value;
    FieldValueCell c;
    ASSERT_EQ(RecordGetFieldValue(d, r, 1, &c), 0);
    EXPECT_EQ(AlphaOf(c), value);
    ASSERT_EQ(RecordGetFieldValue(d, r, 2, &c), 0);
    EXPECT_EQ(c.word, 7) << "the next field is not overwritten";
    RecordDispose(d, r);
  }
}

TEST_F(RecordBufferTest, LongAlphaAndTextReadAsTheirLimits) {
  const TbxHandle d = UseTable({{"a", kFieldAlpha}, {"t", kFieldText}});
  std::vector<uint8_t> image = {1, 0, 102, 0, 2, 0, 1, 0, 0, 0, 0, 0, 2, 1, 0, 0, 100};
  for (int i = 0; i < 100; ++i) image.push_back(uint8_t('a' + i % 26));
  image.push_back(0);
  const int32_t textLength = 40000;
  for (int i = 0; i < 4; ++i) image.push_back(uint8_t(textLength >> (8 * i)));
  image.resize(image.size() + textLength, 'q');
  LoadBytes(image);
  TbxHandle r;
  ASSERT_EQ(RecordUnpack(d, &r, 1, 1, 0), 0);
  FieldValueCell c;
  ASSERT_EQ(RecordGetFieldValue(d, r, 1, &c), 0);
  EXPECT_EQ(c.alpha[0], 80);
  ASSERT_EQ(RecordGetFieldValue(d, r, 2, &c), 0);
  EXPECT_EQ(c.length, -1);
  EXPECT_EQ(CacheHandleSize(c.handle), textLength);
  RecordDispose(d, r);
}

// A field read through a structure whose type has changed since the record
// was stored.
struct ConversionCase {
  const char* name;
  uint8_t stored;
  FieldValueCell value;
  uint8_t wanted;
  int32_t wantNumber;  // word or longValue
};

TEST_F(RecordBufferTest, ConversionsToTheStructuresType) {
  const ConversionCase cases[] = {
      {"long 40000 as integer", kFieldLongInteger, Long(40000), kFieldInteger, 0},
      {"long -32767 as integer", kFieldLongInteger, Long(-32767), kFieldInteger, -32767},
      {"time as long", kFieldTime, Long(3661), kFieldLongInteger, 3661},
      {"boolean as time", kFieldBoolean, Word(1), kFieldTime, 0},
      {"integer as boolean", kFieldInteger, Word(-4), kFieldBoolean, 1},
      {"alpha 'True' as boolean", kFieldAlpha, Alpha("True"), kFieldBoolean, 1},
      {"alpha '123' as long", kFieldAlpha, Alpha("123"), kFieldLongInteger, 123},
  };
  for (const auto& k : cases) {
    const TbxHandle stored = engine_test::MakeDescriptor(1, {{"f", k.stored}});
    const TbxHandle wanted = engine_test::MakeDescriptor(1, {{"f", k.wanted}});
    TbxHandle r;
    ASSERT_EQ(RecordNewEmpty(stored, &r, false), 0);
    ASSERT_EQ(RecordSetFieldValue(stored, r, 1, k.value), 0);
    FieldValueCell c;
    ASSERT_EQ(RecordGetFieldValue(wanted, r, 1, &c), 0) << k.name;
    const int32_t got =
        (k.wanted == kFieldInteger || k.wanted == kFieldBoolean) ? c.word : c.longValue;
    EXPECT_EQ(got, k.wantNumber) << k.name;
    RecordDispose(stored, r);
    TbxHandleDispose(stored);
    TbxHandleDispose(wanted);
  }
}

TEST_F(RecordBufferTest, ReadingATextFromARealTurnsTheSlotIntoText) {
  const TbxHandle asReal = UseTable({{"f", kFieldReal}});
  const TbxHandle asText = engine_test::MakeDescriptor(1, {{"f", kFieldText}});
  TbxHandle r;
  ASSERT_EQ(RecordNewEmpty(asReal, &r, false), 0);
  FieldValueCell v;
  v.real = 3.5;
  ASSERT_EQ(RecordSetFieldValue(asReal, r, 1, v), 0);
  FieldValueCell c;
  ASSERT_EQ(RecordGetFieldValue(asText, r, 1, &c), 0);
  ASSERT_EQ(c.length, 3);
  EXPECT_EQ(std::string(static_cast<const char*>(CacheHandleDeref(c.handle)), 3), "3.5");
  EXPECT_EQ(SlotOf(r, 1).type, kFieldText);
  EXPECT_EQ(SlotOf(r, 1).flag, 1);
  EXPECT_EQ(HeaderOf(r).repack, 1);
  // The next read finds the text itself.
  FieldValueCell again;
  ASSERT_EQ(RecordGetFieldValue(kSlotTypeDescriptor, r, 1, &again), 0);
  EXPECT_EQ(again.handle, c.handle);
  RecordDispose(asText, r);
  TbxHandleDispose(asText);
}

TEST_F(RecordBufferTest, BooleanWordsComeFromTheHook) {
  const TbxHandle asBool = UseTable({{"f", kFieldBoolean}});
  const TbxHandle asAlpha = engine_test::MakeDescriptor(1, {{"f", kFieldAlpha}});
  TbxHandle r;
  ASSERT_EQ(RecordNewEmpty(asBool, &r, false), 0);
  ASSERT_EQ(RecordSetFieldValue(asBool, r, 1, Word(1)), 0);
  FieldValueCell c;
  ASSERT_EQ(RecordGetFieldValue(asAlpha, r, 1, &c), 0);
  EXPECT_EQ(AlphaOf(c), "True");
  RecordFieldHooks hooks;
  hooks.boolean_word = [](bool v, unsigned char out[81]) {
    out[0] = 4;
    std::memcpy(out + 1, v ? "Vrai" : "Faux", out[0]);
  };
  SetRecordFieldHooks(hooks);
  ASSERT_EQ(RecordGetFieldValue(asAlpha, r, 1, &c), 0);
  EXPECT_EQ(AlphaOf(c), "Vrai");
  RecordDispose(asBool, r);
  TbxHandleDispose(asAlpha);
}

TEST_F(RecordBufferTest, StampsChangeWithEveryWrite) {
  const TbxHandle d = UseTable({{"n", kFieldInteger}});
  TbxHandle r;
  ASSERT_EQ(RecordNewEmpty(d, &r, false), 0);
  const int32_t before = RecordFieldStamp(r, 1);
  ASSERT_EQ(RecordSetFieldValue(d, r, 1, Word(2)), 0);
  EXPECT_EQ(RecordFieldStamp(r, 1), before + 1);
  EXPECT_EQ(RecordFieldStamp(r, 2), 0);
  RecordDispose(d, r);
}

TEST_F(RecordBufferTest, CopyIsDeepAndKeepsMarks) {
  const TbxHandle d = UseTable(
      {{"a", kFieldAlpha}, {"t", kFieldText}, {"s", kFieldSubtable, 20, records_test::kSubId}});
  TbxHandle r, s1, s2;
  ASSERT_EQ(RecordNewEmpty(d, &r, false), 0);
  ASSERT_EQ(RecordNewEmpty(SubDesc(), &s1, false), 0);
  ASSERT_EQ(RecordNewEmpty(SubDesc(), &s2, false), 0);
  ASSERT_EQ(RecordSetFieldValue(SubDesc(), s1, 1, Word(7)), 0);
  ASSERT_EQ(RecordSetFieldValue(SubDesc(), s2, 1, Word(8)), 0);
  static_cast<RecordHeader*>(CacheHandleDeref(s1))->nextAll = s2.id;
  ASSERT_EQ(RecordSetFieldValue(d, r, 1, Alpha("name")), 0);
  FieldValueCell text;
  text.handle = TextHandle("body");
  ASSERT_EQ(RecordSetFieldValue(d, r, 2, text), 0);
  FieldValueCell chain;
  chain.handle = s1;
  ASSERT_EQ(RecordSetFieldValue(d, r, 3, chain), 0);
  ASSERT_EQ(RecordSetFieldHandle(d, r, 3, s2), 0);
  TbxHandle copy;
  ASSERT_EQ(RecordCopyBuffer(d, r, &copy, true, true), 0);
  FieldValueCell c;
  ASSERT_EQ(RecordGetFieldValue(d, copy, 1, &c), 0);
  EXPECT_EQ(AlphaOf(c), "name");
  ASSERT_EQ(RecordGetFieldValue(d, copy, 2, &c), 0);
  EXPECT_NE(c.handle, text.handle);
  EXPECT_EQ(std::string(static_cast<const char*>(CacheHandleDeref(c.handle)), 4), "body");
  ASSERT_EQ(RecordGetFieldValue(d, copy, 3, &c), 0);
  ASSERT_NE(c.handle.id, 0u);
  EXPECT_NE(c.handle, s1);
  const TbxHandle selected = RecordGetSubtable(d, copy, 3);
  ASSERT_NE(selected.id, 0u);
  FieldValueCell n;
  ASSERT_EQ(RecordGetFieldValue(SubDesc(), selected, 1, &n), 0);
  EXPECT_EQ(n.word, 8);
  EXPECT_EQ(HeaderOf(c.handle).nextAll, selected.id);
  RecordDispose(d, copy);
  RecordDispose(d, r);
}

TEST_F(RecordBufferTest, DeletingTheCurrentSubrecord) {
  const TbxHandle d = UseTable({{"s", kFieldSubtable, 20, records_test::kSubId}});
  TbxHandle r, saved, fresh;
  ASSERT_EQ(RecordNewEmpty(d, &r, false), 0);
  ASSERT_EQ(RecordNewEmpty(SubDesc(), &saved, false), 0);
  ASSERT_EQ(RecordNewEmpty(SubDesc(), &fresh, false), 0);
  static_cast<RecordHeader*>(CacheHandleDeref(saved))->modified[0] = 0;  // stored before
  static_cast<RecordHeader*>(CacheHandleDeref(saved))->nextAll = fresh.id;
  FieldValueCell chain;
  chain.handle = saved;
  ASSERT_EQ(RecordSetFieldValue(d, r, 1, chain), 0);
  EXPECT_EQ(RecordDeleteCurrentSubrecord(d, r, 1, false), kParamErr) << "no current subrecord";
  static TbxHandle current;
  RecordFieldHooks hooks;
  hooks.current_subrecord = [](TbxHandle, TbxHandle, int16_t) { return current; };
  SetRecordFieldHooks(hooks);
  current = saved;
  ASSERT_EQ(RecordDeleteCurrentSubrecord(d, r, 1, false), 0);
  FieldValueCell c;
  ASSERT_EQ(RecordGetFieldValue(d, r, 1, &c), 0);
  EXPECT_EQ(c.handle, fresh);
  EXPECT_EQ(RecordGetSubrecordChain(d, r, 1), saved);
  current = fresh;  // never saved: freed at once
  ASSERT_EQ(RecordDeleteCurrentSubrecord(d, r, 1, false), 0);
  ASSERT_EQ(RecordGetFieldValue(d, r, 1, &c), 0);
  EXPECT_EQ(c.handle.id, 0u);
  RecordDispose(d, r);  // frees the deleted chain
}

TEST_F(RecordBufferTest, WritingAfterATypeChangeGrowsTheDataArea) {
  const TbxHandle asInt = UseTable({{"f", kFieldInteger}, {"g", kFieldInteger}});
  const TbxHandle asReal =
      engine_test::MakeDescriptor(1, {{"f", kFieldReal}, {"g", kFieldInteger}});
  TbxHandle r;
  ASSERT_EQ(RecordNewEmpty(asInt, &r, false), 0);
  ASSERT_EQ(RecordSetFieldValue(asInt, r, 2, Word(77)), 0);
  FieldValueCell v;
  v.real = 2.5;
  ASSERT_EQ(RecordSetFieldValue(asReal, r, 1, v), 0);
  EXPECT_EQ(SlotOf(r, 1).type, kFieldReal);
  EXPECT_EQ(SlotOf(r, 1).offset, 4) << "new room after the data in use";
  EXPECT_EQ(HeaderOf(r).capacity, (4 + 10 + 413) & ~255);
  EXPECT_EQ(HeaderOf(r).repack, 1);
  FieldValueCell c;
  ASSERT_EQ(RecordGetFieldValue(asReal, r, 1, &c), 0);
  EXPECT_EQ(c.real, 2.5);
  ASSERT_EQ(RecordGetFieldValue(asReal, r, 2, &c), 0);
  EXPECT_EQ(c.word, 77);
  ASSERT_EQ(LoadBufferBegin(0), 0);
  ASSERT_EQ(RecordPack(asReal, r, 1, 0, -1), 0);
  EXPECT_EQ(Packed().size(), size_t(8 + 8 + 12));
  EXPECT_EQ(SlotOf(r, 2).offset, 10);
  RecordDispose(asReal, r);
  TbxHandleDispose(asReal);
}

TEST_F(RecordBufferTest, MarkAllModifiedReachesSubrecords) {
  const TbxHandle d = UseTable({{"s", kFieldSubtable, 20, records_test::kSubId}});
  TbxHandle r, sub;
  ASSERT_EQ(RecordNewEmpty(d, &r, false), 0);
  ASSERT_EQ(RecordNewEmpty(SubDesc(), &sub, false), 0);
  FieldValueCell chain;
  chain.handle = sub;
  ASSERT_EQ(RecordSetFieldValue(d, r, 1, chain), 0);
  ASSERT_EQ(LoadBufferBegin(0), 0);
  ASSERT_EQ(RecordPack(d, r, 1, 0, 1), 0);  // clears the field bits of both
  EXPECT_FALSE(RecordIsModified(d, r));
  RecordMarkAllModified(d, r);
  EXPECT_EQ(HeaderOf(sub).changed[5], 0xff);
  EXPECT_TRUE(RecordIsModified(SubDesc(), sub));
  EXPECT_TRUE(RecordIsModified(d, r));
  RecordDispose(d, r);
}

}  // namespace
