// The events of a dialog's form reaching the framework dialog's hooks: a
// test form of its own ("HostEvents": a name, a list, OK and Cancel) is run
// by VDialQz through the real host entry, dialog contexts and forms, driven
// by posted clicks and keys, and the hooks the router calls are written
// down in order.  Nothing here calls the router itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "commands/builtin/dispatcher.h"
#include "commands/host/plugin_callback.h"
#include "forms/start/forms_start.h"
#include "gui/dialogs/vdialqz.h"
#include "gui/engine/vengine.h"
#include "gui/frames/key_switch.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/values/vstring_kinds.h"
#include "language/dialogs/dialog_events.h"
#include "language/dialogs/dialog_window_test_support.h"
#include "language/runtime/command_call.h"
#include "language/values/value_cell.h"
#include "platform/tbx_files.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/event_queues.h"
#include "tests/golden.h"

namespace {

VText Text(const std::string& s) {
  VText t;
  t.FromCString(s.c_str(), kEncodingMacRoman);
  return t;
}
std::string Str(const VString& s) {
  char buffer[300] = {};
  s.ToCString(buffer, sizeof buffer, kEncodingMacRoman);
  return buffer;
}

// A dialog on "HostEvents" that writes down the event hooks it gets.
class EventDialog : public VDialQz {
 public:
  explicit EventDialog(std::vector<std::string>* log)
      : VDialQz(nullptr, Text("HostEvents"), true), log_(log) {}
  ~EventDialog() override {
    if (deleted != nullptr) *deleted = true;
  }
  bool OnOpened() override {
    if (onOpened) onOpened(this);
    return true;
  }
  void OnObjectEvent(const VString& name, int16_t) override {
    Note("Event " + Str(name));
    if (onEvent) onEvent(this, Str(name));
  }
  bool CanAccept(const VString&, int16_t) override {
    Note("CanAccept");
    return true;
  }
  bool CanCancel(const VString&, int16_t) override {
    Note("CanCancel");
    return true;
  }
  void OnObjectClick(const VString& name, int16_t, int16_t h, int16_t v, bool, bool,
                     bool) override {
    Note("Click " + Str(name) + " " + std::to_string(h) + "," + std::to_string(v));
  }
  void OnHostEvent13(const VString& name, int16_t, int16_t, int16_t) override {
    Note("DoubleClick " + Str(name));
  }
  void OnHostEvent14(const VString& name, int16_t) override { Note("Leaving " + Str(name)); }
  void OnHostEvent15(const VString& name, int16_t) override { Note("Entering " + Str(name)); }
  void OnHostEvent17(const VString& name, int16_t, const VKeySwitch& key) override {
    Note("BeforeKey " + Str(name) + " " + std::string(1, char(key.GetChar())));
  }
  void OnHostEvent28(const VString& name, int16_t, const VKeySwitch& key) override {
    Note("AfterKey " + Str(name) + " " + std::string(1, char(key.GetChar())));
  }
  void OnHostEvent20(const VString& name, int16_t page) override {
    Note("Changed " + Str(name));
    VDialQz::OnHostEvent20(name, page);  // the object's event, as by default
  }
  void OnHostEvent31(const VString& name, int16_t) override { Note("Selection " + Str(name)); }
  void OnHostEvent10() override {
    Note("OutsideCall");
    if (onOutsideCall) onOutsideCall(this);
  }

  std::function<void(EventDialog*)> onOpened;
  std::function<void(EventDialog*, const std::string&)> onEvent;
  std::function<void(EventDialog*)> onOutsideCall;
  bool* deleted = nullptr;

 private:
  void Note(const std::string& s) { log_->push_back(s); }
  std::vector<std::string>* log_;
};

class HostFormEvents : public dialog_test::DialogWindowTest {
 protected:
  void SetUp() override {
    DialogWindowTest::SetUp();
    InstallFormsServices();
    madeMgr_ = gMemoryMgr == nullptr && CreateGlobalMemoryMgr();
    savedEngine_ = gEngine;
    gEngine = new VEngine(&PluginCallback);
    TbxFileSpec fixture;
    ASSERT_EQ(TbxPathToFileSpec(QZ_HOST_DIALOG_FILE, &fixture), kNoErr);
    fixtureRef_ = TbxResourceFileOpenSpec(fixture, kTbxReadPerm);
    ASSERT_GT(fixtureRef_, 0);
  }
  void TearDown() override {
    if (fixtureRef_ > 0) TbxResourceFileClose(fixtureRef_);
    delete gEngine;
    gEngine = savedEngine_;
    if (madeMgr_) DeleteGlobalMemoryMgr();
    RemoveFormsServices();
    DialogWindowTest::TearDown();
  }

  // A key typed into the running process's front window.
  static void PostKey(char c) {
    ProcessEventRecord e;
    e.kind = kEventKeyDown;
    e.message = uint8_t(c);
    ProcessPostEventRecord(e, GetCurrentProcessNum());
  }
  // A host service on the dialog by name (what VDialQz has no call for).
  static PluginParamBlock AskByName(int16_t service, const VDialQz* dialog, const char* name) {
    PluginParamBlock block{};
    block.paramA = dialog->GetDialogRef();
    std::strncpy(reinterpret_cast<char*>(block.name), name, sizeof block.name - 1);
    PluginCallback(service, &block);
    return block;
  }

