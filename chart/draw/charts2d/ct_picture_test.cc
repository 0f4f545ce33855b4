// Picture charts: their goldens (pictures at their own size, stretched and
// repeated), the default pictures from the program's resource file and
// without it, pictures of no size, a list shorter than the series, the
// pictures of messages 23 and 24 and through a copy, and the options
// dialog on the fake host.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "chart/draw/charts2d/ct_picture.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_chart_record.h"
#include "chart/testing/chart_test_support.h"
#include "chart/testing/fake_options_dialog.h"
#include "chart/testing/flat_chart_fixture.h"
#include "platform/tbx_picture.h"

namespace {

class PictureChart : public FlatChartTest {
 public:
  void SetUp() override {
    FlatChartTest::SetUp();
    OpenProgramResources();
  }
  void SetParams(TbxHandle chart, std::initializer_list<int16_t> settings) {
    const TbxHandle h = CtNewHandleLocked(18);
    int16_t v[9] = {8, 0, 0, 0, 25, 1, 2, 0, 1};
    int k = 5;
    for (int16_t s : settings) v[k++] = s;
    std::memcpy(CtHandleData(h), v, sizeof v);
    CtSendSetTypeParams(area_, h, chart);
    CtDisposeHandle(h);
    Refit(chart);
  }
  // A picture of a frame of the given size, a filled rectangle.
  TbxHandle Picture(int16_t w, int16_t h) {
    TbxPortSet(NewPort());
    const TbxHandle p = TbxPictureOpen(TbxRect{0, 0, h, w});
    TbxRectPaint(TbxRect{0, 0, h, w});
    TbxPictureClose();
    return p;
  }
};

TEST_F(PictureChart, GoldenPictureCharts) {
  struct Row {
    const char* name;
    std::initializer_list<int16_t> settings;  // alignH, alignV, fitH, fitV
  };
  const Row rows[] = {
      {"picture_default", {1, 2, 0, 1}},
      {"picture_stretched", {1, 2, 1, 1}},
      {"picture_repeated", {1, 2, 2, 2}},
      {"picture_repeated_left_top", {0, 0, 2, 2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TbxHandle chart = Small(3);
    ASSERT_TRUE(chart);
    SetParams(chart, row.settings);
    EXPECT_TRUE(Golden(chart, row.name));
  }
}

TEST_F(PictureChart, DefaultPicturesComeFromTheResourceFile) {
  const TbxHandle chart = Small(3);
  const CtPictureData* d = CtPictureOf(chart);
  ASSERT_EQ(CtPictureCount(d->pictures), 3);
  for (int32_t j = 1; j <= 3; ++j) {
    TbxRect frame{};
    EXPECT_TRUE(TbxPictureGetFrame(CtPictureAt(d->pictures, j), &frame)) << j;
    EXPECT_EQ(frame.right - frame.left, 24) << j;
  }
  // Six series run past the four pictures there are and start again.
  TbxHandle six{};
  ASSERT_EQ(CtDefaultPictures(6, &six), 0);
  TbxRect a{}, b{};
  TbxPictureGetFrame(CtPictureAt(six, 5), &a);
  TbxPictureGetFrame(CtPictureAt(six, 1), &b);
  EXPECT_EQ(CtHandleSize(CtPictureAt(six, 5)), CtHandleSize(CtPictureAt(six, 1)));
  for (int32_t j = 1; j <= 6; ++j) TbxPictureDispose(CtPictureAt(six, j));
  CtDisposeHandle(six);
}

TEST_F(PictureChart, PicturesOfNoSizeAndShortListsDrawNothingMore) {
  const TbxHandle chart = Small(3);
  // The block (series 2) and the figure (series 3) in their packed colours.
  const uint32_t block = 0x2850BE00, figure = 0x14782800;
  const TbxPort before = DrawIntoPort(chart);
  ASSERT_GT(CountColour(before, block), 0);
  ASSERT_GT(CountColour(before, figure), 0);
  // A picture without a width in repeat mode would never cover its bar.
  SetParams(chart, {1, 2, 2, 2});
  CtPictureData* d = CtPictureOf(chart);
  TbxPictureDispose(CtPictureAt(d->pictures, 1));
  CtStore<TbxHandle>(CtHandleData(d->pictures), 2, Picture(0, 10));
  // A list of one picture for three series: the others have none.
  CtStore<int16_t>(CtHandleData(d->pictures), 0, 1);
  const TbxPort after = DrawIntoPort(chart);
  EXPECT_EQ(CountColour(after, block), 0);
  EXPECT_EQ(CountColour(after, figure), 0);
  CtStore<int16_t>(CtHandleData(d->pictures), 0, 3);
}

TEST_F(PictureChart, AMissingPictureStartsAgainAndWithoutTheFirstTheRestGetNone) {
  struct Row {
    const char* what;
    CtPictureSource source;
    std::vector<int16_t> ids;  // of each series' picture, 0 for none
  };
  static std::vector<int16_t> asked;
  // Pictures 14700 and 14701 only: the third series starts again.
  auto two = [](int16_t id, OSErr* e) {
    asked.push_back(id);
    *e = id <= 14701 ? OSErr(0) : OSErr(kResNotFound);
    return id <= 14701 ? CtNewHandle(id - 14690) : TbxHandle{};
  };
  auto none = [](int16_t id, OSErr* e) {
    asked.push_back(id);
    *e = kResNotFound;
    return TbxHandle{};
  };
  auto broken = [](int16_t id, OSErr* e) {
    asked.push_back(id);
    *e = -108;
    return TbxHandle{};
  };
  const Row rows[] = {{"two pictures", two, {14700, 14701, 14700, 14701}},
                      {"no first picture", none, {0, 0, 0, 0}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    asked.clear();
    TbxHandle list{};
    ASSERT_EQ(CtDefaultPicturesFrom(4, row.source, &list), 0);
    ASSERT_EQ(CtPictureCount(list), 4);
    for (int32_t j = 1; j <= 4; ++j) {
      const TbxHandle p = CtPictureAt(list, j);
      EXPECT_EQ(p ? int16_t(CtHandleSize(p) + 14690) : int16_t(0), row.ids[size_t(j - 1)]) << j;
      CtDisposeHandle(p);
    }
    CtDisposeHandle(list);
    EXPECT_LE(asked.size(), 6u) << "the lookups end";
  }
  TbxHandle list{};
  EXPECT_EQ(CtDefaultPicturesFrom(2, broken, &list), -108);
  EXPECT_FALSE(list);
}

TEST_F(PictureChart, APictureIsReadSetAndCopied) {
  const TbxHandle chart = Small(3);
  uint32_t picture = 0;
  ASSERT_EQ(CtSendGetPicture(area_, 2, &picture, chart), 0);
  EXPECT_EQ(picture, CtPictureAt(CtPictureOf(chart)->pictures, 2).id);
  const TbxHandle mine = Picture(5, 7);
  ASSERT_EQ(CtSendSetPicture(area_, 2, mine.id, 0, 0, chart), 0);
  EXPECT_EQ(CtPictureAt(CtPictureOf(chart)->pictures, 2).id, mine.id);
  TbxHandle copy{};
  ASSERT_EQ(CtDuplicateChartRecord(area_, chart, &copy), 0);
  charts_.push_back(copy);
  const TbxHandle copied = CtPictureAt(CtPictureOf(copy)->pictures, 2);
  EXPECT_NE(copied.id, mine.id);
  EXPECT_EQ(CtHandleSize(copied), CtHandleSize(mine));
  // No depth for a picture chart.
  int16_t h = 0, v = 0;
  EXPECT_EQ(CtSendGetDepth(area_, &h, &v, chart), 55);
}

TEST_F(PictureChart, TheDialogSetsThePictures) {
  FakeHost host;
  const TbxHandle chart = Small(3);
  FakeOptionsDialog dialog;
  dialog.Install(host);
  dialog.hits = {"vLiHoriz"};
  dialog.changes["vLiHoriz"] = {{"vLiHoriz", 3}, {"vLiVert", 2}, {"vLiAlign", 1}};
  EXPECT_TRUE(CtSendOptionsDialog(area_, 0, chart));
  EXPECT_EQ(dialog.form, "ct_PictureChartOptions");
  const CtPictureData* d = CtPictureOf(chart);
  EXPECT_EQ(d->fitH, 2);
  EXPECT_EQ(d->fitV, 1);
  EXPECT_EQ(d->alignH, 0);
}

}  // namespace
