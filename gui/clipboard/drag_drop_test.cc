// Drag and drop between frames: the properties' block (flags merged, growth,
// removals, stored blocks checked against their size), acceptance by action
// and flavour, the drag scrap, and a scripted drag from a source over frame A
// to frame B that drops text into a text edit.
#include "gui/clipboard/drag_drop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drawing/looks/appearance_manager.h"
#include "gui/frames/vwindow.h"
#include "gui/text/vframe_text_edit.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/values/vstring_kinds.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_script.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

TEST(DragDropProperties, FlagsMergeAndTheBlockGrowsByWholeEntries) {
  VDragDropProperties p;
  EXPECT_EQ(p.GetBlockSize(), 96);
  EXPECT_EQ(p.GetCapacity(), 1);
  EXPECT_EQ(p.GetCount(), 0);
  ASSERT_TRUE(p.AddFlavor(1, 0, u"text"));
  ASSERT_TRUE(p.AddFlavor(0, 2, u"TEXT"));  // the same flavour, without regard to case
  EXPECT_EQ(p.GetCount(), 1);
  EXPECT_EQ(p.GetProvideFlags(u"text"), 1);
  EXPECT_EQ(p.GetAcceptFlags(u"text"), 2);
  EXPECT_EQ(p.GetBlockSize(), 96);
  ASSERT_TRUE(p.AddFlavor(1, 0, u"picture"));
  EXPECT_EQ(p.GetBlockSize(), 166);
  EXPECT_EQ(p.GetCapacity(), 2);
  EXPECT_EQ(p.FindFlavor(u"picture"), 2);
  EXPECT_EQ(p.FindFlavor(u"sound"), 0);
  EXPECT_EQ(p.GetAcceptFlags(u"sound"), 0);
  // Names keep at most 32 units.
  ASSERT_TRUE(p.AddFlavor(0, 1, std::u16string(40, u'n')));
  EXPECT_EQ(p.GetFlavorName(3), std::u16string(32, u'n'));
  EXPECT_EQ(p.CountFlavors(true, false), 2);
  EXPECT_EQ(p.CountFlavors(false, true), 2);
  p.AddActions(0x400);
  p.AddActions(0x10000);
  EXPECT_TRUE(p.HasAction(0x10000));
  EXPECT_FALSE(p.HasAction(1));
  p.ClearActions();
  EXPECT_EQ(p.GetActions(), 0u);
}

TEST(DragDropProperties, RemovingOneSideKeepsEntriesThatHaveTheOther) {
  VDragDropProperties p;
  p.AddFlavor(1, 0, u"provide");
  p.AddFlavor(1, 1, u"both");
  p.AddFlavor(0, 1, u"accept");
  p.RemoveProvidedFlavors();
  ASSERT_EQ(p.GetCount(), 2);
  EXPECT_EQ(p.GetFlavorName(1), u"both");
  EXPECT_EQ(p.GetProvideFlags(u"both"), 0);
  EXPECT_EQ(p.GetAcceptFlags(u"both"), 1);
  EXPECT_EQ(p.GetFlavorName(2), u"accept");
  // The freed last entry is cleared.
  const uint8_t* freed = p.GetBlock() + kDragDropHeaderSize + 2 * kDragDropEntrySize;
  EXPECT_EQ(std::vector<uint8_t>(freed, freed + kDragDropEntrySize),
            std::vector<uint8_t>(kDragDropEntrySize, 0));
  VDragDropProperties q;
  q.AddFlavor(1, 0, u"provide");
  q.AddFlavor(1, 1, u"both");
  q.AddFlavor(0, 1, u"accept");
  q.RemoveAcceptedFlavors();
  ASSERT_EQ(q.GetCount(), 2);
  EXPECT_EQ(q.GetFlavorName(1), u"provide");
  EXPECT_EQ(q.GetAcceptFlags(u"both"), 0);
}

