// Drop-downs under scripted input: a press dragged onto an item chooses it,
// keys move the hilite and choose or cancel, a press outside cancels, and
// the pop-up is gone afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/looks/appearance_manager.h"
#include "kernel/containers/memory_mgr.h"
#include "gui/controls/drop_down.h"
#include "gui/frames/command.h"
#include "gui/frames/vwindow.h"
#include "kernel/values/varray_value.h"
#include "kernel/values/vstring_kinds.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_script.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

// A frame that hosts the choice command and hears the choice.
class Host : public VView {
 public:
  Host(VView* parent, const VRect& rect) : VView(parent, &rect), command(kChoiceCommand) {
    auto* items = new VArrayString(0);
    for (const char* text : {"One", "Two", "Three", "Four"}) {
      VText value;
      value.FromCString(text, kEncodingUtf8);
      items->AppendString(value, false);
    }
    command.SetParameterArray(items, false);
  }
  VCommand* GetCommand(int32_t number) override {
    return number == kChoiceCommand ? &command : VView::GetCommand(number);
  }
  bool Notify(VFrame* sender, int32_t code, intptr_t data) override {
    if (code == kChoiceCommand) {
      heard.push_back(code);
      return true;
    }
    return VView::Notify(sender, code, data);
  }
  std::string Value() const {
    if (command.GetValue() == nullptr) return "(none)";
    VText text;
    command.GetValue()->GetString(&text, nullptr, -1);
    char buffer[64];
    text.ToCString(buffer, sizeof buffer, kEncodingUtf8);
    return buffer;
  }
  VCommand command;
  std::vector<int32_t> heard;
};

class DropDowns : public testing::Test {
 protected:
  void SetUp() override {
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
    tbx::ResetInput();
    tbx::ResetScript();
    tbx::SetClock(&clock_);
    madeMgr_ = gMemoryMgr == nullptr && CreateGlobalMemoryMgr();
    VI_CreateManager();
    window_ = new VWindow(nullptr, kWindowDocument, true, false, true);
    window_->SetPosition(40, 60, 0);
    window_->SetSize(300, 200, 0);
    window_->SetVisible(true);
    host_ = new Host(window_, VRect(20, 30, 120, 20));
    drop_ = new VDropDown(host_);
  }
  void TearDown() override {
    delete window_;
    DeleteVIManager();
    if (madeMgr_) DeleteGlobalMemoryMgr();
    tbx::ResetScript();
    tbx::ResetInput();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
  }
  // The screen point of the middle of item n of the pop-up under the
  // drop-down (window content (20, 30), 20 high; lines of 17).
  std::string Item(int n) const {
    return std::to_string(40 + 20 + 30) + " " + std::to_string(60 + 30 + 20 + 17 * (n - 1) + 8);
  }
  void Open(const std::string& script) {
    TbxEventsFlush(0xFFFF, 0);
    std::string error;
    ASSERT_TRUE(tbx::ScriptLoad("down 90 100\n" + script, &error)) << error;
    tbx::PollInput();
    VClic click(50, 40, TbxTickCount(), 0);  // on the drop-down, window content
    click.SetClickCount(1);
    window_->DispatchClick(click);
  }
  tbx::FakeClock clock_;
  bool madeMgr_ = false;
  VWindow* window_ = nullptr;
  Host* host_ = nullptr;
  VDropDown* drop_ = nullptr;
};

TEST_F(DropDowns, APressDraggedOntoAnItemChoosesIt) {
  EXPECT_EQ(drop_->GetListHeight(), 4 * 17);
  Open("wait 2\nmove " + Item(3) + "\nwait 2\nmove " + Item(2) + "\nwait 2\nup " + Item(2) + "\n");
  EXPECT_EQ(host_->Value(), "Two");
  EXPECT_EQ(host_->heard, std::vector<int32_t>{kChoiceCommand});
  EXPECT_TRUE(drop_->WasChosen());
  EXPECT_EQ(drop_->GetPopup(), nullptr) << "the pop-up closes";
}

TEST_F(DropDowns, KeysMoveTheHiliteAndChooseOrCancel) {
  Open("up 90 100\nwait 2\nkey down\nkey down\nkey return\n");
  EXPECT_EQ(host_->Value(), "Three");
  Open("up 90 100\nwait 2\nkey up\nkey escape\n");
  EXPECT_EQ(host_->Value(), "Three") << "a cancel leaves the value";
  EXPECT_TRUE(drop_->WasCancelled());
  EXPECT_EQ(host_->heard.size(), 1u);
}

TEST_F(DropDowns, APressOutsideTheListCancelsAndRunOutInputDoesNotHang) {
  Open("up 90 100\nwait 2\nclick 250 250\n");
  EXPECT_TRUE(drop_->WasCancelled());
  EXPECT_EQ(host_->Value(), "(none)");
  Open("up 90 100\n");  // nothing more comes
  EXPECT_TRUE(drop_->WasCancelled());
  EXPECT_TRUE(host_->heard.empty());
}

}  // namespace
