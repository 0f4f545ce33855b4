#include "engine/query/query_editor_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/query/query_file.h"
#include "engine/sort/table_test_support.h"
#include "platform/tbx_extended.h"

namespace {

class QueryEditorTest : public table_test::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    MakeTable({{"Name", kFieldAlpha, 20},
               {"Amount", kFieldReal},
               {"Code", kFieldInteger},
               {"When", kFieldDate},
               {"Flag", kFieldBoolean},
               {"At", kFieldTime}});
    query_.table = 1;
  }
  std::vector<uint8_t> FileBytes(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(dir_ + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  QueryContext query_;
};

TEST_F(QueryEditorTest, AddingInsertingAndDeletingLines) {
  QueryEditorModel m(&query_, false);
  EXPECT_EQ(m.Count(), 0);
  EXPECT_FALSE(m.Buttons().ok);
  m.AddLine();
  EXPECT_EQ(m.Line(1).logic, kLogicNone);
  EXPECT_EQ(m.Line(1).valueType, kLineNoValue);
  m.AddLine();
  EXPECT_EQ(m.Line(2).logic, kLogicAnd);
  EXPECT_EQ(m.Selected(), 2);
  m.SelectLine(1);
  m.InsertLine();  // before line 1: the new first line has no logic
  EXPECT_EQ(m.Count(), 3);
  EXPECT_EQ(m.Line(1).logic, kLogicNone);
  // The first line decides the run buttons.
  EXPECT_FALSE(m.Buttons().ok);
  m.PickField(3, 1, QueryPathEntry{}, kCompareGreater);
  EXPECT_TRUE(m.Buttons().ok);
  EXPECT_TRUE(m.Buttons().ok2);
  EXPECT_EQ(m.Line(1).table, 0);
  // Return on the last line adds one; elsewhere it moves on.
  m.SelectLine(2);
  m.ReturnKey();
  EXPECT_EQ(m.Selected(), 3);
  m.ReturnKey();
  EXPECT_EQ(m.Count(), 4);
  EXPECT_EQ(m.Selected(), 4);
  while (m.Count() > 0) {
    m.SelectLine(m.Count());
    m.DeleteLine();
  }
  EXPECT_EQ(m.Selected(), 0);
  EXPECT_FALSE(m.Buttons().ok);
  EXPECT_FALSE(m.Buttons().ok2);
  m.ClearAll();
  EXPECT_EQ(m.Count(), 1);
  EXPECT_EQ(m.Selected(), 0);
}

TEST_F(QueryEditorTest, WithinASelectionOnlyTheSecondButtonRuns) {
  QueryEditorModel m(&query_, true);
  m.AddLine();
  m.PickField(1, 0, QueryPathEntry{}, kCompareEqual);
  EXPECT_FALSE(m.Buttons().ok);
  EXPECT_TRUE(m.Buttons().ok2);
}

TEST_F(QueryEditorTest, ValuesAreStoredInTheFieldsTypeAndShownAsText) {
  struct Case {
    int16_t field;
    const char* text;
    uint8_t type;
    const char* shown;
  };
  const Case cases[] = {
      {1, "pear", kFieldAlpha, "pear"},
      {2, "2.5", kFieldReal, "2.5"},
      {3, "-42", kFieldInteger, "-42"},
      {6, "10:30:15", kFieldTime, nullptr},
  };
  QueryEditorModel m(&query_, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    m.AddLine();
    m.PickField(c.field, 0, QueryPathEntry{}, kCompareEqual);
    m.StoreText(c.text);
    const CriteriaLine& line = m.Line(m.Selected());
    EXPECT_EQ(line.valueType, c.type);
    if (c.shown) {
      EXPECT_EQ(LineValueText(line, c.type), c.shown);
    }
  }
  EXPECT_EQ(LineWord(m.Line(3)), -42);
  EXPECT_EQ(LineLong(m.Line(4)), 10 * 3600 + 30 * 60 + 15);
  // A boolean field takes the radio value.
  m.AddLine();
  m.PickField(5, 0, QueryPathEntry{}, kCompareEqual);
  EXPECT_EQ(m.Mode(), QueryValueMode::kBoolean);
  m.StoreBoolean(true);
  EXPECT_EQ(LineWord(m.Line(m.Selected())), 1);
  const auto rows = m.Summary();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1].field, "Amount");
  EXPECT_EQ(rows[1].comparatorItem, kCompareEqual + 1);
  EXPECT_EQ(rows[1].logicItem, kLogicAnd + 1);
  EXPECT_EQ(rows[1].value, "2.5");
}

