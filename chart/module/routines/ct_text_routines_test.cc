// The routines about the text being edited: reading and setting its
// selection, which starts the editing of another text, and replacing a
// range by a field or variable reference with its format.
#include "chart/module/routines/ct_text_routines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/document/ct_text_attachment.h"
#include "chart/module/support/ct_memory.h"
#include "chart/testing/chart_test_support.h"
#include "chart/testing/routine_params.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_text_edit.h"

namespace {

class TextRoutines : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    ASSERT_EQ(Start(), 0);
    area_ = NewArea();
    CtInitEditor(Area(), TbxRect{0, 0, 300, 400}, TbxHandle{});
    // Table 2: field 1 a picture, field 2 a real.
    host_.Serve(12, [](PluginParamBlock* b) {
      b->result = b->subNumber <= 2 ? 0 : 4003;
      b->paramA = b->subNumber == 1 ? 3 : 1;
    });
  }
  void TearDown() override {
    TbxHandleDispose(text_);
    ChartTest::TearDown();
  }
  CtArea* Area() { return CtAreaOf(TbxHandle{uint32_t(area_)}); }
  int32_t Run(int16_t n, Params& p, int32_t* error) {
    int32_t result = 0;
    CtMain(n, p.Pointers(), &slot_, &result);
    *error = LastError();
    return result;
  }
  // A text object holding s; its id.
  int32_t NewText(const std::string& s) {
    uint8_t record[6] = {};
    const int16_t length = int16_t(s.size());
    TbxHandleDispose(text_);
    text_ = TbxHandleNew(length);
    std::memcpy(TbxHandleDeref(text_), s.data(), s.size());
    std::memcpy(record, &length, 2);
    std::memcpy(record + 2, &text_.id, 4);
    Params p(area_);
    p.Real(10).Real(10).Real(200).Real(60).Put(record, 6);
    int32_t error = 0;
    const int32_t id = Run(58, p, &error);
    EXPECT_EQ(error, 0);
    return id;
  }
  TbxHandle Object(int32_t id) { return CtFindObjectById(true, id, Area()->objectList); }
  std::string TextOf(int32_t id) {
    return TbxTextEditText(CtLoad<TbxTextEdit>(CtHandleData(Object(id)), kCtTextEdit));
  }
  int32_t area_ = 0;
  TbxHandle text_{};
};

TEST_F(TextRoutines, SelectionOfTheEditedText) {
  int32_t error = 0;
  Params none(area_);
  none.Out(2);
  Run(100, none, &error);
  EXPECT_EQ(error, 46) << "no text is being edited";
  EXPECT_EQ(none.IntAt(1), -32000);

  const int32_t id = NewText("Monthly sales");
  Params backwards(area_);
  backwards.Long(id).Int(5).Int(3);
  Run(101, backwards, &error);
  EXPECT_EQ(error, 58);
  EXPECT_FALSE(Area()->editedText) << "nothing is edited for a bad range";

  Params select(area_);
  select.Long(id).Int(8).Int(13);
  Run(101, select, &error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(Area()->editedText, Object(id)) << "the text is edited";
  Params read(area_);
  read.Out(2);
  Run(100, read, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(read.IntAt(1), 8);
  EXPECT_EQ(read.IntAt(2), 13);

  Params rect(area_);
  rect.Real(10).Real(100).Real(60).Real(140).Real(0);
  const int32_t shape = Run(60, rect, &error);
  Params wrong(area_);
  wrong.Long(shape).Int(0).Int(0);
  Run(101, wrong, &error);
  EXPECT_EQ(error, 13) << "not a text";
}

TEST_F(TextRoutines, FieldReferencesAndTheirFormats) {
  const int32_t id = NewText("Total: x");
  struct Case {
    const char* what;
    int16_t table, field;
    int32_t error;
  } errors[] = {
      {"no table", 0, 2, 6},
      {"no field", 2, 0, 7},
      {"a picture field", 2, 1, 54},
      {"a field the host does not know", 2, 9, 4003},
  };
  for (const Case& c : errors) {
    int32_t error = 0;
    Params p(area_);
    p.Long(id).Int(7).Int(8).Int(c.table).Int(c.field).Text("");
    Run(102, p, &error);
    EXPECT_EQ(error, c.error) << c.what;
  }
  EXPECT_EQ(CtObjectHandleField(Object(id), kCtTextAttachments), TbxHandle{})
      << "nothing was attached";

  int32_t error = 0;
  Params p(area_);
  p.Long(id).Int(7).Int(8).Int(2).Int(2).Text("20");
  Run(102, p, &error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(TextOf(id).substr(0, 7), "Total: ") << "the text before the range stays";
  EXPECT_NE(TextOf(id).find_first_not_of("Total: "), std::string::npos);
  const TbxHandle list = CtObjectHandleField(Object(id), kCtTextAttachments);
  ASSERT_GE(CtHandleSize(list), 6);
  ASSERT_EQ(CtLoad<int16_t>(CtHandleData(list), 0), 1);
  const TbxHandle a = CtLoad<TbxHandle>(CtHandleData(list), 2);
  const auto* b = static_cast<const uint8_t*>(CtHandleData(a));
  EXPECT_EQ(CtLoad<int16_t>(b, kCtAttachStart), 8) << "from 1";
  EXPECT_EQ(CtLoad<int16_t>(b, kCtAttachTable), 2);
  EXPECT_EQ(CtLoad<int16_t>(b, kCtAttachField), 2);
  EXPECT_EQ(b[kCtAttachDateFormat], 2) << "format 20 is date format 2";
  EXPECT_EQ(b[kCtAttachTimeFormat], 0);
  uint8_t item[256] = {0};
  TbxStringListGetItem(item, 14511, 20);
  const int16_t formatLength = CtLoad<int16_t>(b, kCtAttachFormatLength);
  const int16_t referenceLength = CtLoad<int16_t>(b, kCtAttachReferenceLength);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + kCtAttachTexts + referenceLength),
                        size_t(formatLength)),
            std::string(reinterpret_cast<const char*>(item + 1), item[0]))
      << "the format takes item 20's name";
}

TEST_F(TextRoutines, AVariableReferenceReplacesTheRange) {
  const int32_t id = NewText("Sum is ?? today");
  int32_t error = 0;
  Params p(area_);
  p.Long(id).Int(7).Int(9).Text("vSum").Text("###0");
  Run(103, p, &error);
  ASSERT_EQ(error, 0);
  // The range shows the reference as the area shows references.
  const std::string text = TextOf(id);
  EXPECT_EQ(text.substr(0, 7), "Sum is ");
  EXPECT_EQ(text.substr(text.size() - 6), " today");
  EXPECT_NE(text.find("vSum"), std::string::npos);
  EXPECT_EQ(text.find("??"), std::string::npos) << "the range is replaced";
  Params bad(area_);
  bad.Long(-3).Int(2).Int(1).Text("v").Text("");
  Run(103, bad, &error);
  EXPECT_EQ(error, 58);
}

}  // namespace
