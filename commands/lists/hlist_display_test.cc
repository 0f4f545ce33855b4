// The list's layout and drawing on a window of the headless raster, with
// the program's own marks and small icons.
#include "commands/lists/hlist_display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/lists/hlist_interaction.h"
#include "commands/lists/list_test_support.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_options.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_icons.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_transfer.h"
#include "resources/runtime/string_lists.h"
#include "shell/icons/icons.h"
#include "tests/golden.h"

namespace {

using list_test::Node;

// Draws a 'cicn' pixel by pixel through its mask (what the drawing layer
// does with its cached bitmaps).
void DrawIcon(TbxHandle icon, const TbxRect& r, IconLook, int16_t) {
  TbxColorIcon decoded;
  const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(icon));
  if (TbxColorIconDecode(bytes, size_t(TbxHandleGetSize(icon)), &decoded) != kNoErr) return;
  const TbxPortColor fore = TbxPortForeColor();
  for (int32_t y = 0; y < decoded.pixels.Height(); ++y) {
    for (int32_t x = 0; x < decoded.pixels.Width(); ++x) {
      if (TbxPixMapGet(decoded.mask, x, y) == 0) continue;
      const uint32_t argb = TbxPixMapGet(decoded.pixels, x, y);
      TbxRGBForeColor(TbxColor48{uint16_t(((argb >> 16) & 0xFF) * 257),
                                 uint16_t(((argb >> 8) & 0xFF) * 257),
                                 uint16_t((argb & 0xFF) * 257)});
      const int16_t h = int16_t(r.left + x), v = int16_t(r.top + y);
      TbxRectPaint(TbxRect{v, h, int16_t(v + 1), int16_t(h + 1)});
    }
  }
  TbxRGBForeColor(fore.rgb);
}
VObject* NoBitmap(TbxHandle) { return nullptr; }

// Small icons drawn from the chain's 'SICN' (what the drawing layer does).
std::vector<std::string> gSmallIcons;
void SmallIcon(int16_t id, int16_t index, TbxPoint at) {
  gSmallIcons.push_back(std::to_string(id) + ":" + std::to_string(index) + "@" +
                        std::to_string(at.h) + "," + std::to_string(at.v));
  const TbxHandle h = TbxResourceGet(TbxFourCC("SICN"), id);
  TbxPixMap icon;
  if (!h || TbxSmallIconDecode(static_cast<const uint8_t*>(TbxHandleDeref(h)),
                               size_t(TbxHandleGetSize(h)), index, &icon) != kNoErr)
    return;
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x)
      if (TbxPixMapGet(icon, x, y))
        TbxRectPaint(TbxRect{int16_t(at.v + y), int16_t(at.h + x), int16_t(at.v + y + 1),
                             int16_t(at.h + x + 1)});
}

class HListDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    TbxFileSpec app;
    ASSERT_EQ(TbxPathToFileSpec(QZ_APP_RESOURCE_FILE, &app), kNoErr);
    app_ = TbxResourceFileOpenSpec(app, kTbxReadPerm);
    ASSERT_GT(app_, 0);
    StringListCacheReset();
    IconDrawingHooks hooks;
    hooks.make_bitmap = NoBitmap;
    hooks.draw_icon = DrawIcon;
    SetIconDrawingHooks(hooks);
    GetAppIconList();
    HListDrawingServices services;
    services.draw_small_icon = SmallIcon;
    SetHListDrawingServices(services);
    gSmallIcons.clear();
    window_ =
        TbxWindowNew(TbxRect{50, 50, 250, 330}, nullptr, true, 2, kTbxWindowInFront, false, 0);
    ASSERT_NE(window_, 0u);
    TbxPortSet(TbxWindowGetPort(window_));
    TbxRectErase(TbxPortRect());
  }
  void TearDown() override {
    for (HListRec* list : lists_) list_test::FreeList(list);
    HListCurrent = nullptr;
    SetHListDrawingServices(HListDrawingServices{});
    DisposeAppIconList();
    SetIconDrawingHooks({});
    tbx::ResetControls();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
    StringListCacheReset();
    TbxResourceFileClose(app_);
  }
  // A laid-out list of the tree in bounds, every item with children expanded.
  HListRec* Laid(const std::vector<Node>& roots, TbxRect bounds, bool box, int16_t minRow = 0) {
    HListRec* list = list_test::NewList(roots);
    lists_.push_back(list);
    list->boxStyle = box ? 1 : 0;
    list->minRowHeight = minRow;
    ExpandAll(list->rootItem);
    list->dirty = 1;
    list->boundsRect = bounds;
    HListLayout(list, 7, 0, nullptr, -1, nullptr, true);
    return list;
  }
  static void ExpandAll(TbxHandle first) {
    for (TbxHandle h = first; h; h = HListItemOf(h)->next) {
      HListItemOf(h)->expanded = 1;
      ExpandAll(HListItemOf(h)->firstChild);
    }
  }
  const TbxRaster& Raster() const { return *TbxPortRaster(TbxWindowGetPort(window_)); }

  int16_t app_ = 0;
  TbxWindow window_ = 0;
  std::vector<HListRec*> lists_;
};

