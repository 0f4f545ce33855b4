#include "chart/module/document/ct_doc_file.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "chart/module/document/ct_chart_io.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_doc_objects_io.h"
#include "chart/module/document/ct_text_attachment.h"
#include "chart/testing/chart_model_fixture.h"
#include "platform/tbx_files.h"
#include "platform/tbx_text_edit.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Where two documents first differ (their common length when one is the
// other's start), or -1 when they are the same.
ptrdiff_t FirstDifference(const Bytes& a, const Bytes& b) {
  if (a == b) return -1;
  const auto m = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return m.first - a.begin();
}

Bytes BytesOf(TbxHandle h) {
  const auto* p = static_cast<const uint8_t*>(CtHandleData(h));
  return Bytes(p, p + CtHandleSize(h));
}

TbxHandle HandleOf(const Bytes& b) {
  TbxHandle h = CtNewHandle(int32_t(b.size()));
  if (!b.empty()) std::memcpy(CtHandleData(h), b.data(), b.size());
  return h;
}

class DocFileTest : public ChartModelTest {
 protected:
  void SetUp() override {
    ChartModelTest::SetUp();
    other_ = CtAreaOf(TbxHandle{uint32_t(NewArea())});
    ASSERT_NE(other_, nullptr);
  }
  void TearDown() override {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    tbx::ResetFileControls();
    ChartModelTest::TearDown();
  }

