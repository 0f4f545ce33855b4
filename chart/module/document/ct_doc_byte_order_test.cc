// A document from a writer of the other byte order.  The twin is made here,
// by a walker of its own over the stored format that reverses every integer
// field the format lists, not by the program's writer.
#include <algorithm>
#include <vector>

#include "chart/draw/charts2d/ct_xy.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_doc_file.h"
#include "chart/module/document/ct_doc_objects_io.h"
#include "chart/module/document/ct_text_attachment.h"
#include "platform/tbx_text_edit.h"
#include "chart/testing/chart_model_fixture.h"
#include "chart/testing/chart_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reverses the integer fields of a little-endian document in place, walking
// it as a reader would.
class Twin {
 public:
  explicit Twin(Bytes b) : b_(std::move(b)) {}
  Bytes Make() {
    Header();
    Settings();
    List();
    Links();
    EXPECT_EQ(p_, b_.size()) << "the walk ends where the document does";
    return b_;
  }

 private:
  int32_t Get16(size_t at) const { return int16_t(b_[at] | b_[at + 1] << 8); }
  int32_t Get32(size_t at) const {
    return int32_t(uint32_t(b_[at]) | uint32_t(b_[at + 1]) << 8 | uint32_t(b_[at + 2]) << 16 |
                   uint32_t(b_[at + 3]) << 24);
  }
  void Flip(size_t at, int n) {
    std::reverse(b_.begin() + ptrdiff_t(at), b_.begin() + ptrdiff_t(at) + n);
  }
  // The next integer, its value read before it is reversed.
  int32_t S16() {
    const int32_t v = Get16(p_);
    Flip(p_, 2);
    p_ += 2;
    return v;
  }
  int32_t S32() {
    const int32_t v = Get32(p_);
    Flip(p_, 4);
    p_ += 4;
    return v;
  }
  void Skip(size_t n) { p_ += n; }
  void LongBlock() {
    const int32_t n = S32();
    if (n > 0) Skip(size_t(n));
  }
  // Styles at a record offset: colour, a solid style's intensity, a line's
  // width; a text style's font, size and colour.
  void Fill(size_t at) {
    const bool solid = b_[at] == 1;
    Flip(at + 2, 4);
    if (solid) Flip(at + 6, 2);
  }
  void Line(size_t at) {
    Fill(at);
    Flip(at + 14, 2);
  }
  void Text(size_t at) {
    Flip(at, 2);
    Flip(at + 2, 2);
    Flip(at + 6, 4);
  }
  void Rect(size_t at) {
    for (int i = 0; i < 4; ++i) Flip(at + 2 * size_t(i), 2);
  }
  void Fills(int record) {
    const int32_t n = S16();
    for (int32_t i = 0; i < n; ++i) {
      if (record == 14) Fill(p_);
      if (record == 16) Line(p_);
      if (record == 10) Text(p_);
      Skip(size_t(record));
    }
  }

  void Header() {
    S32();
    S32();
    for (int i = 0; i < 4; ++i) S16();
  }

  void Settings() {
    const size_t block = p_ + 4;
    const int32_t length = S32();
    const size_t s = block;
    for (size_t at : {1, 3, 5}) Flip(s + at, 2);
    for (size_t at : {7, 11, 15, 19}) Flip(s + at, 4);
    for (size_t at = 29; at < 53; at += 4) Flip(s + at, 4);
    for (size_t at = 53; at < 61; at += 2) Flip(s + at, 2);
    for (size_t at = 61; at < 85; at += 4) Flip(s + at, 4);
    Flip(s + 107, 4);
    Flip(s + 111, 4);
    Flip(s + 115, 4);
    Flip(s + 119, 2);
    for (size_t at : {123, 125, 127}) Flip(s + at, 2);
    Line(s + 133);
    Fill(s + 149);
    Flip(s + 163, 4);
    Flip(s + 169, 4);
    Flip(s + 173, 2);
    Flip(s + 175, 4);
    Flip(s + 179, 4);
    Flip(s + 183, 2);
    Flip(s + 185, 2);
    for (size_t at = 187; at < 211; at += 2) Flip(s + at, 2);
    for (size_t at = 739; at < 759; at += 4) Flip(s + at, 4);
    Skip(size_t(length));
    const int32_t n = S16();
    const size_t r = p_;
    if (n >= 120) {
      for (size_t at : {0, 2, 4, 6, 32, 34, 36, 46, 48, 50, 52, 62, 64, 66}) Flip(r + at, 2);
      for (size_t at : {8, 16, 38}) Rect(r + at);
    }
    Skip(size_t(n));
  }