const std::vector<Node> kTree = {
    {"Animals", 1, {{"Birds", 11, {{"Robin", 111}, {"Wren", 112}}}, {"Fish", 12}}},
    {"Plants", 2, {{"Trees", 21}}},
    {"Stones", 3}};

TEST_F(HListDisplayTest, RowGeometryOfBothStylesAndTheScrollBar) {
  HListRec* lines = Laid(kTree, TbxRect{10, 10, 90, 200}, false);
  EXPECT_EQ(lines->count, 8);
  EXPECT_EQ(lines->expandColumnWidth, 12 + 4) << "the triangles are 12 wide";
  const TbxFontMetrics m = TbxFontMetricsOf(lines->fontNumber, lines->fontSize, 0);
  EXPECT_EQ(lines->rowHeight, m.ascent + m.descent + m.leading);
  const int16_t rh = lines->rowHeight;
  EXPECT_EQ(lines->rowsShown, (78 + rh - 1) / rh) << "a cut last row counts";
  ASSERT_NE(lines->scrollBar, 0u);
  EXPECT_EQ(TbxControlGetMaximum(lines->scrollBar), 8 - 78 / rh);
  EXPECT_EQ(TbxControlGetRefCon(lines->scrollBar), 7);
  EXPECT_EQ(TbxControlRect(lines->scrollBar).left, 200 - 16);
  EXPECT_EQ(lines->contentRect.right, 199 - 15);
  TbxRect r;
  TbxPoint origin;
  // Row 3 ("Robin", level 2): lines style moves by the mark column per level.
  HListRowRect(lines, 3, &r, &origin);
  EXPECT_EQ(r.left, 2 * 16 + 11 + 16 + 4);
  EXPECT_EQ(r.top, 11 + 2 * rh);
  EXPECT_EQ(origin.h, r.left + 2);
  EXPECT_EQ(origin.v, r.top + lines->leading + lines->ascent);
  HListRowRect(lines, 10, &r, &origin);
  EXPECT_EQ(r.right - r.left, 0) << "outside the rows: empty";

  HListRec* box = Laid(kTree, TbxRect{100, 10, 190, 200}, true);
  EXPECT_EQ(box->expandColumnWidth, 9 + 4);
  HListRowRect(box, 3, &r, &origin);
  EXPECT_EQ(r.left, 2 * 10 + 11 + 13) << "box style: 10 pixels per level";

  // No item with children: 10 pixels per level, no mark column.
  HListRec* flat = Laid({{"one", 1}, {"two", 2}}, TbxRect{100, 10, 190, 200}, false);
  HListRowRect(flat, 2, &r, &origin);
  EXPECT_EQ(r.left, 11);
}

TEST_F(HListDisplayTest, AMinimumRowHeightCentresTheText) {
  HListRec* list = Laid({{"one", 1}, {"two", 2}}, TbxRect{10, 10, 100, 200}, false, 20);
  ASSERT_EQ(list->fontSize, 12);
  const TbxFontMetrics m = TbxFontMetricsOf(list->fontNumber, 12, 0);
  ASSERT_LT(m.ascent + m.descent + m.leading, 20);
  EXPECT_EQ(list->rowHeight, 20);
  const int extra = 20 - (m.ascent + m.descent + m.leading);
  EXPECT_EQ(list->descent, m.descent + extra / 2);
  EXPECT_EQ(list->leading, 20 - m.ascent - list->descent);
  EXPECT_EQ(list->ascent + list->descent + list->leading, 20);
}