TEST_F(QueryEditorTest, QueryFilesKeepTheLinesInTheirOrder) {
  QueryEditorModel m(&query_, false);
  m.AddLine();
  m.PickField(2, 0, QueryPathEntry{}, kCompareLessOrEqual);
  m.StoreText("0.1");
  m.AddLine();
  m.PickField(3, 0, QueryPathEntry{}, kCompareEqual);
  m.StoreText("513");
  m.SetLogic(kLogicOr);
  m.AddLine();
  QueryPathEntry path;
  path.count = 1;
  path.fields[0] = 2;
  m.PickField(9, 0, path, kCompareEqual);  // a subtable field: negative, with its path
  ASSERT_EQ(m.Save(FileSpecOf("q.rech")), 0);
  const std::vector<uint8_t> bytes = FileBytes("q.rech");
  ASSERT_EQ(bytes.size(), 2u + 3 * 108);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1], 3);
  // Line 1: field 2 big-endian, the real as a 10-byte extended value.
  EXPECT_EQ(bytes[2], 0);
  EXPECT_EQ(bytes[3], 2);
  uint8_t extended[10];
  TbxDoubleToExtended80(0.1, extended);
  EXPECT_EQ(std::memcmp(&bytes[2 + 8], extended, 10), 0);
  // Line 2: the integer big-endian; line 3: field -9; its path entry.
  EXPECT_EQ(bytes[2 + 96 + 8], 0x02);
  EXPECT_EQ(bytes[2 + 96 + 9], 0x01);
  EXPECT_EQ(bytes[2 + 192], 0xff);
  EXPECT_EQ(bytes[2 + 192 + 1], 0xf7);
  EXPECT_EQ(bytes[2 + 288 + 24 + 1], 1);
  EXPECT_EQ(bytes[2 + 288 + 24 + 3], 2);

  QueryContext loaded;
  loaded.table = 1;
  QueryEditorModel l(&loaded, false);
  ASSERT_EQ(l.Load(FileSpecOf("q.rech")), 0);
  ASSERT_EQ(l.Count(), 3);
  EXPECT_EQ(l.Selected(), 1);
  EXPECT_EQ(LineReal(l.Line(1)), 0.1);  // the same value after its trip
  EXPECT_EQ(LineWord(l.Line(2)), 513);
  EXPECT_EQ(l.Line(2).logic, kLogicOr);
  EXPECT_EQ(l.Line(3).field, -9);
  EXPECT_EQ(loaded.paths[2].count, 1);
  EXPECT_EQ(loaded.paths[2].fields[0], 2);
}

TEST_F(QueryEditorTest, DamagedQueryFilesGiveNoLines) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int16_t want;
  };
  std::vector<uint8_t> shortFile = {0, 2};
  shortFile.resize(2 + 108 + 50, 0);  // two lines announced, one and a half held
  const Case cases[] = {
      {"empty", {}, kEofErr},
      {"one byte", {0}, kEofErr},
      {"short", shortFile, kEofErr},
      {"negative count", {0xff, 0xfe}, kParamErr},
      {"count beyond the limit", {0x7f, 0xff}, kParamErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes("bad.rech", c.bytes);
    QueryContext q;
    q.table = 1;
    q.lines.resize(2);
    QueryEditorModel m(&q, false);
    EXPECT_EQ(m.Load(FileSpecOf("bad.rech")), c.want);
    EXPECT_EQ(m.Count(), 0);
    EXPECT_EQ(m.Selected(), 0);
  }
  // An empty query is a valid file.
  WriteBytes("none.rech", {0, 0});
  QueryContext q;
  QueryEditorModel m(&q, false);
  EXPECT_EQ(m.Load(FileSpecOf("none.rech")), 0);
  EXPECT_EQ(m.Count(), 0);
}

TEST_F(QueryEditorTest, SavingReplacesAnOldFileOnlyWhenComplete) {
  WriteBytes("q.rech", {0, 0});
  QueryEditorModel m(&query_, false);
  m.AddLine();
  m.PickField(3, 0, QueryPathEntry{}, kCompareEqual);
  m.StoreText("7");
  ASSERT_EQ(m.Save(FileSpecOf("q.rech")), 0);
  EXPECT_EQ(FileBytes("q.rech").size(), 2u + 108);
  // A failed write (disk full) leaves the old file as it was.
  tbx::FailFileWrite(1, kDskFulErr, true);
  m.AddLine();
  EXPECT_NE(m.Save(FileSpecOf("q.rech")), 0);
  tbx::ResetFileControls();
  EXPECT_EQ(FileBytes("q.rech").size(), 2u + 108);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/.qznew-q.rech"));
}

// Any bytes: a query file either decodes or is refused, and what decodes
// can be shown and run without reading outside its lines.
TEST_F(QueryEditorTest, ArbitraryQueryFileBytesAreReadSafely) {
  QueryEditorModel m(&query_, false);
  for (int i = 0; i < 4; ++i) {
    m.AddLine();
    m.PickField(int16_t(1 + i), 0, QueryPathEntry{}, kCompareEqual);
    m.StoreText("12");
  }
  const std::vector<uint8_t> good = EncodeQueryFile(1, query_.lines, query_.paths);
  std::mt19937 rng(17);
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> bytes = good;
    for (int k = 0; k < 12; ++k) bytes[rng() % bytes.size()] = uint8_t(rng());
    if (round % 3 == 0) bytes.resize(rng() % bytes.size());
    QueryContext q;
    q.table = 1;
    const int16_t e = DecodeQueryFile(1, bytes, &q.lines, &q.paths);
    if (e != 0) {
      EXPECT_TRUE(q.lines.empty());
      continue;
    }
    QueryEditorModel loaded(&q, false);
    loaded.Summary();
    QueryOutcome out;
    QueryExecute(&q, QueryOptions{}, &out);
  }
}

}  // namespace