  void List() {
    const int32_t n = S16();
    for (int32_t i = 0; i < n; ++i) Object();
  }

  void Object() {
    const int32_t size = S32();
    const size_t r = p_;
    const uint8_t kind = b_[r];
    Flip(r + 2, 2);
    for (size_t at : {4, 8, 12, 16, 20, 24}) Flip(r + at, 4);
    Flip(r + 28, 2);
    switch (kind) {
      case 1: Line(r + 60); break;
      case 2:
        Flip(r + 58, 2);
        Flip(r + 60, 2);
        break;
      case 4:
        Flip(r + 64, 2);
        Rect(r + 66);
        Rect(r + 82);
        Flip(r + 92, 4);
        Flip(r + 96, 2);
        break;
      case 5:
      case 6:
      case 7:
      case 8:
        Line(r + 30);
        if (kind != 8) Fill(r + 46);
        if (kind == 5) Flip(r + 60, 4);
        if (kind == 7) {
          for (size_t at : {60, 64, 68, 72}) Flip(r + at, 4);
          Flip(r + 76, 2);
          Flip(r + 78, 2);
        }
        if (kind == 8)
          for (size_t at : {48, 52, 56, 60}) Flip(r + at, 4);
        break;
      default: break;
    }
    Skip(size_t(size));
    switch (kind) {
      case 1: TextData(); break;
      case 2:
      case 4: LongBlock(); break;  // pictures and pixels are bytes
      case 3: Chart(); break;
      case 6: {
        const int32_t n = S16();
        for (int32_t i = 0; i < 2 * n; ++i) S32();
        break;
      }
      case 9: List(); break;
      default: break;
    }
  }

  void TextData() {
    Skip(2);
    Rect(p_);
    Rect(p_ + 8);
    Skip(16);
    LongBlock();
    const int32_t runs = S32();
    if (runs > 0) {
      const int32_t n = S16();
      for (int32_t i = 0; i < n; ++i) {
        S32();
        for (int k = 0; k < 3; ++k) S16();
        Skip(2);
        for (int k = 0; k < 4; ++k) S16();
      }
    }
    const int32_t attachments = S16();
    for (int32_t i = 0; i < attachments; ++i) {
      const int32_t size = S16();
      for (size_t at = 0; at < 12; at += 2) Flip(p_ + at, 2);
      Skip(size_t(size));
    }
  }

  void TypedArray() {
    const int32_t type = S16();
    const int32_t size = S16();
    const int32_t n = S32();
    for (int32_t i = 0; i < n; ++i) {
      switch (type) {
        case 1: Skip(10); break;
        case 2: LongBlock(); break;
        case 4:
          for (int k = 0; k < 3; ++k) S16();
          break;
        case 8: S16(); break;
        case 9:
        case 11: S32(); break;
        default: Skip(size_t(size)); break;
      }
    }
  }

  void Label(bool title) {
    Text(p_ + 2);
    Rect(p_ + 18);
    Skip(26);
    LongBlock();
    if (title) LongBlock();
  }

  void Axes(int n) {
    for (int i = 0; i < n; ++i) {
      Line(p_ + 2);
      Flip(p_ + 18, 2);
      Rect(p_ + 20);
      Skip(30);
    }
  }

  void Grids(int n) {
    for (int i = 0; i < n; ++i) {
      Line(p_ + 2);
      Skip(18);
    }
  }

  // The integers of each chart type's own block, by type.
  void TypeBlock(int8_t type, int32_t styleVersion) {
    const int32_t n = S32();
    if (n <= 0) return;
    if (type == 3 || type == 6) return ListBlock(type, styleVersion);
    std::vector<size_t> fields;
    switch (type) {
      case 2: fields = {6, 8}; break;       // column: overlap, gap
      case 8: fields = {2, 48, 60}; break;  // XY: X crossing, date units
      case 7: fields = {0}; break;          // polar: its option
      case 100: fields = {2, 4}; break;     // 3-D column: catValue, serValue
      case 101:
      case 102: fields = {2}; break;  // 3-D line and area: serValue
      case 104: fields = {4}; break;  // 3-D triangle: serValue
      case 105: fields = {0}; break;  // 3-D spike: square
      default: break;                 // 3-D surface: two bytes
    }
    for (size_t at : fields)
      if (at + 2 <= size_t(n)) Flip(p_ + at, 2);
    Skip(size_t(n));
  }