  std::vector<std::string> log_;
  VEngine* savedEngine_ = nullptr;
  bool madeMgr_ = false;
  int16_t fixtureRef_ = 0;
};

// Inside the objects of "HostEvents" (window coordinates).
constexpr int16_t kNameH = 100, kNameV = 20;
constexpr int16_t kItemsH = 100, kSecondRowV = 62;
constexpr int16_t kOkH = 200, kOkV = 142;
constexpr int16_t kCancelH = 110, kCancelV = 142;

// The list's rows.
void FillItems(VDialQz* d) {
  d->NewTextArray("aItems");
  for (const char* item : {"alpha", "beta", "gamma"}) d->AppendArrayText("aItems", 10, Text(item));
}

// A modal run: typing into the name, a click and a double click on a row of
// the list, and the accepting click that leaves the changed name each reach
// their hook, in the order the form raised them, before the step's
// answer; the window as shown; reals and dates set through the dialog read
// back through the host.
TEST_F(HostFormEvents, ModalRunHearsTheFormsObjectEvents) {
  TbxRaster shown;
  double real = 0;
  DateRec date{};
  bool accepted = false;
  RunInProcess([&] {
    EventDialog dialog(&log_);
    dialog.onOpened = [&](EventDialog* d) {
      FillItems(d);
      d->SetVariableReal("vReal", 2.75);
      d->SetVariableDate("vDate", DateRec{29, 2, 2028});
      real = AskByName(209, d, "vReal").real;
      const PluginParamBlock dated = AskByName(231, d, "vDate");
      std::memcpy(&date, dated.date, sizeof date);
      const TbxNativeWindow window = d->GetWindow();
      PostKey('a');
      PostClickIn(window, kItemsH, kSecondRowV);
      PostClickIn(window, kItemsH, kSecondRowV);
      PostClickIn(window, kOkH, kOkV);
    };
    dialog.onEvent = [&](EventDialog* d, const std::string& name) {
      if (name == "bOK") shown = *TbxPortRaster(TbxWindowPort(d->GetWindow()));
    };
    accepted = dialog.Open(0, 0);
  });
  EXPECT_TRUE(accepted);
  // The list takes no focus: the name changed is left when OK accepts.
  const std::vector<std::string> kHooks = {
      "BeforeKey vName a",  "AfterKey vName a", "Click aItems 24,22",
      "DoubleClick aItems", "Changed vName",    "Event vName",
      "Click bOK 40,10",    "Event bOK",        "CanAccept"};
  EXPECT_EQ(log_, kHooks);
  EXPECT_EQ(real, 2.75);
  EXPECT_TRUE(date == (DateRec{29, 2, 2028}));
  EXPECT_TRUE(MatchesGolden(shown, "forms/host_events_dialog"));
}

// A modeless run hears the same events through its event filter, and a
// cancelling click ends and deletes the dialog.
TEST_F(HostFormEvents, ModelessRunHearsThemThroughTheFilter) {
  bool deleted = false;
  RunInProcess([&] {
    auto* dialog = new EventDialog(&log_);
    dialog->deleted = &deleted;
    ASSERT_TRUE(dialog->OpenInHost(0, false));
    FillItems(dialog);
    PostKey('b');
    PostClickIn(dialog->GetWindow(), kCancelH, kCancelV);
    for (int i = 0; i < 20 && !deleted; ++i) {
      ProcessEventRecord event;
      ProcessGetEvent(kEventMaskAll, &event, 0);
      DispatchEventToDialog(&event);
    }
  });
  EXPECT_TRUE(deleted);
  // A cancel leaves the typed name unvalidated: no data change.
  const std::vector<std::string> kHooks = {"BeforeKey vName b", "AfterKey vName b",
                                           "Click bCancel 34,10", "Event bCancel", "CanCancel"};
  EXPECT_EQ(log_, kHooks);
}

// Command 329 asks the running process for an outside call: the form
// raises it at its next idle and the dialog's hook hears of it once.
TEST_F(HostFormEvents, AnOutsideCallReachesTheDialogAtItsNextIdle) {
  bool accepted = false;
  RunInProcess([&] {
    EventDialog dialog(&log_);
    dialog.onOpened = [](EventDialog*) {
      ValueCell process;
      process.type = kValLong;
      SetCellLong(process, GetCurrentProcessNum());
      void* slots[] = {&process};
      ValueCell result;
      CurrentCommandNumber = 329;
      CommandResultCell = &result;
      ExecuteCommand(slots, 1);
    };
    dialog.onOutsideCall = [](EventDialog* d) { PostClickIn(d->GetWindow(), kOkH, kOkV); };
    accepted = dialog.Open(0, 0);
  });
  EXPECT_TRUE(accepted);
  const std::vector<std::string> kHooks = {"OutsideCall", "Click bOK 40,10", "Event bOK",
                                           "CanAccept"};
  EXPECT_EQ(log_, kHooks);
}

}  // namespace
