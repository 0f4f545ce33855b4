// The dialogs' previews as they draw: the depth, round corners, alignment
// and pages, each compared with its golden.
#include "chart/module/dialogs/ct_dialog_previews.h"

#include <gtest/gtest.h>

#include <string>

#include "chart/testing/chart_test_support.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "tests/golden.h"

namespace {

class DialogPreviews : public testing::Test {
 protected:
  void SetUp() override {
    OpenProgramResources();
    saved_ = TbxPortGet();
  }
  void TearDown() override {
    TbxPortSet(saved_);
    for (TbxPort p : ports_) TbxPortDispose(p);
  }
  // A white port of the size, current.
  TbxRect Port(int16_t w, int16_t h) {
    const TbxRect r{0, 0, h, w};
    ports_.push_back(TbxPortNew(r, 0));
    TbxPortSet(ports_.back());
    return r;
  }
  testing::AssertionResult Golden(const std::string& name) {
    return MatchesGolden(*TbxPortRaster(ports_.back()), "charts/" + name);
  }
  TbxPort saved_{};
  std::vector<TbxPort> ports_;
};

TEST_F(DialogPreviews, DepthAndCorners) {
  CtDrawDepthPreview(Port(336, 100), 12, 10);
  EXPECT_TRUE(Golden("preview_depth"));
  CtDrawRoundPreview(Port(336, 90), 16);
  EXPECT_TRUE(Golden("preview_round_corners"));
}

TEST_F(DialogPreviews, AlignmentByItsChoices) {
  const TbxRect r = Port(376, 90);
  CtDrawAlignPreview(r, 2, 3);
  EXPECT_TRUE(Golden("preview_align_centres_bottoms"));
  CtDrawAlignPreview(r, 0, 0);
  EXPECT_TRUE(Golden("preview_align_none"));
}

TEST_F(DialogPreviews, PagesOfTheDocument) {
  // Two pages and a half across, one and a bit down, pages higher than wide.
  const int32_t page = 576 * 1024, high = 756 * 1024;
  CtDrawPagesPreview(Port(148, 108), page, high, page * 5 / 2, high + high / 10, 7, 9);
  EXPECT_TRUE(Golden("preview_pages"));
}

}  // namespace