TEST_F(HListDisplayTest, GoldenLinesAndBoxStyles) {
  HListRec* lines = Laid(kTree, TbxRect{5, 5, 150, 135}, false);
  HListItemOf(HListGetItem(lines, 5))->shortcut = 'K' * -1;
  HListItemOf(HListGetItem(lines, 6))->style = 1;
  HListItemOf(HListGetItem(lines, 7))->icon = 140;
  lines->selected = 2;
  HListDraw(lines);
  HListRec* box = Laid(kTree, TbxRect{5, 140, 150, 275}, true);
  HListItemOf(HListGetItem(box, 5))->shortcut = 3;
  HListItemOf(HListGetItem(box, 6))->color = 0xC00000;
  box->selected = 4;
  HListDraw(box);
  EXPECT_TRUE(MatchesGolden(Raster(), "hlist_styles"));
}

// What the owner-drawn rows' routine was handed, call by call.
struct OwnerDrawCall {
  int16_t id;
  std::string text;
  uint8_t selected;
  TbxRect rect;
  TbxPoint origin;
  TbxPoint pen;
};
std::vector<OwnerDrawCall> gOwnerDrawCalls;
void PaintTextRect(HListOwnerDrawRecord* r) {
  ASSERT_EQ(HListDrawList, r->list);
  gOwnerDrawCalls.push_back(
      {HListDrawItemId,
       std::string(reinterpret_cast<const char*>(HListDrawnItemText + 1), HListDrawnItemText[0]),
       r->selected, r->textRect, r->textOrigin, TbxPenPosition()});
  TbxRectPaint(r->textRect);
}

// An owner-drawn row is its routine's after the marks: the routine gets the
// row's text rectangle and origin with the pen there, and the globals; an
// unregistered number draws the standard row; a redraw draws the row whole.
TEST_F(HListDisplayTest, OwnerDrawnRowsAreTheirRoutinesAfterTheMarks) {
  const uint32_t number = HListRegisterDrawRoutine(PaintTextRect);
  ASSERT_NE(number, 0u);
  EXPECT_EQ(HListRegisterDrawRoutine(PaintTextRect), number) << "registered once";
  EXPECT_EQ(HListRegisterDrawRoutine(nullptr), 0u);
  gOwnerDrawCalls.clear();
  HListRec* plain = Laid(kTree, TbxRect{5, 5, 150, 135}, false);
  // 136 pixels to the right, so that the dots keep their phase.
  HListRec* owned = Laid(kTree, TbxRect{5, 141, 150, 271}, false);
  const TbxHandle birds = HListGetItem(owned, 2);
  HListItemOf(birds)->drawCallback = number;
  HListItemOf(birds)->id = 42;
  HListItemOf(birds)->icon = 140;  // an owner-drawn row's rectangle leaves no room for it
  HListItemOf(HListGetItem(owned, 3))->drawCallback = number + 1;  // names no routine
  owned->selected = 2;
  plain->selected = 2;
  HListDraw(plain);
  HListDraw(owned);
  ASSERT_EQ(gOwnerDrawCalls.size(), 1u);
  EXPECT_EQ(HListDrawList, nullptr) << "not left pointing at a list that may be freed";
  EXPECT_EQ(HListDrawItemId, 0);
  const OwnerDrawCall& call = gOwnerDrawCalls[0];
  EXPECT_EQ(call.id, 42);
  EXPECT_EQ(call.text, "Birds");
  EXPECT_EQ(call.selected, 1);
  TbxRect rect;
  TbxPoint origin;
  HListRowRect(owned, 2, &rect, &origin);
  EXPECT_EQ(call.rect.left, rect.left);
  EXPECT_EQ(call.rect.top, rect.top);
  EXPECT_EQ(call.rect.right, rect.right);
  EXPECT_EQ(call.pen.h, origin.h);
  EXPECT_EQ(call.pen.v, origin.v);
  TbxRect plainRect;
  HListRowRect(plain, 2, &plainRect, nullptr);
  EXPECT_EQ(rect.left - owned->contentRect.left, plainRect.left - plain->contentRect.left);
  // The routine's paint fills its text rectangle; the marks to its left are
  // the standard ones; the row of an unknown number is drawn as the plain list's.
  const TbxRaster& r = Raster();
  EXPECT_EQ(r.At(rect.left + 3, (rect.top + rect.bottom) / 2) & 0xFFFFFF, 0u);
  auto same = [&](int32_t row) {
    TbxRect a, b;
    HListRowRect(plain, row, &a, nullptr);
    HListRowRect(owned, row, &b, nullptr);
    for (int32_t y = a.top; y < a.bottom; ++y)
      for (int32_t x = plain->contentRect.left; x < plain->contentRect.right - 1; ++x)
        if (r.At(x, y) !=
            r.At(x - plain->contentRect.left + owned->contentRect.left, y - a.top + b.top))
          return false;
    return true;
  };
  EXPECT_TRUE(same(1));
  EXPECT_TRUE(same(3)) << "a number without a routine draws the standard row";
  // With no routine for its number an item with an icon is a standard row:
  // its text leaves room for the icon.
  HListItemOf(HListGetItem(owned, 3))->icon = 140;
  HListItemOf(HListGetItem(plain, 3))->icon = 140;
  TbxRect unknown, standard;
  HListRowRect(owned, 3, &unknown, nullptr);
  HListRowRect(plain, 3, &standard, nullptr);
  EXPECT_EQ(unknown.left - owned->contentRect.left, standard.left - plain->contentRect.left);
  // A redraw of the row draws it whole through its routine.
  HListRedrawRow(owned, 2, false);
  ASSERT_EQ(gOwnerDrawCalls.size(), 2u);
  EXPECT_EQ(gOwnerDrawCalls[1].selected, 0) << "drawn as asked";
  HListUnregisterDrawRoutine(number);
  HListDraw(owned);
  EXPECT_EQ(gOwnerDrawCalls.size(), 2u) << "an unregistered routine is not called";
}

