// A list form shown as a window of its own: its header, its rows with two
// of them selected in mode 2 (inverted), the break band's line, against a
// golden image.
#include <gtest/gtest.h>

#include <memory>

#include "forms/context/subform_list_test_support.h"
#include "tests/golden.h"

namespace {

using subformtest::SubformListTest;

TEST_F(SubformListTest, GoldenListFormInAWindowOfItsOwn) {
  window_ = TbxWindowNew(TbxRect{60, 60, 200, 260}, nullptr, true, 0, kTbxWindowInFront, false, 0);
  TbxPortSet(TbxWindowGetPort(window_));
  auto list = std::make_unique<VFormListContext>(EngineTableDescriptor(kNames), nullptr);
  ASSERT_TRUE(list->AdoptFormRecord(ListForm()));
  const int16_t limits[4] = {70, 20, 40, 50};  // F, H, D, B: a 20-pixel footer
  list->SetBandLimits(limits);
  list->SetVisibleSize(200, 140);
  list->set_selection_mode(2);
  list->SetWindow(new VFormWindow(nullptr, window_));
  list->SyncWithTable();
  list->SelectRow(1, VFormListContext::kSelectPlain, false);
  list->SelectRow(3, VFormListContext::kSelectToggle, false);
  TbxWindowInvalRect(window_, TbxRect{0, 0, 1000, 1000});
  ASSERT_TRUE(list->RedrawRoot());
  EXPECT_TRUE(list->IsRowSelected(1) && list->IsRowSelected(3));
  EXPECT_TRUE(MatchesGolden(Raster(), "forms/list_form"));
}

}  // namespace
