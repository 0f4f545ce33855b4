#include "shell/windows/scope_savers.h"

#include <gtest/gtest.h>

#include <string>

#include "kernel/values/vshape.h"

namespace {

TEST(ScopeSaversTest, ThePortAndTheColoursComeBack) {
  const TbxPort a = TbxPortNew(TbxRect{0, 0, 10, 10}, 0);
  const TbxPort b = TbxPortNew(TbxRect{0, 0, 10, 10}, 0);
  TbxPortSet(a);
  {
    StPortSetter same(a);
    EXPECT_EQ(TbxPortGet(), a);
  }
  EXPECT_EQ(TbxPortGet(), a) << "the current port given: the same port after";
  {
    StPortSetter other(b);
    EXPECT_EQ(TbxPortGet(), b);
    TbxRGBForeColor(TbxColor48{0xFFFF, 0, 0});
    {
      RGBSaver saver;
      TbxForeColorIndexed(1);
      TbxPaletteBackColor(3);
    }
    const TbxPortColor fore = TbxPortForeColor(), back = TbxPortBackColor();
    EXPECT_EQ(fore.source, TbxColorSource::kRGB);
    EXPECT_EQ(fore.rgb.red, 0xFFFF);
    EXPECT_EQ(back.source, TbxColorSource::kRGB) << "white, as a new port has it";
    EXPECT_EQ(back.rgb.blue, 0xFFFF);
  }
  EXPECT_EQ(TbxPortGet(), a);
  TbxPortDispose(a);
  TbxPortDispose(b);
}

class RecordingRect : public VRect {
 public:
  void SetLocation(int32_t left, int32_t top) override {
    calls += "location ";
    VRect::SetLocation(left, top);
  }
  void SetSize(int32_t width, int32_t height) override {
    calls += "size";
    VRect::SetSize(width, height);
  }
  std::string calls;
};

TEST(ScopeSaversTest, SetBoundsPlacesThenSizesThroughTheOverrides) {
  RecordingRect r;
  r.SetBounds(10, 20, 30, 40);
  EXPECT_EQ(r.calls, "location size");
  EXPECT_EQ(r.GetLeft(), 10);
  EXPECT_EQ(r.GetTop(), 20);
  EXPECT_EQ(r.GetWidth(), 30);
  EXPECT_EQ(r.GetHeight(), 40);
}

}  // namespace
