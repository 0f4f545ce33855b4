// A data-entry form with two splitters, dragged by a scripted mouse: the
// splitter follows the mouse within its limits and the other objects move
// and stretch as their resizing flags say; the layout after both drags is
// drawn (each object's rectangle) and compared with its golden.
#include <gtest/gtest.h>

#include <string>

#include "forms/context/form_split_context.h"
#include "forms/context/form_test_support.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/form_object.h"
#include "forms/records/form_records.h"
#include "platform/tbx_input.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_script.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "tests/form_builder.h"
#include "tests/golden.h"

namespace {

using formtest::FormsTest;

class FormSplitterDrag : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    tbx::ResetInput();
    tbx::ResetScript();
    tbx::SetClock(&clock_);
  }
  void TearDown() override {
    tbx::ResetScript();
    tbx::ResetInput();
    FormsTest::TearDown();
  }
  // Presses at (h, v), moves to (h + dh, v) in two steps and releases.
  static void Drag(saisierec* entry, int16_t h, int16_t v, int16_t dh) {
    TbxEventsFlush(0xFFFF, 0);
    const std::string at = std::to_string(h) + " " + std::to_string(v);
    const std::string half = std::to_string(h + dh / 2) + " " + std::to_string(v);
    const std::string to = std::to_string(h + dh) + " " + std::to_string(v);
    std::string error;
    ASSERT_TRUE(tbx::ScriptLoad("down " + at + "\nwait 2\nmove " + half + "\nwait 2\nmove " + to +
                                    "\nwait 2\nup " + to + "\n",
                                &error))
        << error;
    tbx::PollInput();
    ProcessEventRecord down;
    down.kind = kEventMouseDown;
    down.where = {v, h};
    entry->HandleEvent(&down);
  }
  static TbxRect RectOf(TbxHandle record) { return ObjectRect(record); }

  tbx::FakeClock clock_;
};

void Frame(TbxRaster* r, const TbxRect& rect, uint32_t color, bool fill) {
  for (int32_t y = std::max<int32_t>(rect.top, 0); y < std::min<int32_t>(rect.bottom, r->height);
       ++y)
    for (int32_t x = std::max<int32_t>(rect.left, 0); x < std::min<int32_t>(rect.right, r->width);
         ++x) {
      const bool edge =
          y == rect.top || y == rect.bottom - 1 || x == rect.left || x == rect.right - 1;
      if (fill || edge) r->Row(y)[x] = color;
    }
}

TEST_F(FormSplitterDrag, TwoSplittersMoveAndStretchObjectsByTheirFlags) {
  FormBuilder form(1);
  const TbxHandle s1 = form.AddVariable(1, kVarKindSplitter, {0, 100, 200, 104}, "s1", "s1");
  const TbxHandle s2 = form.AddVariable(1, kVarKindSplitter, {0, 200, 200, 204}, "s2", "s2");
  const TbxHandle grows = form.Add(1, kFormObjText, {20, 10, 60, 90}, "grows");
  FormBuilder::SetByte(grows, kObjResizeFlags, 2);
  const TbxHandle moves = form.Add(1, kFormObjText, {70, 60, 100, 90}, "moves");
  FormBuilder::SetByte(moves, kObjResizeFlags, 1);
  const TbxHandle stays = form.Add(1, kFormObjText, {110, 10, 150, 90}, "stays");
  const TbxHandle between = form.Add(1, kFormObjText, {20, 120, 60, 180}, "between");
  const TbxHandle stretches = form.Add(1, kFormObjText, {70, 120, 100, 190}, "stretches");
  FormBuilder::SetByte(stretches, kObjResizeFlags, 2);
  const TbxHandle right = form.Add(1, kFormObjText, {20, 220, 60, 280}, "right");
  SetNumbers({"s1", "s2"});  // a splitter without its variable is not active
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  entry.SetVisibleSize(400, 200);

  // s1 by 30: the flagless object between the splitters goes along and
  // would run into s2, so s1 stops after 20.
  Drag(&entry, 102, 100, 30);
  EXPECT_EQ(RectOf(s1).left, 120);
  EXPECT_EQ(RectOf(grows).right, 110);
  EXPECT_EQ(RectOf(moves).left, 80);
  EXPECT_EQ(RectOf(stays).right, 90);
  EXPECT_EQ(RectOf(between).left, 140);
  EXPECT_EQ(RectOf(s2).left, 200);
  EXPECT_EQ(TbxTrackingMode(), 0);

  // s2 by 40: the object before it grows, the one after it moves.
  Drag(&entry, 202, 100, 40);
  EXPECT_EQ(RectOf(s2).left, 240);
  EXPECT_EQ(RectOf(stretches).right, 230);
  EXPECT_EQ(RectOf(right).left, 260);
  EXPECT_EQ(RectOf(between).left, 140);

  TbxRaster raster;
  ASSERT_EQ(TbxRasterAllocate(&raster, 400, 200, 0xFFFFFFFF), 0);
  for (TbxHandle h : {s1, s2}) Frame(&raster, RectOf(h), 0xFF808080, true);
  for (TbxHandle h : {grows, moves, stays, between, stretches, right})
    Frame(&raster, RectOf(h), 0xFF000000, false);
  EXPECT_TRUE(MatchesGolden(raster, "form_splitters_dragged"));
}

}  // namespace
