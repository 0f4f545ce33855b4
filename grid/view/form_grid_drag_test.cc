// Dragging rows of a list box on a form: a press that leaves its pixels
// drags the pressed row as a form object; released back over the list box
// it moves to the row boundary nearest the pointer, released on an object
// that accepts form objects it moves nothing there.  The list box's
// drag-and-drop properties are the same after the drag as before.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "drawing/looks/appearance_manager.h"
#include "forms/context/form_test_support.h"
#include "forms/context/form_window.h"
#include "forms/entry/form_drag.h"
#include "forms/entry/saisierec.h"
#include "forms/records/form_records.h"
#include "forms/start/forms_start.h"
#include "grid/start/grid_start.h"
#include "grid/view/form_grid.h"
#include "gui/clipboard/drag_drop.h"
#include "kernel/containers/memory_mgr.h"
#include "language/values/value_arrays.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "tests/form_builder.h"

namespace {

constexpr char16_t kObjectFlavor[] = u"__OBJECTQz__";

std::vector<uint8_t> BlockOf(TbxHandle record, int32_t at) {
  const TbxHandle h{uint32_t(ObjGet32(record, at))};
  if (!h) return {};
  const auto* d = static_cast<const uint8_t*>(TbxHandleDeref(h));
  return std::vector<uint8_t>(d, d + TbxHandleGetSize(h));
}

void PutProperties(TbxHandle record, int32_t at, bool provides, bool accepts) {
  VDragDropProperties p;
  p.AddActions(kFormDragAction);
  p.AddFlavor(provides ? 1 : 0, accepts ? 1 : 0, kObjectFlavor);
  const TbxHandle h = TbxHandleNew(p.GetBlockSize());
  std::memcpy(TbxHandleDeref(h), p.GetBlock(), size_t(p.GetBlockSize()));
  ObjPutHandle(record, at, h);
}

class ListBoxRowDrag : public formtest::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    ASSERT_TRUE(CreateGlobalMemoryMgr());
    tbx::SetClock(&clock_);
    clock_.AdvanceTicks(1000);
    VI_CreateManager();
    InstallFormsServices();
    InstallGridServices();
  }
  void TearDown() override {
    entry_.reset();
    if (window_) TbxWindowDispose(window_);
    tbx::ResetInput();
    RemoveGridServices();
    RemoveFormsServices();
    DeleteVIManager();
    tbx::SetClock(nullptr);
    DeleteGlobalMemoryMgr();
    FormsTest::TearDown();
  }
  // A list box of one column over "aN" (10, 20 .. 50) at the window's
  // top left, and beside it an area that takes form objects.
  void Show(bool listBoxProperties, bool rowDrag) {
    FormBuilder form(1);
    box_ = form.Add(1, kFormObjListBox, {0, 0, 150, 120}, "box");
    const unsigned char sel[] = "\x03sel";
    ObjPutBytes(box_, kGridVariableName, sel, 4);
    area_ = form.AddVariable(1, kVarKindNonEnterable, {10, 150, 40, 220}, "t", "vT");
    PutProperties(area_, kVarDragDrop, false, true);
    if (listBoxProperties) PutProperties(box_, kGridDragDrop, true, false);
    MakeArray("sel", kValBooleanArray, 5);
    MakeArray("aN", kValLongArray, 5);
    window_ =
        TbxWindowNew(TbxRect{60, 60, 260, 300}, nullptr, true, 0, kTbxWindowInFront, false, 0);
    TbxPortSet(TbxWindowGetPort(window_));
    entry_ = std::make_unique<saisierec>(nullptr);
    ASSERT_TRUE(entry_->AdoptFormRecord(form.Take()));
    entry_->SetWindow(new VFormWindow(nullptr, window_));
    entry_->SetActiveWhenHidden(1);
    ProcessEventRecord load;
    load.kind = kFormEventLoad;
    entry_->HandleEvent(&load);
    grid_ = dynamic_cast<VFormGrid*>(FormObjectOfRecord(box_));
    ASSERT_NE(grid_, nullptr);
    VFormGridView* view = grid_->GetGridView();
    view->InsertColumns(1, 1, true);
    view->SetColumnVariable(1, "aN", 1);
    view->GetColumn(1)->GetVarData()->ResolveReference();
    view->rowDragAllowed = rowDrag ? 1 : 0;
    view->SyncRowCount();
    before_ = BlockOf(box_, kGridDragDrop);
  }
  static void MakeArray(const std::string& name, uint8_t type, int32_t count) {
    ValueCell cell;
    ASSERT_TRUE(ValueMakeArray(&cell, type, count, true, 0, true));
    ASSERT_TRUE(SetVariableValue(
        nullptr, kVarProcess,
        reinterpret_cast<const unsigned char*>((std::string(1, char(name.size())) + name).c_str()),
        &cell, nullptr, nullptr));
    if (type != kValLongArray) return;
    VGridVarData data(name, 1);
    data.ResolveReference();
    for (int32_t i = 1; i <= count; ++i) data.SetLongElement(i, i * 10);
  }
  std::string Rows() {
    VGridVarData data("aN", 1);
    data.ResolveReference();
    data.Refresh();
    std::string out;
    for (int32_t i = 1; i <= data.GetCount(); ++i)
      out += (i > 1 ? "," : "") + std::to_string(data.GetLongElement(i));
    return out;
  }
  // The middle of row r's upper (or lower) half, in window coordinates.
  TbxPoint RowPoint(int32_t r, bool lower) const {
    VFormGridView* view = grid_->GetGridView();
    const int32_t header = view->AreColumnHeadersShown() ? view->GetHeaderHeight(false) : 0;
    const int32_t h = view->GetRowHeight(0, false);
    return TbxPoint{int16_t(header + (r - 1) * h + (lower ? 3 * h / 4 : h / 4)), 40};
  }
  // A press at the first point, moved through the others and released at
  // the last, then the list box's click at the press.
  void PressAndDrag(std::initializer_list<TbxPoint> points) {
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
    FormClick click;
    click.where = *points.begin();
    click.when = TbxTickCount();
    click.clicks = 1;
    grid_->Click(click);
  }

  tbx::FakeClock clock_;
  TbxWindow window_ = 0;
  std::unique_ptr<saisierec> entry_;
  TbxHandle box_, area_;
  VFormGrid* grid_ = nullptr;
  std::vector<uint8_t> before_;
};