  // The picture chart's block (the column chart's fields, then its list of
  // pictures, whose bytes are taken as they are) and the pie's (radius,
  // centre and start angle, then its slices).
  void ListBlock(int8_t type, int32_t styleVersion) {
    const size_t b = p_;
    if (type == 3) {
      Flip(b + 6, 2);
      Flip(b + 8, 2);
      Skip(18);
      const int32_t n = S16();
      for (int32_t i = 0; i < n; ++i) LongBlock();
      return;
    }
    Flip(b + 4, 4);
    for (size_t at : {8, 10, 12}) Flip(b + at, 2);
    Skip(styleVersion < 1 ? 14 : 20);
    S32();
    const int32_t n = S16();
    for (int32_t i = 0; i < n; ++i) {
      S32();
      S16();
      S16();
    }
  }

  void Chart() {
    const bool flat = b_[p_] == 1;
    Skip(1);
    const int32_t length = S16();
    const size_t c = p_;
    const auto type = int8_t(b_[c]);
    const int32_t styleVersion = Get32(c + 122);
    for (size_t at : {4, 6}) Flip(c + at, 2);
    for (size_t at = 8; at < 32; at += 2) Flip(c + at, 2);
    for (size_t at = 36; at < 44; at += 2) Flip(c + at, 2);
    Flip(c + 88, 2);
    Flip(c + 100, 2);
    Flip(c + 122, 4);
    Skip(size_t(length));
    const int32_t legend = S16();
    const size_t l = p_;
    Rect(l + 6);
    Line(l + 14);
    Fill(l + 30);
    Text(l + 44);
    for (size_t at : {54, 56, 58}) Flip(l + at, 2);
    Skip(size_t(legend));
    const int32_t entries = S16();
    for (int32_t i = 0; i < entries; ++i) {
      Fill(p_);
      Skip(15);
      LongBlock();
    }
    Fills(14);
    Fills(16);
    const int32_t series = S16();
    for (int32_t i = 0; i < series; ++i) {
      S16();
      LongBlock();
      TypedArray();
    }
    TypedArray();
    TypedArray();
    if (flat) {
      Skip(1);
      S16();
      S16();
      Line(p_);
      Fill(p_ + 16);
      Skip(30 + 10);
      S16();
      Fills(14);
      Fills(10);
      Skip(10);
      LongBlock();
      Axes(2);
      Grids(4);
      Label(false);
      Label(false);
      Label(true);
      Label(true);
    } else {
      S32();
      S32();
      S16();
      Skip(2);
      for (int i = 0; i < 3; ++i) {
        Line(p_);
        Fill(p_ + 16);
        Skip(30);
      }
      for (int i = 0; i < 34; ++i) S32();
      Axes(3);
      Grids(6);
      for (int i = 0; i < 3; ++i) Label(false);
      for (int i = 0; i < 3; ++i) Label(true);
    }
    TypeBlock(type, styleVersion);
  }

  void Links() {
    const int32_t n = S16();
    for (int32_t i = 0; i < n; ++i) {
      Flip(p_, 4);
      Skip(36);
      const int32_t m = S16();
      for (int32_t k = 0; k < m; ++k) S32();
    }
  }

  Bytes b_;
  size_t p_ = 0;
};