TEST(DragDropProperties, AStoredBlockIsTakenOnlyWhenItsEntriesFit) {
  VDragDropProperties source;
  source.AddFlavor(1, 1, u"text");
  source.AddFlavor(0, 1, u"other");
  source.SetMargins(1, 2, 3, 4);
  source.AddActions(0x400);
  std::vector<uint8_t> stored(source.GetBlock(), source.GetBlock() + source.GetBlockSize());
  VDragDropProperties copy;
  ASSERT_TRUE(copy.SetFrom(stored.data(), int32_t(stored.size())));
  EXPECT_EQ(copy.GetCount(), 2);
  EXPECT_EQ(copy.GetCapacity(), 2);
  int32_t l, t, r, b;
  copy.GetMargins(&l, &t, &r, &b);
  EXPECT_EQ(l + t * 10 + r * 100 + b * 1000, 4321);
  EXPECT_EQ(copy.GetAcceptFlags(u"other"), 1);
  // A count that runs past the size: refused, the block as it was.
  stored[24] = 9;
  EXPECT_FALSE(copy.SetFrom(stored.data(), int32_t(stored.size())));
  EXPECT_EQ(copy.GetCount(), 2);
  EXPECT_FALSE(copy.SetFrom(stored.data(), 20));
  EXPECT_FALSE(copy.SetFrom(nullptr, 100));
  stored[24] = 0;
  ASSERT_TRUE(copy.SetFrom(stored.data(), 26));
  EXPECT_EQ(copy.GetCount(), 0);
  EXPECT_TRUE(copy.AddFlavor(1, 0, u"grows from nothing"));
}

TEST(DragScrap, HoldsCopiesAndHandsOutItsOwn) {
  VDragScrap scrap(nullptr);
  const char data[] = "abc";
  ASSERT_TRUE(scrap.PutFlavor(TbxFourCC("TEXT"), data, 3));
  ASSERT_TRUE(scrap.PutFlavor(TbxFourCC("utxt"), u"ab", 4));
  EXPECT_EQ(scrap.UpdateAvailable(), 2);
  EXPECT_TRUE(scrap.HasFlavor(TbxFourCC("utxt")));
  EXPECT_FALSE(scrap.HasFlavor(TbxFourCC("PICT")));
  EXPECT_EQ(scrap.GetFlavorSize(TbxFourCC("TEXT")), 3);
  EXPECT_EQ(scrap.GetFlavorSize(TbxFourCC("PICT")), 0);
  const TbxHandle h = scrap.GetFlavorData(TbxFourCC("TEXT"));
  EXPECT_EQ(h, scrap.GetFlavorData(TbxFourCC("TEXT")));  // not a copy
  EXPECT_EQ(std::memcmp(TbxHandleDeref(h), "abc", 3), 0);
  std::vector<OSType> types;
  scrap.CopyTypesTo(&types);
  EXPECT_EQ(types, (std::vector<OSType>{TbxFourCC("TEXT"), TbxFourCC("utxt")}));
  EXPECT_FALSE(scrap.PutFlavor(TbxFourCC("bad "), nullptr, 4));
}

// A frame with properties, recording what the drag tells it.
class Spot : public VFrame {
 public:
  Spot(VView* parent, const VRect& rect) : VFrame(parent, &rect) {}
  VDragDropProperties* GetDragDropProperties() override { return &properties; }
  void DragEvent(VDragger*, const VPoint& point, int16_t phase, DragDropInfo*) override {
    events.push_back(std::to_string(phase) + "@" + std::to_string(point.h) + "," +
                     std::to_string(point.v));
  }
  bool Drop(VDragger*, const VPoint& point, DragDropInfo*) override {
    events.push_back("drop@" + std::to_string(point.h) + "," + std::to_string(point.v));
    return true;
  }
  VDragDropProperties properties;
  std::vector<std::string> events;
};

class Dragging : public testing::Test {
 protected:
  void SetUp() override {
    madeMgr_ = gMemoryMgr == nullptr && CreateGlobalMemoryMgr();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
    tbx::ResetInput();
    tbx::ResetScript();
    tbx::SetClock(&clock_);
    VI_CreateManager();
    window_ = new VWindow(nullptr, kWindowDocument, true, false, true);
    window_->SetPosition(40, 60, 0);
    window_->SetSize(300, 100, 0);
    window_->SetVisible(true);
    source_ = new Spot(window_, VRect(0, 0, 50, 50));
    a_ = new Spot(window_, VRect(100, 0, 50, 50));
    b_ = new Spot(window_, VRect(200, 0, 50, 50));
    source_->properties.AddFlavor(1, 0, u"text");
    for (Spot* s : {a_, b_}) {
      s->properties.AddFlavor(0, 1, u"text");
      s->properties.AddActions(0x400);
    }
  }
  void TearDown() override {
    delete window_;
    DeleteVIManager();
    tbx::ResetScript();
    tbx::ResetInput();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
    if (madeMgr_) DeleteGlobalMemoryMgr();
  }
  std::string Screen(const VFrame* f, int32_t x, int32_t y) const {
    return std::to_string(window_->GetLeft() + f->GetLeft() + x) + " " +
           std::to_string(window_->GetTop() + f->GetTop() + y);
  }
  void Script(const std::string& script) {
    std::string error;
    ASSERT_TRUE(tbx::ScriptLoad(script, &error)) << error;
    tbx::PollInput();
  }
  tbx::FakeClock clock_;
  VWindow* window_ = nullptr;
  Spot *source_ = nullptr, *a_ = nullptr, *b_ = nullptr;
  bool madeMgr_ = false;
};