TEST_F(HListDisplayTest, DottedLinesStayContinuousAfterAOneRowScroll) {
  std::vector<Node> many;
  for (int i = 1; i <= 12; ++i) many.push_back({"item " + std::to_string(i), i});
  many[0].children = {{"a", 100}, {"b", 101}};
  HListRec* list = Laid(many, TbxRect{10, 10, 100, 150}, false);
  const int16_t rh = list->rowHeight;
  HListDraw(list);
  const TbxRaster before = Raster();
  list->firstRow = 1;
  HListDraw(list);
  const TbxRaster after = Raster();
  // The root level's vertical line, every pixel of it, one row higher.
  const int x = list->contentRect.left + 4 + 5;
  int dots = 0;
  for (int y = list->contentRect.top; y + rh < list->contentRect.bottom; ++y) {
    EXPECT_EQ(after.At(x, y), before.At(x, y + rh)) << "y " << y;
    dots += after.At(x, y) != 0xFFFFFFFFu;
  }
  EXPECT_GT(dots, 10) << "a dotted line is there";
}

TEST_F(HListDisplayTest, GoldenPopupBoxCutsTheTextAndShowsItsSmallIcon) {
  HListRec* cut = list_test::NewList({{"A selected text longer than thirty-one characters", 1}});
  lists_.push_back(cut);
  cut->boundsRect = TbxRect{10, 10, 40, 260};
  HListReset(cut);
  EXPECT_EQ(cut->scrollBar, TbxControl(-1));
  cut->selected = 1;
  HListDrawPopupBox(cut);

  std::string symbol = "\241Symbol";
  HListRec* icon = list_test::NewList({{symbol, 1}});
  lists_.push_back(icon);
  icon->fontNumber = 109;
  icon->boundsRect = TbxRect{50, 10, 80, 200};
  HListReset(icon);
  icon->selected = 1;
  HListDrawPopupBox(icon);
  ASSERT_EQ(gSmallIcons.size(), 1u);
  const TbxFontMetrics m = TbxFontMetricsOf(109, icon->fontSize, 0);
  EXPECT_EQ(gSmallIcons[0], "256:1@12," + std::to_string(50 + m.ascent + 1 - 16));
  EXPECT_TRUE(MatchesGolden(Raster(), "hlist_popup_box"));
}