class ByteOrderTest : public ChartModelTest {
 protected:
  Bytes Written(CtArea* area) {
    TbxHandle block = CtNewHandle(0);
    EXPECT_EQ(CtWriteDocument(area, block, 0), 0);
    const auto* p = static_cast<const uint8_t*>(CtHandleData(block));
    Bytes b(p, p + CtHandleSize(block));
    CtDisposeHandle(block);
    return b;
  }
  int16_t ReadInto(CtArea* area, const Bytes& b) {
    TbxHandle block = CtNewHandle(int32_t(b.size()));
    std::memcpy(CtHandleData(block), b.data(), b.size());
    const int16_t e = CtReadDocument(area, block, 0);
    CtDisposeHandle(block);
    return e;
  }
  void AddChart(int8_t type, TbxHandle categories, TbxHandle series, TbxHandle names) {
    TbxHandle chart{}, object{};
    ASSERT_EQ(CtNewChartRecord(area_, type, 1, {0, 0, 200, 300}, CtCreateArgs{}, series, categories,
                               names, &chart),
              0);
    ASSERT_EQ(CtNewChartObject(area_, {0, 0, -1, 1}, chart, &object), 0);
    Add(object);
  }
  // Shapes with solid and patterned styles, a polygon, a line and a group.
  void AddShapes() {
    TbxHandle r = Rect({10240, -512, 0, 20480});
    CtStore(CtHandleData(r), kCtShapeFill, CtSolidFill(0x12345600, 7000));
    CtFillStyle pattern{kCtStylePattern, 0, 0xabcdef00, {1, 2, 3, 4, 5, 6, 7, 8}};
    CtStore(CtHandleData(r), kCtShapeLine, CtLineStyle{pattern, 768});
    CtStore<int32_t>(CtHandleData(r), kCtRectRadius, 4096);
    Add(r);
    TbxHandle polygon = CtNewShapeObject(area_, kCtPolygon);
    TbxHandle points{};
    CtNewPointList(2, &points);
    CtPutPoint(points, 0, {-70000, 123456});
    CtPutPoint(points, 1, {5, -6});
    CtStore(CtHandleData(polygon), kCtPolygonPoints, points);
    CtUpdateBounds(area_, polygon);
    Add(polygon);
    TbxHandle oval = CtNewShapeObject(area_, kCtOval);
    CtStore<int16_t>(CtHandleData(oval), kCtOvalStart, 300);
    CtStore<int16_t>(CtHandleData(oval), kCtOvalArc, -45);
    Add(oval);
    Add(Group({Rect({0, 0, -1024, 1024}, 0)}));
    // A text of two runs with an attachment, a bound picture and a link.
    TbxHandle text = CtNewObject(area_, kCtText);
    TbxPortSet(area_->ownWindow);
    const TbxTextEdit edit = TbxTextEditNewStyled({1, 2, 30, 200}, {1, 2, 30, 200});
    TbxTextEditSetText(edit, "Total: 12", 9);
    TbxTextEditSetSelection(edit, 7, 9);
    TbxTextStyle big;
    big.size = 18;
    big.color = {0x1234, 0x5678, 0x9abc};
    TbxTextEditSetStyle(kTbxDoAll, big, false, edit);
    CtStore<TbxTextEdit>(CtHandleData(text), kCtTextEdit, edit);
    TbxHandle attachment{};
    ASSERT_EQ(CtNewAttachment(0x0102, 0x0304, 2, 0, &attachment), 0);
    CtStore<int16_t>(CtHandleData(attachment), kCtAttachStart, 8);
    CtStore<int16_t>(CtHandleData(attachment), kCtAttachLength, 2);
    static_cast<uint8_t*>(CtHandleData(attachment))[kCtAttachDateFormat] = 3;
    TbxHandle list = CtNewHandle(2);
    CtSetListCount(1, list);
    CtStore(CtHandleData(list), 2, attachment);
    CtStore(CtHandleData(text), kCtTextAttachments, list);
    Add(text);
    TbxHandle picture = CtNewObject(area_, kCtPicture);
    TbxHandle pict = CtNewHandle(4);
    CtStore<uint32_t>(CtHandleData(pict), 0, 0x0a000b00);
    CtStore(CtHandleData(picture), kCtPictureHandle, pict);
    CtStore<int16_t>(CtHandleData(picture), kCtPictureTable, 0x0201);
    CtStore<int16_t>(CtHandleData(picture), kCtPictureField, 0x0403);
    Add(picture);
    TbxHandle objects{};
    CtNewObjectList(0, &objects);
    CtAppendObject(text, objects);
    TbxHandle pub = CtNewHandle(kCtPubName + 3);
    CtStore(CtHandleData(pub), kCtPubObjects, objects);
    CtStore<uint32_t>(CtHandleData(pub), kCtPubType, TbxFourCC("PICT"));
    std::memcpy(static_cast<uint8_t*>(CtHandleData(pub)) + kCtPubName, "\x02Hi", 3);
    area_->linkList = pub;
  }
  void Check(const Bytes& doc) {
    const Bytes twin = Twin(doc).Make();
    ASSERT_EQ(Bytes(twin.begin(), twin.begin() + 4), (Bytes{0x43, 0x54, 0x44, 0x43}));
    ASSERT_NE(twin, doc);
    CtArea* other = CtAreaOf(TbxHandle{uint32_t(NewArea())});
    ASSERT_EQ(ReadInto(other, twin), 0);
    const Bytes back = Written(other);
    const auto m = std::mismatch(back.begin(), back.end(), doc.begin(), doc.end());
    EXPECT_TRUE(back == doc) << "first difference at " << (m.first - back.begin());
  }
};