  std::string Folder() {
    if (folder_.empty()) {
      std::string pattern = std::filesystem::temp_directory_path().string() + "/ctdoc-XXXXXX";
      if (::mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
    }
    return folder_;
  }

  // A text object: "Sales 2026" with "2026" in bold 14 points and an
  // attachment over "2026".
  TbxHandle TextObject() {
    TbxHandle o = CtNewObject(area_, kCtText);
    CtObjectOf(o)->bounds = {0, 0, -20480, 102400};
    TbxPortSet(area_->ownWindow);
    const TbxTextEdit edit = TbxTextEditNewStyled({0, 0, 20, 100}, {0, 0, 20, 100});
    TbxTextEditSetText(edit, "Sales 2026", 10);
    TbxTextEditSetSelection(edit, 6, 10);
    TbxTextStyle bold;
    bold.face = 1;
    bold.size = 14;
    bold.color = {0xffff, 0, 0};
    TbxTextEditSetStyle(kTbxDoAll, bold, false, edit);
    TbxTextEditSetAlign(kTbxAlignCenter, edit);
    CtStore<TbxTextEdit>(CtHandleData(o), kCtTextEdit, edit);
    TbxHandle attachment{};
    EXPECT_EQ(CtNewAttachment(3, 2, 4, 2, &attachment), 0);
    auto* a = static_cast<uint8_t*>(CtHandleData(attachment));
    CtStore<int16_t>(a, kCtAttachStart, 7);
    CtStore<int16_t>(a, kCtAttachLength, 4);
    std::memcpy(a + kCtAttachTexts, "\x01\x02\x03\x04##", 6);
    TbxHandle list = CtNewHandle(2);
    CtSetListCount(1, list);
    CtStore(CtHandleData(list), 2, attachment);
    CtStore(CtHandleData(o), kCtTextAttachments, list);
    CtStore(CtHandleData(o), kCtTextFrame, CtSolidLine(0x11223300, 5000, 512));
    return o;
  }

  // One object of every kind, a group and a link naming two of them.
  void BuildDocument() {
    TbxHandle r = Rect({10240, 0, 0, 20480});
    CtStore(CtHandleData(r), kCtShapeFill, CtSolidFill(0xff000000, 10000));
    CtStore<int32_t>(CtHandleData(r), kCtRectRadius, 4096);
    Add(r);
    TbxHandle polygon = CtNewShapeObject(area_, kCtPolygon);
    TbxHandle points{};
    CtNewPointList(3, &points);
    CtPutPoint(points, 0, {0, 0});
    CtPutPoint(points, 1, {-10240, 5120});
    CtPutPoint(points, 2, {-2048, 20480});
    CtStore(CtHandleData(polygon), kCtPolygonPoints, points);
    CtUpdateBounds(area_, polygon);
    Add(polygon);
    TbxHandle oval = CtNewShapeObject(area_, kCtOval);
    CtStore<int32_t>(CtHandleData(oval), kCtOvalRadiusV, 4096);
    CtStore<int32_t>(CtHandleData(oval), kCtOvalRadiusH, 8192);
    CtStore<int16_t>(CtHandleData(oval), kCtOvalStart, 30);
    CtStore<int16_t>(CtHandleData(oval), kCtOvalArc, 90);
    CtObjectOf(oval)->rotation = 15;
    Add(oval);
    TbxHandle line = CtNewShapeObject(area_, kCtLine);
    CtStore(CtHandleData(line), kCtLineStart, CtLongPoint{-100, 200});
    CtStore(CtHandleData(line), kCtLineEnd, CtLongPoint{-3000, 70000});
    CtUpdateBounds(area_, line);
    Add(line);
    Add(Group({Rect({0, 0, -1024, 1024}), Rect({0, 2048, -1024, 3072})}));
    Add(TextObject());
    TbxHandle picture = CtNewObject(area_, kCtPicture);
    CtStore(CtHandleData(picture), kCtPictureHandle,
            HandleOf({0, 12, 0, 0, 0, 0, 0, 9, 0, 9, 0, 0xff}));
    CtStore<int16_t>(CtHandleData(picture), kCtPictureTable, 4);
    CtStore<int16_t>(CtHandleData(picture), kCtPictureField, 7);
    Add(picture);
    TbxHandle chart{};
    const TbxHandle series = Series({Reals({1.5, -2.25, 1e10}), Reals({0.1, 0.2, 0.3})});
    ASSERT_EQ(CtNewChartRecord(area_, kCtColumnChart, 1, {0, 0, 200, 300}, CtCreateArgs{}, series,
                               Alpha({"North", "South", "East"}), Alpha({"2025", "2026"}), &chart),
              0);
    TbxHandle chartObject{};
    ASSERT_EQ(CtNewChartObject(area_, {0, 0, -1, 1}, chart, &chartObject), 0);
    Add(chartObject);
    // A publication of the rectangle and the chart.
    TbxHandle objects{};
    CtNewObjectList(0, &objects);
    CtAppendObject(r, objects);
    CtAppendObject(chartObject, objects);
    TbxHandle pub = CtNewHandle(kCtPubName + 6);
    CtStore(CtHandleData(pub), kCtPubObjects, objects);
    CtStore<uint32_t>(CtHandleData(pub), kCtPubType, TbxFourCC("PICT"));
    std::memcpy(static_cast<uint8_t*>(CtHandleData(pub)) + kCtPubName, "\x05Sales", 6);
    area_->linkList = pub;
  }

  Bytes Written(CtArea* area) {
    TbxHandle block = CtNewHandle(0);
    EXPECT_EQ(CtWriteDocument(area, block, 0), 0);
    Bytes b = BytesOf(block);
    CtDisposeHandle(block);
    return b;
  }

  int16_t ReadInto(CtArea* area, const Bytes& b) {
    TbxHandle block = HandleOf(b);
    const int16_t e = CtReadDocument(area, block, 0);
    CtDisposeHandle(block);
    return e;
  }

  CtArea* other_ = nullptr;
  std::string folder_;
};

TEST_F(DocFileTest, ADocumentReadsBackToTheSameBytes) {
  BuildDocument();
  const Bytes first = Written(area_);
  ASSERT_GT(first.size(), 16u);
  EXPECT_EQ(Bytes(first.begin(), first.begin() + 4), (Bytes{0x43, 0x44, 0x54, 0x43}));
  ASSERT_EQ(ReadInto(other_, first), 0);
  EXPECT_EQ(FirstDifference(Written(other_), first), -1)
      << "what was read writes the same document again";

  // What the copy holds, object by object.
  ASSERT_EQ(CtListCount(other_->objectList), 8);
  const uint8_t kinds[] = {kCtRectangle, kCtPolygon, kCtOval,    kCtLine,
                           kCtGroup,     kCtText,    kCtPicture, kCtChart};
  for (int32_t i = 0; i < 8; ++i) {
    const TbxHandle mine = CtListAt(area_->objectList, i), copy = CtListAt(other_->objectList, i);
    EXPECT_EQ(CtObjectKindOf(copy), kinds[i]);
    EXPECT_EQ(Val(CtObjectOf(copy)->id), Val(CtObjectOf(mine)->id));
    EXPECT_TRUE(CtLongRectEqual(CtObjectOf(copy)->bounds, CtObjectOf(mine)->bounds));
  }
  const TbxHandle text = CtListAt(other_->objectList, 5);
  const auto edit = CtLoad<TbxTextEdit>(CtHandleData(text), kCtTextEdit);
  EXPECT_EQ(TbxTextEditText(edit), "Sales 2026");
  EXPECT_EQ(TbxTextEditStyleAt(edit, 7).face, 1);
  EXPECT_EQ(TbxTextEditStyleAt(edit, 7).size, 14);
  EXPECT_EQ(TbxTextEditGetAlign(edit), kTbxAlignCenter);
  const TbxHandle chart = CtChartOfObject(CtListAt(other_->objectList, 7));
  EXPECT_EQ(Values(CtSeriesAt(CtChartOf(chart)->seriesValues, 0).values),
            (std::vector<double>{1.5, -2.25, 1e10}));
  EXPECT_EQ(AlphaAt(CtChartOf(chart)->categories, 2), "South");
  // The link names the same two objects of the copy.
  const TbxHandle pub = other_->linkList;
  ASSERT_TRUE(pub);
  const TbxHandle linked = CtLoad<TbxHandle>(CtHandleData(pub), kCtPubObjects);
  ASSERT_EQ(CtListCount(linked), 2);
  EXPECT_EQ(CtListAt(linked, 0), CtListAt(other_->objectList, 0));
  EXPECT_EQ(CtListAt(linked, 1), CtListAt(other_->objectList, 7));
  EXPECT_EQ(other_->editor.valuesAllowed, 0) << "a document read may not evaluate formulas";
}

// Every cut of a document fails, and the area keeps what it had.
TEST_F(DocFileTest, AFailedReadLeavesTheAreaAsItWas) {
  BuildDocument();
  const Bytes doc = Written(area_);
  ASSERT_EQ(ReadInto(other_, doc), 0);
  const Bytes before = Written(other_);
  const TbxHandle objects = other_->objectList, links = other_->linkList;
  for (size_t n = 0; n < doc.size(); ++n) {
    const Bytes cut(doc.begin(), doc.begin() + ptrdiff_t(n));
    ASSERT_NE(ReadInto(other_, cut), 0) << n;
    ASSERT_EQ(other_->objectList, objects) << n;
    ASSERT_EQ(other_->linkList, links) << n;
  }
  EXPECT_EQ(Written(other_), before);
}

// Each byte damaged in turn: the read fails or gives a document that
// writes and reads again (a chart's own layout may move what it reads
// when its stored options are odd, so the bytes may differ).
TEST_F(DocFileTest, EveryDamagedByteGivesAnErrorOrAWholeDocument) {
  BuildDocument();
  const Bytes doc = Written(area_);
  for (uint8_t flip : {uint8_t(0xff), uint8_t(0x01)}) {
    for (size_t i = 0; i < doc.size(); ++i) {
      Bytes b = doc;
      b[i] ^= flip;
      if (ReadInto(other_, b) != 0) continue;
      const Bytes again = Written(other_);
      ASSERT_EQ(ReadInto(other_, again), 0) << i;
    }
  }
}

// Where the object list of a written document starts.
size_t ObjectsAt(const Bytes& doc) {
  return 20 + 762 + 2 + size_t(CtLoad<int16_t>(doc.data(), 782));
}

// Documents of one object, damaged at a known place.
class OneObjectTest : public DocFileTest {
 protected:
  Bytes One(TbxHandle object) {
    Add(object);
    return Written(area_);
  }
  // A text object of n characters with one style run more after start 3.
  TbxHandle Text(int32_t n) {
    TbxHandle o = TextObject();
    const auto edit = CtLoad<TbxTextEdit>(CtHandleData(o), kCtTextEdit);
    const std::string text(size_t(n), 'x');
    TbxTextEditSetText(edit, text.data(), n);
    TbxTextStyle bold;
    bold.face = 1;
    TbxTextEditSetSelection(edit, 3, 5);
    TbxTextEditSetStyle(kTbxDoAll, bold, false, edit);
    // The attachment over characters 1..2.
    TbxHandle list = CtLoad<TbxHandle>(CtHandleData(o), kCtTextAttachments);
    TbxHandle a = CtLoad<TbxHandle>(CtHandleData(list), 2);
    CtStore<int16_t>(CtHandleData(a), kCtAttachStart, 1);
    CtStore<int16_t>(CtHandleData(a), kCtAttachLength, 2);
    return o;
  }
};

TEST_F(OneObjectTest, TextLengths) {
  EXPECT_EQ(ReadInto(other_, One(Text(32760))), 0) << "32760 characters pass";
  CtDisposeList(area_, &area_->objectList);
  CtNewObjectList(0, &area_->objectList);
  EXPECT_EQ(ReadInto(other_, One(Text(32761))), kCtErrBadDocument);
}

TEST_F(OneObjectTest, DamagedTextObjectsFailWithNothingKept) {
  const Bytes doc = One(Text(10));
  const size_t record = ObjectsAt(doc) + 2 + 4;
  // The end: the attachment block (20 bytes), then the link count.
  const size_t attachment = doc.size() - 2 - 20;
  // The characters start after the record, alignment, wrap and rectangles.
  const size_t runs = record + 76 + 2 + 16 + 4 + 10 + 4;
  const struct {
    const char* name;
    size_t at;
    int16_t value;
  } cases[] = {
      {"attachment past the text", attachment + kCtAttachStart, 10},
      {"attachment starting at 0", attachment + kCtAttachStart, 0},
      {"reference past the block", attachment + kCtAttachReferenceLength, 7},
      {"negative format length", attachment + kCtAttachFormatLength, -1},
      {"second run past the text", runs + 2 + 20, 12},
      {"runs out of order", runs + 2 + 20, 0},
      {"more runs than the block", runs, 40},
      {"object size not its kind's", record - 4, 77},
      {"a link length past the record", record + 1, 12},
  };
  ASSERT_EQ(CtLoad<int16_t>(doc.data(), attachment + kCtAttachStart), 1);
  ASSERT_EQ(CtLoad<int16_t>(doc.data(), runs), 3) << "plain, bold, plain";
  ASSERT_EQ(CtLoad<int32_t>(doc.data(), runs + 2 + 20), 3);
  ASSERT_EQ(ReadInto(other_, doc), 0);
  const TbxHandle before = other_->objectList;
  for (const auto& c : cases) {
    Bytes b = doc;
    CtStore<int16_t>(b.data() + c.at, 0, c.value);
    if (c.at == record + 1) b[c.at + 1] = 0;
    EXPECT_EQ(ReadInto(other_, b), kCtErrBadDocument) << c.name;
    EXPECT_EQ(other_->objectList, before) << c.name;
  }
}

TEST_F(OneObjectTest, AnOldChartRecordTakesDefaultTips) {
  TbxHandle chart{}, object{};
  ASSERT_EQ(CtNewChartRecord(area_, kCtColumnChart, 1, {0, 0, 200, 300}, CtCreateArgs{},
                             Series({Reals({1, 2})}), Integers({1, 2}), Integers({1}), &chart),
            0);
  CtChartOf(chart)->catLabelFreq = 4;
  ASSERT_EQ(CtNewChartObject(area_, {0, 0, -1, 1}, chart, &object), 0);
  Bytes doc = One(object);
  // The record: the flag, the stored length, then the common part.
  const size_t length = ObjectsAt(doc) + 2 + 4 + 34 + 1;
  ASSERT_EQ(CtLoad<int16_t>(doc.data(), length), 226);
  CtStore<int16_t>(doc.data(), length, 126);
  doc.erase(doc.begin() + ptrdiff_t(length + 2 + 126), doc.begin() + ptrdiff_t(length + 2 + 226));
  ASSERT_EQ(ReadInto(other_, doc), 0);
  const CtChartRec* c = CtChartOf(CtChartOfObject(CtListAt(other_->objectList, 0)));
  EXPECT_EQ(c->catLabelFreq, 1);
  EXPECT_EQ(c->serLabelFreq, 1);
  CtTipSettings defaults{};
  CtDefaultTipSettings(&defaults);
  EXPECT_EQ(std::memcmp(&c->tips, &defaults, sizeof defaults), 0);
}

// Version 7 files carry a line style after each legend key's fill.
TEST_F(OneObjectTest, AVersion7LegendSkipsItsLineStyles) {
  TbxHandle chart{}, object{};
  ASSERT_EQ(CtNewChartRecord(area_, kCtColumnChart, 1, {0, 0, 200, 300}, CtCreateArgs{},
                             Series({Reals({1}), Reals({2}), Reals({3})}), Integers({1}),
                             Alpha({"a", "b", "c"}), &chart),
            0);
  ASSERT_EQ(CtNewChartObject(area_, {0, 0, -1, 1}, chart, &object), 0);
  Bytes doc = One(object);
  const size_t table = ObjectsAt(doc) + 2 + 4 + 34 + 1 + 2 + 226 + 2 + 64;
  const int16_t entries = CtLoad<int16_t>(doc.data(), table);
  ASSERT_EQ(entries, 3);
  CtStore<int32_t>(doc.data(), 4, 7);
  size_t at = table + 2;
  for (int i = 0; i < entries; ++i) {
    doc.insert(doc.begin() + ptrdiff_t(at + 14), 16, 0x5a);
    at += 14 + 16 + 1;
    at += 4 + size_t(std::max(0, CtLoad<int32_t>(doc.data(), at)));
  }
  ASSERT_EQ(ReadInto(other_, doc), 0);
  const TbxHandle read = CtChartOfObject(CtListAt(other_->objectList, 0));
  EXPECT_EQ(AlphaAt(CtChartOf(read)->seriesNames, 3), "c");
}

// A link id that names no object is dropped; the document stays.
TEST_F(DocFileTest, AnUnknownLinkIdIsDropped) {
  BuildDocument();
  Bytes doc = Written(area_);
  // The last id of the link section.
  CtStore<int32_t>(doc.data(), doc.size() - 4, 4242);
  ASSERT_EQ(ReadInto(other_, doc), 0);
  ASSERT_TRUE(other_->linkList);
  EXPECT_EQ(CtListCount(CtLoad<TbxHandle>(CtHandleData(other_->linkList), kCtPubObjects)), 1);
  // A name over 31 characters is no document.
  doc[doc.size() - 2 - 8 - 36 + 4] = 32;
  EXPECT_EQ(ReadInto(other_, doc), kCtErrBadDocument);
}

struct HeaderCase {
  const char* name;
  size_t offset;
  Bytes bytes;
  int16_t want;
};

TEST_F(DocFileTest, HeaderChecks) {
  BuildDocument();
  const Bytes doc = Written(area_);
  const HeaderCase cases[] = {
      {"version 6", 4, {6, 0, 0, 0}, kCtErrOldDocument},
      {"version 10", 4, {10, 0, 0, 0}, kCtErrNewDocument},
      {"another magic", 0, {'C', 'D', 'T', 'X'}, kCtErrBadDocument},
      {"settings past the end", 16, {0xff, 0xff, 0xff, 0x7f}, kCtErrBadDocument},
      {"negative settings length", 16, {0xff, 0xff, 0xff, 0xff}, kCtErrBadDocument},
      {"print record past the end", 782, {0xff, 0x7f}, kCtErrBadDocument},
  };
  for (const auto& c : cases) {
    Bytes b = doc;
    std::copy(c.bytes.begin(), c.bytes.end(), b.begin() + ptrdiff_t(c.offset));
    EXPECT_EQ(ReadInto(other_, b), c.want) << c.name;
  }
}

// Stored settings longer than the block are read as far as it goes.
TEST_F(DocFileTest, LongerSettingsAreSkippedPastTheirBlock) {
  BuildDocument();
  Bytes doc = Written(area_);
  CtStore<int32_t>(doc.data(), 16, 770);
  doc.insert(doc.begin() + 20 + 762, 8, 0xee);
  ASSERT_EQ(ReadInto(other_, doc), 0);
  EXPECT_EQ(CtListCount(other_->objectList), 8);
}

// Typed arrays as the stream holds them.
class TypedArrayStreamTest : public DocFileTest {
 protected:
  TbxHandle ReadArray(const Bytes& b, int16_t* error) {
    TbxHandle block = HandleOf(b);
    CtDocStream s = CtDocStream::ForBlock(block, 0);
    TbxHandle out{};
    CtReadTypedArray(area_, s, &out);
    *error = s.error();
    CtDisposeHandle(block);
    return out;
  }
};

TEST_F(TypedArrayStreamTest, RealsAreTenBytesInTheStreamAndEightInMemory) {
  TbxHandle reals = Reals({1, 2.5, -3});
  TbxHandle block = CtNewHandle(0);
  CtDocStream s = CtDocStream::ForBlock(block, 0);
  CtWriteTypedArray(s, reals);
  s.TrimBlock();
  const Bytes b = BytesOf(block);
  ASSERT_EQ(b.size(), 8u + 30u);
  EXPECT_EQ(CtLoad<int16_t>(b.data(), 2), 10);
  int16_t e = 0;
  TbxHandle back = ReadArray(b, &e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(CtArrayElementSize(back), 8);
  EXPECT_EQ(Values(back), (std::vector<double>{1, 2.5, -3}));
  CtDisposeArray(area_, &back);
  CtDisposeArray(area_, &reals);
  CtDisposeHandle(block);
}

TEST_F(TypedArrayStreamTest, TextElements) {
  // Type 2, size 6, three elements: none (-1), empty (0), "ab".
  Bytes b = {2, 0, 6, 0, 3, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 2, 0, 0, 0, 'a', 'b'};
  int16_t e = 0;
  TbxHandle a = ReadArray(b, &e);
  ASSERT_EQ(e, 0);
  const uint8_t* first = CtElementAddress(a, 1);
  EXPECT_EQ(CtLoad<int16_t>(first, 0), 0);
  EXPECT_FALSE(CtLoad<TbxHandle>(first, 2)) << "-1: no handle";
  const uint8_t* second = CtElementAddress(a, 2);
  EXPECT_EQ(CtLoad<int16_t>(second, 0), 0);
  EXPECT_TRUE(CtLoad<TbxHandle>(second, 2)) << "0: an empty text";
  EXPECT_EQ(CtLoad<int16_t>(CtElementAddress(a, 3), 0), 2);
  CtDisposeArray(area_, &a);
}

struct ArrayCase {
  const char* name;
  Bytes bytes;
  int16_t want;
};

TEST_F(TypedArrayStreamTest, DamagedArraysFailWithNothingKept) {
  const ArrayCase cases[] = {
      {"count past the block", {8, 0, 2, 0, 9, 0, 0, 0, 1, 0}, kCtErrBadDocument},
      {"negative count", {8, 0, 2, 0, 0xff, 0xff, 0xff, 0xff}, kCtErrBadDocument},
      {"real of 8 bytes", {1, 0, 8, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kCtErrBadDocument},
      {"integer of 4 bytes", {8, 0, 4, 0, 1, 0, 0, 0, 0, 0, 0, 0}, kCtErrBadDocument},
      {"alpha length past its size", {0, 0, 3, 0, 1, 0, 0, 0, 5, 'a', 'b'}, kCtErrBadDocument},
      {"text longer than a text", {2, 0, 6, 0, 1, 0, 0, 0, 0xf9, 0x7f, 0, 0}, kCtErrBadDocument},
      {"unknown type", {12, 0, 2, 0, 1, 0, 0, 0, 0, 0}, kCtErrBadDocument},
  };
  for (const auto& c : cases) {
    int16_t e = 0;
    TbxHandle a = ReadArray(c.bytes, &e);
    EXPECT_EQ(e, c.want) << c.name;
    EXPECT_FALSE(a) << c.name;
  }
}

// The embedded form after a block of other data that holds the magic's
// bytes by chance.
TEST_F(DocFileTest, TheEmbeddedFormIsFoundAfterOtherData) {
  BuildDocument();
  const Bytes picture = {0, 11, 'C', 'D', 'T', 'C', 9, 0, 0, 0, 0x77};
  TbxHandle block = HandleOf(picture);
  ASSERT_EQ(CtAppendEmbeddedDocument(area_, true, area_->objectList, block), 0);
  const Bytes b = BytesOf(block);
  const auto total = CtLoad<int32_t>(b.data() + picture.size(), 8);
  EXPECT_EQ(total % 2, 0) << "the length is made even";
  EXPECT_EQ(int32_t(b.size() - picture.size()), total);
  bool foreign = true;
  EXPECT_EQ(CtFindDocMagic(block, &foreign), int32_t(picture.size()));
  EXPECT_FALSE(foreign);
  TbxHandle objects{};
  ASSERT_EQ(CtReadEmbeddedDocument(area_, block, other_, &objects), 0);
  EXPECT_EQ(objects, other_->objectList);
  EXPECT_EQ(CtListCount(objects), 8);
  EXPECT_TRUE(other_->linkList);
  CtRemoveEmbeddedDocument(block);
  EXPECT_EQ(BytesOf(block), picture);
  CtDisposeHandle(block);
}

TEST_F(DocFileTest, AnEmbeddedHeaderThatDoesNotFitIsNoDocument) {
  Bytes b = {'C', 'D', 'T', 'C', 9, 0, 0, 0, 0xff, 0xff, 0, 0};
  b.resize(80, 0);
  TbxHandle block = HandleOf(b);
  TbxHandle objects{};
  EXPECT_EQ(CtReadEmbeddedDocument(area_, block, nullptr, &objects), kCtErrBadDocument);
  EXPECT_FALSE(objects);
  CtDisposeHandle(block);
}

TEST_F(DocFileTest, AnOddEmbeddedDocumentIsPadded) {
  TbxHandle list{};
  CtNewObjectList(0, &list);
  TbxHandle block = CtNewHandle(0);
  // The header and an empty object list: 64 + 2 bytes; with one rectangle
  // the size is odd only when the record is; take a group of none.
  ASSERT_EQ(CtAppendEmbeddedDocument(area_, false, list, block), 0);
  EXPECT_EQ(CtHandleSize(block) % 2, 0);
  EXPECT_EQ(CtLoad<int32_t>(CtHandleData(block), 8), CtHandleSize(block));
  CtDisposeHandle(block);
  CtDisposeHandle(list);
}

// A save that fails at any write leaves the old file as it was and nothing
// beside it; a save after an open shortens the file.
TEST_F(DocFileTest, ASaveThatFailsKeepsTheOldFile) {
  const std::string folder = Folder();
  ASSERT_FALSE(folder.empty());
  const std::string path = folder + "/Sales.KCT";
  TbxFileSpec fileSpec{};
  const OSErr made = TbxPathToFileSpec(path, &fileSpec);
  ASSERT_TRUE(made == 0 || made == kFnfErr) << made;
  BuildDocument();
  ASSERT_EQ(CtSaveDocumentFile(area_, fileSpec), 0);
  auto fileBytes = [&] {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  };
  const Bytes old = fileBytes();
  EXPECT_EQ(old, Written(area_));
  Add(Rect({0, 0, -1024, 1024}));
  for (int64_t n = 1;; ++n) {
    tbx::ResetFileControls();
    tbx::FailFileWrite(n, -34);
    const int16_t e = CtSaveDocumentFile(area_, fileSpec);
    tbx::ResetFileControls();
    if (e == 0) break;
    ASSERT_EQ(fileBytes(), old) << n;
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << n;
    ASSERT_LT(n, 10000);
  }
  // A read that fails at any read of the file leaves the area as it was.
  ASSERT_EQ(CtOpenDocumentFile(other_, fileSpec), 0);
  const Bytes whole = Written(other_);
  const TbxHandle kept = other_->objectList;
  for (int64_t n = 1;; ++n) {
    tbx::ResetFileControls();
    tbx::FailFileRead(n, -36);
    const int16_t e = CtOpenDocumentFile(other_, fileSpec);
    tbx::ResetFileControls();
    if (e == 0) break;
    ASSERT_EQ(e, -36) << n;
    ASSERT_EQ(FirstDifference(Written(other_), whole), -1) << n;
    ASSERT_LT(n, 10000);
  }
  (void)kept;
  // Open, take objects away, save: the file is the shorter document.
  ASSERT_EQ(CtOpenDocumentFile(other_, fileSpec), 0);
  EXPECT_EQ(CtListCount(other_->objectList), 9);
  CtDisposeLinks(&other_->linkList);
  CtDisposeList(other_, &other_->objectList);
  CtNewObjectList(0, &other_->objectList);
  ASSERT_EQ(CtSaveDocumentFile(other_, fileSpec), 0);
  EXPECT_EQ(fileBytes(), Written(other_));
  EXPECT_LT(fileBytes().size(), old.size());
}

}  // namespace