TEST_F(ListBoxRowDrag, ARowDroppedOnItsOwnListBoxMovesToTheNearestBoundary) {
  struct Case {
    const char* what;
    bool properties;  // the list box provides form objects itself
    int32_t row;      // released over this row's ...
    bool lower;       // ... lower half
    const char* rows;
  };
  const Case cases[] = {
      {"row 2 into the lower half of row 4 lands at 4", false, 4, true, "10,30,40,20,50"},
      {"the same from a list box that provides objects", true, 4, true, "10,30,40,20,50"},
      {"row 2 onto its own upper half moves nothing", false, 2, false, "10,20,30,40,50"},
      {"row 2 into the upper half of row 1 lands at 1", false, 1, false, "20,10,30,40,50"},
      {"row 2 below the last row's middle lands last", false, 5, true, "10,30,40,50,20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Show(c.properties, true);
    PressAndDrag({RowPoint(2, false), RowPoint(3, false), RowPoint(c.row, c.lower)});
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(BlockOf(box_, kGridDragDrop), before_);
    EXPECT_EQ(grid_->GetDropColumn(), -1);
    entry_.reset();
    TbxWindowDispose(window_);
    window_ = 0;
    tbx::ResetInput();
  }
}

TEST_F(ListBoxRowDrag, ARowDroppedOnAnotherObjectOrWithoutRowMovesMovesNothing) {
  // The area beside the list box takes form objects, and the list box
  // provides them: the drag runs, and its rows stay.
  Show(true, true);
  PressAndDrag({RowPoint(2, false), RowPoint(3, false), TbxPoint{20, 180}});
  EXPECT_EQ(Rows(), "10,20,30,40,50");
  EXPECT_EQ(BlockOf(box_, kGridDragDrop), before_);
  entry_.reset();
  TbxWindowDispose(window_);
  window_ = 0;
  tbx::ResetInput();
  // Rows that may not move, from a list box that accepts nothing: a plain
  // click; the record still has no properties.
  Show(false, false);
  PressAndDrag({RowPoint(2, false), RowPoint(3, false), RowPoint(4, true)});
  EXPECT_EQ(Rows(), "10,20,30,40,50");
  EXPECT_TRUE(BlockOf(box_, kGridDragDrop).empty());
}

}  // namespace