TEST_F(Dragging, ActionsAndFlavoursDecideAcceptance) {
  VClic click(10, 10, 0, 0);
  VDragDropDragger drag(source_, click, 0x400);
  EXPECT_TRUE(a_->AcceptsDrop(&drag));
  EXPECT_FALSE(source_->AcceptsDrop(&drag));  // it accepts nothing
  VDragDropDragger otherAction(source_, click, 0x1);
  EXPECT_FALSE(a_->AcceptsDrop(&otherAction));
  VDragDropDragger own(source_, click, 0x400);
  auto* props = new VDragDropProperties;
  props->AddFlavor(1, 0, u"picture");
  own.SetDragProperties(props);  // in place of the source's
  EXPECT_FALSE(a_->AcceptsDrop(&own));
  EXPECT_NE(drag.GetScrap(), nullptr);
  EXPECT_EQ(drag.GetScrap(), drag.GetScrap());
}

TEST_F(Dragging, MovingFromAToBLeavesAAtTheOldPointAndEntersBAtTheNew) {
  Script("down " + Screen(source_, 10, 10) + "\nwait 2\nmove " + Screen(a_, 20, 20) +
         "\nwait 2\nmove " + Screen(b_, 5, 6) + "\nwait 2\nup " + Screen(b_, 5, 6) + "\n");
  VClic click(10, 10, TbxTickCount(), 0);
  VDragDropDragger drag(source_, click, 0x400);
  drag.Run();
  EXPECT_EQ(a_->events, (std::vector<std::string>{"0@20,20", "1@20,20"}));
  EXPECT_EQ(b_->events, (std::vector<std::string>{"0@5,6", "1@5,6", "drop@5,6"}));
  EXPECT_TRUE(source_->events.empty());
}

TEST_F(Dragging, MovesInsideTheWithinRectangleAreReportedAsWithin) {
  Script("down " + Screen(source_, 10, 10) + "\nwait 2\nmove " + Screen(a_, 20, 20) +
         "\nwait 2\nmove " + Screen(a_, 22, 21) + "\nwait 2\nup " + Screen(a_, 22, 21) + "\n");
  VClic click(10, 10, TbxTickCount(), 0);
  VDragDropDragger drag(source_, click, 0x400);
  drag.SetWithinRect(VRect(0, 0, 2000, 2000));
  drag.Run();
  EXPECT_EQ(a_->events, (std::vector<std::string>{"0@20,20", "2@22,21", "1@22,21", "drop@22,21"}));
}

TEST_F(Dragging, TextDroppedOnATextEditGoesInWhereItFalls) {
  const VRect rect(100, 50, 150, 40);
  auto* edit = new VFrameTextEdit(window_, 0, &rect, nullptr);
  VText start;
  start.AppendUniChar('a');
  start.AppendUniChar('b');
  edit->SetText(start, false);
  VClic click(0, 0, 0, 0);
  VDragDropDragger drag(source_, click, 0x400);
  ASSERT_TRUE(drag.GetScrap()->PutFlavor(TbxFourCC("TEXT"), "xy", 2));
  DragDropInfo info;
  EXPECT_TRUE(edit->Drop(&drag, VPoint{0, 0}, &info));
  VText text;
  edit->GetText(&text, 0, -1);
  EXPECT_EQ(text.GetLength(), 4);
  EXPECT_EQ(text.GetUniChar(1), 'x');
  EXPECT_TRUE(edit->IsModified());
  VDragDropDragger empty(source_, click, 0x400);
  EXPECT_FALSE(edit->Drop(&empty, VPoint{0, 0}, &info));
}

}  // namespace
