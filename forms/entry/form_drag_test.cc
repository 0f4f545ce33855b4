// Dragging form objects: a press that leaves its 3 pixels drags the object,
// the object under the release takes the drop when its drag-and-drop
// properties accept what the dragged one provides, a press released within
// the pixels stays a click; the program's services drag an object (180),
// send the entry to an object by name (306) and find an object by its
// properties (536).
#include "forms/entry/form_drag.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>

#include "drawing/looks/appearance_manager.h"
#include "forms/context/form_test_support.h"
#include "forms/context/form_window.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/form_drawing_test_support.h"
#include "forms/records/form_records.h"
#include "forms/start/forms_start.h"
#include "gui/clipboard/drag_drop.h"
#include "kernel/system/host_services.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "tests/form_builder.h"

namespace {

constexpr char16_t kObjectFlavor[] = u"__OBJECTQz__";

// Gives record drag-and-drop properties of one flavour.
TbxHandle PutProperties(TbxHandle record, bool provides, bool accepts, uint32_t actions,
                        const char16_t* flavor = kObjectFlavor) {
  VDragDropProperties p;
  p.AddActions(actions);
  p.AddFlavor(provides ? 1 : 0, accepts ? 1 : 0, flavor);
  const TbxHandle h = TbxHandleNew(p.GetBlockSize());
  std::memcpy(TbxHandleDeref(h), p.GetBlock(), size_t(p.GetBlockSize()));
  ObjPutHandle(record, kVarDragDrop, h);
  return h;
}

class FormDrag : public formtest::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    tbx::SetClock(&clock_);
    clock_.AdvanceTicks(1000);
    VI_CreateManager();
    InstallFormsServices();
    Method(301, "vClicks:=vClicks+1");
    SetNumbers({"vClicks"});
  }
  void TearDown() override {
    entry_.reset();
    if (window_) TbxWindowDispose(window_);
    tbx::ResetInput();
    RemoveFormsServices();
    DeleteVIManager();
    tbx::SetClock(nullptr);
    FormsTest::TearDown();
  }
  // Three areas in a row: the source "s" provides the object flavour, "t"
  // accepts it with action 1024, "o" accepts another flavour.
  void ShowThree() {
    FormBuilder form(1);
    source_ = form.AddVariable(1, kVarKindNonEnterable, {10, 10, 30, 60}, "s", "vS");
    target_ = form.AddVariable(1, kVarKindNonEnterable, {10, 80, 30, 130}, "t", "vT");
    other_ = form.AddVariable(1, kVarKindNonEnterable, {10, 150, 30, 200}, "o", "vO");
    PutProperties(source_, true, false, 0);
    PutProperties(target_, false, true, kFormDragAction);
    PutProperties(other_, false, true, kFormDragAction, u"other");
    FormBuilder::SetMethod(source_, 301, {4});
    formdrawtest::SetString("vS", "s");
    formdrawtest::SetString("vT", "t");
    formdrawtest::SetString("vO", "o");
    window_ =
        TbxWindowNew(TbxRect{60, 60, 100, 280}, nullptr, true, 0, kTbxWindowInFront, false, 0);
    TbxPortSet(TbxWindowGetPort(window_));
    entry_ = std::make_unique<saisierec>(nullptr);
    ASSERT_TRUE(entry_->AdoptFormRecord(form.Take()));
    entry_->SetWindow(new VFormWindow(nullptr, window_));
    entry_->SetActiveWhenHidden(1);
    ProcessEventRecord load;
    load.kind = kFormEventLoad;
    entry_->HandleEvent(&load);
  }
  // A press at the first point (window coordinates), moved through the
  // others and released at the last, as the window system hands it; the
  // mouse-down itself is taken.
  void PostPress(std::initializer_list<TbxPoint> points) {
    const TbxRect content = TbxWindowContentRect(window_);
    auto post = [&](uint32_t message, uintptr_t buttons, TbxPoint at) {
      const int x = content.left + at.h, y = content.top + at.v;
      TbxInputPost(TbxInputRecord{0, message, buttons, intptr_t(y << 16 | x), 0, x, y});
    };
    post(kTbxMsgLButtonDown, kTbxMkLButton, *points.begin());
    for (const TbxPoint* q = points.begin() + 1; q != points.end(); ++q)
      post(kTbxMsgMouseMove, kTbxMkLButton, *q);
    post(kTbxMsgLButtonUp, 0, *(points.end() - 1));
    TbxEvent down{};
    TbxEventNext(1 << kTbxMouseDown, &down, 0);
    TbxPortSet(TbxWindowGetPort(window_));
  }
  TbxRect SourceRect() const { return TbxRect{10, 10, 30, 60}; }

  tbx::FakeClock clock_;
  TbxWindow window_ = 0;
  std::unique_ptr<saisierec> entry_;
  TbxHandle source_, target_, other_;
};