TEST_F(ByteOrderTest, ABigEndianDocumentReadsToTheSameContent) {
  AddShapes();
  AddChart(kCtColumnChart, Alpha({"North", "South"}), Series({Reals({1.25, -7}), Reals({3, 4})}),
           Alpha({"A", "B"}));
  AddChart(kCtColumnChart, Integers({1, 2, 3}), Series({Longs({100000, -2, 3})}), Integers({9}));
  // A polar chart whose option has two different bytes.
  AddChart(kCtPolarChart, Integers({1, 2}), Series({Reals({3, 4}), Reals({0, 90})}),
           Alpha({"R", "A"}));
  const TbxHandle polar =
      CtChartOfObject(CtListAt(area_->objectList, CtListCount(area_->objectList) - 1));
  const TbxHandle option = CtNewHandleLocked(4);
  const int16_t values[2] = {1, 0x0102};
  std::memcpy(CtHandleData(option), values, sizeof values);
  CtSendSetTypeParams(area_, option, polar);
  CtDisposeHandle(option);
  // A style and a legend entry per series, as a reader completes the
  // polar chart's tables of one per pair.
  ASSERT_EQ(CtSetTableCountB(area_, false, CtChartOf(polar)->seriesFills, 2), 0);
  ASSERT_EQ(CtSetTableCountA(CtChartOf(polar)->seriesLines, 2), 0);
  ASSERT_EQ(CtResizeSeriesTable(CtChartOf(polar)->legend.entries, 2), 0);
  Check(Written(area_));
}

// Every flat type's own block: the line, area, pie (an exploded slice),
// XY (shared X values, dates on X) and picture charts.
TEST_F(ByteOrderTest, EveryFlatTypeReadsToTheSameContent) {
  OpenProgramResources();  // the picture chart's pictures
  AddChart(kCtLineChart, Alpha({"a", "b"}), Series({Reals({1, 2}), Reals({3, 4})}),
           Alpha({"x", "y"}));
  AddChart(kCtAreaChart, Alpha({"a", "b", "c"}), Series({Reals({1, 2, 5})}), Alpha({"x"}));
  AddChart(kCtPieChart, Alpha({"a", "b", "c"}), Series({Reals({1, 2, 5})}), Alpha({"x"}));
  CtSendSliceOffset(2, 30, area_, CtChartOfObject(CtListAt(area_->objectList, 2)));
  AddChart(kCtXYChartB, Reals({1.5, 2.5}), Series({Reals({3, 4}), Reals({5, 6})}),
           Alpha({"x", "y"}));
  TbxHandle dates{};
  CtNewArray(area_, 0, kCtDate, 2, &dates);
  const int16_t day[3] = {2, 3, 2024};
  CtSetElement(area_, 1, day, dates);
  CtSetElement(area_, 2, day, dates);
  AddChart(kCtXYChart, Integers({1, 2}), Series({dates, Reals({5, 6})}), Alpha({"x", "y"}));
  AddChart(kCtPictureChart, Alpha({"a", "b"}), Series({Reals({1, 2}), Reals({3, 4})}),
           Alpha({"x", "y"}));
  const TbxHandle pie = CtChartOfObject(CtListAt(area_->objectList, 2));
  ASSERT_EQ(CtChartOf(pie)->chartType, kCtPieChart);
  // The X crossing of a chart of dates, swapped with the date units.
  const TbxHandle xy = CtChartOfObject(CtListAt(area_->objectList, 4));
  ASSERT_NE(CtXYOf(xy), nullptr);
  CtXYOf(xy)->xValueCross = 0x0102;
  CtSendLayout(area_, xy);
  Check(Written(area_));
}

// The 3-D tail and each 3-D type's own block, every option away from its
// default so that a field left unswapped shows.
TEST_F(ByteOrderTest, ThreeDimensionalChartsReadToTheSameContent) {
  const std::vector<int16_t> params[] = {
      {0, 0, 33, 44, 1}, {0, 61}, {1, 52}, {1}, {1, 1, 0, 27}, {1},
  };
  for (int8_t type = kCt3DColumnChart; type <= kCt3DSpikeChart; ++type) {
    AddChart(type, Integers({1, 2}), Series({Integers({5, -6}), Integers({7, 8})}),
             Integers({1, 2}));
    const TbxHandle chart = CtChartOfObject(CtListAt(area_->objectList, type - kCt3DColumnChart));
    const std::vector<int16_t>& p = params[type - kCt3DColumnChart];
    const TbxHandle h = CtNewHandleLocked(int32_t(2 * (p.size() + 1)));
    auto* v = static_cast<int16_t*>(CtHandleData(h));
    v[0] = int16_t(p.size());
    std::copy(p.begin(), p.end(), v + 1);
    CtSendSetTypeParams(area_, h, chart);
    CtDisposeHandle(h);
    Ct3DTail* t = Ct3DOf(chart);
    ASSERT_NE(t, nullptr);
    t->rotation = 0x00123456;
    t->walls[1].fill = CtSolidFill(0x00ff0000, 1234);
    // The view written is the one of the chart's angles.
    CtSendLayout(area_, chart);
  }
  Check(Written(area_));
}

}  // namespace