TEST_F(HListDisplayTest, PictureReferencesByTheirHighWord) {
  // 'PICT' 128 in the chain: a 10-byte picture of frame 0, 0, 20, 30.
  const uint8_t pict[10] = {0, 10, 0, 0, 0, 0, 0, 20, 0, 30};
  const TbxHandle h = TbxHandleNew(10);
  std::memcpy(TbxHandleDeref(h), pict, 10);
  list_test::Files files;
  files.SetUp();
  TbxFileSpec pictureFile = files.FileSpecOf("pictures.rsrc");
  TbxResourceFileCreateSpec(pictureFile, 0, 0, -1);
  const int16_t file = TbxResourceFileOpenSpec(pictureFile, kTbxReadWritePerm);
  ASSERT_GT(file, 0);
  TbxResourceAdd(h, TbxFourCC("PICT"), 128, nullptr);
  int16_t height = -1, width = -1;
  PictureFrameSize(0x00010080, &height, &width);
  EXPECT_EQ(height, 20);
  EXPECT_EQ(width, 30);
  PictureFrameSize(0x00020080, &height, &width);
  EXPECT_EQ(height, 0) << "no structure open";
  PictureFrameSize(0x00030080, &height, &width);
  EXPECT_EQ(width, 0) << "names nothing";
  PictureFrameSize(138, &height, &width);
  EXPECT_EQ(width, 12) << "an icon";
  PictureFrameSize(0, &height, &width);
  EXPECT_EQ(width, 0);
  TbxResourceFileClose(file);
  files.TearDown();
}

// A picture drawn over a coloured row, opaque and then transparent: the
// transparent one leaves the row's colour where the picture is white, and the
// layer's picture options are what they were afterwards.
TEST_F(HListDisplayTest, GoldenTransparentPictureOverAColouredFill) {
  // 'PICT' 129: a white 30 x 20 frame with a black ring and a black bar.
  const TbxHandle picture = TbxPictureOpen(TbxRect{0, 0, 20, 30});
  ASSERT_TRUE(picture);
  TbxRectErase(TbxRect{0, 0, 20, 30});
  TbxPenSizeSet(2, 2);
  TbxOvalFrame(TbxRect{2, 2, 18, 18});
  TbxPenSizeSet(1, 1);
  TbxRectPaint(TbxRect{8, 20, 12, 28});
  TbxPictureClose();
  list_test::Files files;
  files.SetUp();
  TbxFileSpec pictureFile = files.FileSpecOf("pictures.rsrc");
  TbxResourceFileCreateSpec(pictureFile, 0, 0, -1);
  const int16_t file = TbxResourceFileOpenSpec(pictureFile, kTbxReadWritePerm);
  ASSERT_GT(file, 0);
  TbxResourceAdd(picture, TbxFourCC("PICT"), 129, nullptr);

  TbxRGBForeColor(TbxColor48{0x3333, 0x6666, 0xCCCC});
  TbxRectPaint(TbxRect{10, 10, 40, 100});
  TbxRGBForeColor(TbxColor48{0, 0, 0});
  TbxLayerOptionSet(kLayerOptionOpaquePictures, 5);
  TbxLayerOptionSet(kLayerOptionTransparentPictures, 0);
  DrawPictureResource(0x00010081, TbxRect{15, 15, 35, 45}, false, false, false);
  DrawPictureResource(0x00010081, TbxRect{15, 60, 35, 90}, false, false, true);
  EXPECT_EQ(TbxLayerOptionGet(kLayerOptionOpaquePictures), 5);
  EXPECT_EQ(TbxLayerOptionGet(kLayerOptionTransparentPictures), 0);

  const uint32_t blue = TbxPixelGet(12, 12);
  EXPECT_NE(blue, kTbxArgbWhite);
  EXPECT_EQ(TbxPixelGet(15 + 10, 15 + 10), kTbxArgbWhite) << "opaque: the ring's inside is white";
  EXPECT_EQ(TbxPixelGet(60 + 10, 15 + 10), blue) << "transparent: the row shows through";
  EXPECT_EQ(TbxPixelGet(60 + 24, 15 + 10), kTbxArgbBlack) << "the bar paints";
  EXPECT_TRUE(MatchesGolden(Raster(), "hlist_transparent_picture"));
  tbx::ResetLayerOptions();
  TbxResourceFileClose(file);
  files.TearDown();
}

}  // namespace