TEST_F(FormDrag, TheObjectUnderTheReleaseTakesTheDropWhenItAcceptsTheFlavour) {
  ShowThree();
  struct Case {
    const char* what;
    TbxPoint release;
    bool ran;
    int which;  // 0 none, 1 the target
  };
  const Case cases[] = {
      {"onto the accepting area", {20, 100}, true, 1},
      {"onto an area of another flavour", {20, 170}, true, 0},
      {"onto the empty form", {35, 100}, true, 0},
      {"released within the slop", {22, 21}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PostPress({TbxPoint{20, 20}, TbxPoint{20, 40}, c.release});
    FormDropInfo drop;
    EXPECT_EQ(
        DragFormObject(source_, window_, SourceRect(), kFormDragAction, TbxPoint{20, 20}, &drop),
        c.ran);
    EXPECT_EQ(bool(drop.target), c.which == 1);
    if (c.which == 1) {
      EXPECT_EQ(drop.target, target_);
      EXPECT_EQ(drop.action, kFormDragAction);
      EXPECT_EQ(drop.row, -1);
      EXPECT_EQ(drop.window, window_);
    }
    tbx::ResetInput();
  }
  // A drag whose actions the target does not allow is not taken.
  PostPress({TbxPoint{20, 20}, TbxPoint{20, 100}});
  FormDropInfo drop;
  EXPECT_TRUE(DragFormObject(source_, window_, SourceRect(), 1, TbxPoint{20, 20}, &drop));
  EXPECT_FALSE(drop.target);
  tbx::ResetInput();
  // Service 180 drags the object from where the mouse is: the drop's action,
  // -1 when nothing took it, 0 when it did not start.
  struct Service {
    TbxPoint release;
    int32_t answer;
  };
  for (const Service& c : {Service{{20, 100}, int32_t(kFormDragAction)}, Service{{20, 170}, -1},
                           Service{{21, 21}, 0}}) {
    PostPress({TbxPoint{20, 20}, c.release});
    PluginParamBlock block{};
    block.paramA = int32_t(FormObjectOfRecord(source_)->id());
    // As a method of the click pressed there calls it.
    entry_->pressing = 1;
    entry_->press_point = TbxPoint{20, 20};
    CallHostService(180, &block);
    entry_->pressing = 0;
    const int32_t answer = block.paramA;
    EXPECT_EQ(answer, c.answer);
    tbx::ResetInput();
  }
}

TEST_F(FormDrag, OnlyObjectsWhosePropertiesProvideAFlavourAreDraggable) {
  ShowThree();
  PostPress({TbxPoint{20, 20}, TbxPoint{20, 40}});
  EXPECT_TRUE(IsDraggableObject(source_, window_, TbxPoint{20, 20}, false));
  tbx::ResetInput();
  PostPress({TbxPoint{20, 100}, TbxPoint{20, 120}});
  EXPECT_FALSE(IsDraggableObject(target_, window_, TbxPoint{20, 100}, false));
  tbx::ResetInput();
  // Damaged properties (a count past the block) make nothing draggable.
  const TbxHandle block{uint32_t(ObjGet32(source_, kVarDragDrop))};
  static_cast<uint8_t*>(TbxHandleDeref(block))[24] = 40;
  VDragDropProperties read;
  EXPECT_FALSE(ReadObjectDragProperties(source_, &read));
  PostPress({TbxPoint{20, 20}, TbxPoint{20, 40}});
  EXPECT_FALSE(IsDraggableObject(source_, window_, TbxPoint{20, 20}, false));
}

// Through the entry's mouse-down: a press dragged away is consumed (the
// area's click event does not run), a press released where it was is a
// click.
TEST_F(FormDrag, AClickThatDragsRaisesNoClickEvent) {
  ShowThree();
  auto press = [&](std::initializer_list<TbxPoint> points) {
    const TbxRect content = TbxWindowContentRect(window_);
    PostPress(points);
    ProcessEventRecord down;
    down.kind = kEventMouseDown;
    down.where = TbxPoint{int16_t(content.top + points.begin()->v),
                          int16_t(content.left + points.begin()->h)};
    down.when = TbxTickCount();
    entry_->HandleEvent(&down);
    tbx::ResetInput();
    clock_.AdvanceTicks(100);  // no double click
  };
  press({TbxPoint{20, 20}, TbxPoint{20, 40}, TbxPoint{20, 100}});
  EXPECT_EQ(Number("vClicks"), 0);
  press({TbxPoint{20, 20}, TbxPoint{21, 20}});
  EXPECT_EQ(Number("vClicks"), 1);
}

TEST_F(FormDrag, ServicesFindAnObjectByItsPropertiesAndGoToAnObjectByName) {
  FormBuilder form(1);
  const TbxHandle a = form.AddVariable(1, kVarKindEnterable, {10, 10, 30, 60}, "first", "vA");
  const TbxHandle b = form.AddVariable(1, kVarKindEnterable, {40, 10, 60, 60}, "second", "vB");
  const TbxHandle plugin = form.AddVariable(1, 10, {70, 10, 90, 60}, "area", "vP");
  PutProperties(a, true, false, 0);
  PutProperties(b, false, true, kFormDragAction);
  PutProperties(plugin, false, true, kFormDragAction);
  formdrawtest::SetString("vA", "");
  formdrawtest::SetString("vB", "");
  entry_ = std::make_unique<saisierec>(nullptr);
  ASSERT_TRUE(entry_->AdoptFormRecord(form.Take()));
  ProcessEventRecord load;
  load.kind = kFormEventLoad;
  entry_->HandleEvent(&load);
  ASSERT_EQ(entry_->GetCurrentObject(), FormObjectOfRecord(a));
  saisierec::EventScope current(entry_.get());

  VDragDropProperties wanted;
  wanted.AddActions(kFormDragAction);
  wanted.AddFlavor(0, 1, kObjectFlavor);
  const TbxHandle description = TbxHandleNew(wanted.GetBlockSize());
  std::memcpy(TbxHandleDeref(description), wanted.GetBlock(), size_t(wanted.GetBlockSize()));
  PluginParamBlock find{};
  find.pointer = description.id;
  CallHostService(536, &find);
  // The block is packed: its fields are read by value.
  int16_t result = find.result;
  uint32_t found = find.pointer;
  EXPECT_EQ(result, 0);  // the plug-in area of the same properties is passed over
  EXPECT_EQ(found, FormObjectOfRecord(b)->id());
  std::memset(static_cast<uint8_t*>(TbxHandleDeref(description)) + 18, 0, 4);  // no actions
  find.pointer = description.id;
  CallHostService(536, &find);
  result = find.result;
  found = find.pointer;
  EXPECT_EQ(result, -1);
  EXPECT_EQ(found, 0u);
  TbxHandleDispose(description);

  // 306 by the object's name, then by its variable's name; while an event
  // is handled the go-to waits for its end.
  PluginParamBlock go{};
  go.text[0] = 6;
  std::memcpy(go.text + 1, "second", 6);
  CallHostService(306, &go);
  EXPECT_EQ(entry_->GetCurrentObject(), FormObjectOfRecord(a));
  EXPECT_EQ(entry_->goto_posted, 1);
}

TEST_F(FormDrag, AGoToPostedByAMethodRunsOnceTheEventIsOver) {
  FormBuilder form(1);
  const TbxHandle a = form.AddVariable(1, kVarKindEnterable, {10, 10, 30, 60}, "first", "vA");
  const TbxHandle b = form.AddVariable(1, kVarKindEnterable, {40, 10, 60, 60}, "second", "vB");
  formdrawtest::SetString("vA", "");
  formdrawtest::SetString("vB", "");
  entry_ = std::make_unique<saisierec>(nullptr);
  ASSERT_TRUE(entry_->AdoptFormRecord(form.Take()));
  ProcessEventRecord load;
  load.kind = kFormEventLoad;
  entry_->HandleEvent(&load);
  ASSERT_EQ(entry_->GetCurrentObject(), FormObjectOfRecord(a));
  {
    saisierec::EventScope current(entry_.get());
    PluginParamBlock go{};
    go.text[0] = 2;
    std::memcpy(go.text + 1, "vB", 2);
    go.paramA = 1;  // by the variable's name
    CallHostService(306, &go);
  }
  EXPECT_EQ(entry_->GetCurrentObject(), FormObjectOfRecord(a));
  ProcessEventRecord idle;
  idle.kind = kFormEventIdle;
  entry_->HandleEvent(&idle);
  EXPECT_EQ(entry_->GetCurrentObject(), FormObjectOfRecord(b));
  // Outside any event it goes at once.
  unsigned char name[32] = {5, 'f', 'i', 'r', 's', 't'};
  entry_->PostGoToObject(name, false);
  EXPECT_EQ(entry_->GetCurrentObject(), FormObjectOfRecord(a));
}

}  // namespace
