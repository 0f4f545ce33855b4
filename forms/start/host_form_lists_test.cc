// A dialog's table-and-field list on its form: the test's own dialog
// "HostLists" (a hierarchical list bound to the variable "lFields", OK and
// Cancel) runs modelessly through the real host entry, dialog contexts and
// forms over a structure of two tables; the list is built, opened and
// selected through the host's list services, shown by the form's list
// object, and a click on one of its rows is what the services then read.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/host/plugin_callback.h"
#include "commands/lists/hlist.h"
#include "engine/datafile/table_list.h"
#include "engine/records/field_descriptors.h"
#include "drawing/pictures/icon_drawing.h"
#include "engine/records/table_list_load.h"
#include "forms/start/forms_start.h"
#include "forms/entry/form_drag.h"
#include "gui/clipboard/drag_drop.h"
#include "gui/dialogs/vdialqz.h"
#include "gui/engine/vengine.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/values/vstring_kinds.h"
#include "language/dialogs/dialog_events.h"
#include "language/dialogs/dialog_window_test_support.h"
#include "maintenance/open/database_files.h"
#include "platform/tbx_files.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/event_queues.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "shell/icons/icons.h"
#include "tests/fixtures/structure_builder.h"
#include "tests/golden.h"

namespace {

VText Text(const std::string& s) {
  VText t;
  t.FromCString(s.c_str(), kEncodingMacRoman);
  return t;
}

// The dialog on "HostLists": what the list services answer when the form
// tells of a new selection in the list.
class ListDialog : public VDialQz {
 public:
  ListDialog(std::vector<std::string>* log, bool* deleted)
      : VDialQz(nullptr, Text("HostLists"), true), log_(log), deleted_(deleted) {}
  ~ListDialog() override { *deleted_ = true; }
  void OnHostEvent31(const VString&, int16_t) override {
    const PluginParamBlock row = Ask(528);
    const PluginParamBlock item = Ask(238);
    log_->push_back("row " + std::to_string(row.paramB) + " table " + std::to_string(item.number) +
                    " field " + std::to_string(item.subNumber));
  }
  // A list service on "lFields", the block prepared by the caller.
  PluginParamBlock Ask(int16_t service, PluginParamBlock block = {}) const {
    block.paramA = GetDialogRef();
    std::strcpy(reinterpret_cast<char*>(block.name), "lFields");
    PluginCallback(service, &block);
    return block;
  }

 private:
  std::vector<std::string>* log_;
  bool* deleted_;
};

class HostFormLists : public dialog_test::DialogWindowTest {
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
    OpenStructure();
    // The lists' expand marks are icons, drawn as in the program.
    InstallIconDrawing();
    GetAppIconList();
  }
  void TearDown() override {
    DisposeAppIconList();
    RemoveIconDrawing();
    EngineClearTables();
    if (structureRef_ > 0) PseudoCloseResFile(structureRef_, false);
    gDatabaseFiles = DatabaseFiles{};
    PseudoResManagerExit();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    if (fixtureRef_ > 0) TbxResourceFileClose(fixtureRef_);
    delete gEngine;
    gEngine = savedEngine_;
    if (madeMgr_) DeleteGlobalMemoryMgr();
    RemoveFormsServices();
    DialogWindowTest::TearDown();
  }

  // Customers: City, Name {Last, First}, Notes; Orders: Total.
  void OpenStructure() {
    std::string folder = (std::filesystem::temp_directory_path() / "qz_lists_XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    dir_ = folder;
    TbxFileSpec base;
    base.volume = kTbxVolume;
    int32_t folderId = 0;
    ASSERT_EQ(TbxFolderIdOfPath(dir_, &folderId), kNoErr);
    base.folder = folderId;
    base.name[0] = 8;
    std::memcpy(base.name + 1, "Base.QzB", 8);
    PseudoResManagerInit();
    auto field = [](const char* name, uint8_t type) {
      fixtures::FieldDef f;
      f.name = name;
      f.type = type;
      return f;
    };
    fixtures::FieldDef name = field("Name", kFieldSubtable);
    name.subfields = {field("Last", kFieldAlpha), field("First", kFieldAlpha)};
    structureRef_ = fixtures::BuildStructure(
        base, {{"Customers", {field("City", kFieldAlpha), name, field("Notes", kFieldText)}},
               {"Orders", {field("Total", kFieldReal)}}});
    ASSERT_GT(structureRef_, 0);
    gDatabaseFiles.structureRef = structureRef_;
    ASSERT_EQ(EngineLoadTables(structureRef_), 0);
  }

  // Hands the dialog the events queued for the running process.
  static void Pump(int events) {
    for (int i = 0; i < events; ++i) {
      ProcessEventRecord event;
      if (!ProcessGetEvent(kEventMaskAll, &event, 0)) continue;
      DispatchEventToDialog(&event);
    }
  }
  // A point inside row of the list (window coordinates).
  static TbxPoint RowPoint(const HListRec* list, int32_t row) {
    const int16_t height = list->rowHeight > 0 ? list->rowHeight : int16_t(1);
    const int32_t top = list->contentRect.top + (row - list->firstRow - 1) * height;
    return TbxPoint{int16_t(top + height / 2), int16_t(list->contentRect.left + 40)};
  }

  std::vector<std::string> log_;
  VEngine* savedEngine_ = nullptr;
  bool madeMgr_ = false;
  int16_t fixtureRef_ = 0;
  int16_t structureRef_ = 0;
  std::string dir_;
};

// Built with its subtables and icons and opened at the Name field by the
// services, the list shows on the form; a click on the Notes row is the
// selection 528 and 238 then read, and OK ends the dialog.
TEST_F(HostFormLists, TheFormShowsTheListTheServicesBuildAndSelect) {
  bool deleted = false;
  TbxRaster shown;
  int32_t rows = 0;
  RunInProcess([&] {
    auto* dialog = new ListDialog(&log_, &deleted);
    ASSERT_TRUE(dialog->OpenInHost(0, false));
    PluginParamBlock build{};
    build.subNumber = 1;  // subtables followed
    build.flagB = 1;      // with icons
    build.paramC = 1;     // in the structure's order
    ASSERT_EQ(dialog->Ask(235, build).result, 0);
    PluginParamBlock key{};
    key.number = 1;
    key.subNumber = 2;
    ASSERT_EQ(dialog->Ask(263, key).result, 0);
    rows = dialog->Ask(517).paramB;
    Pump(10);  // the window drawn, the list laid out in its object

    const TbxNativeWindow window = dialog->GetWindow();
    HListRec* list = HListFromId(uint32_t(dialog->GetVariableNumber("lFields")));
    ASSERT_NE(list, nullptr);
    const TbxPoint notes = RowPoint(list, 4);
    PostClickIn(window, notes.h, notes.v);
    Pump(10);
    shown = *TbxPortRaster(TbxWindowPort(window));
    PostClickIn(window, 200, 198);  // OK
    Pump(20);
  });
  EXPECT_TRUE(deleted);
  // Customers open at Name: Customers, City, Name, Notes, Orders.
  EXPECT_EQ(rows, 5);
  EXPECT_EQ(log_, (std::vector<std::string>{"row 4 table 1 field 3"}));
  EXPECT_TRUE(MatchesGolden(shown, "forms/host_lists_dialog"));
}

// An area object of the form carries the reference service 221 gives it:
// 524 sets its drag-and-drop properties (the record keeps its own copy),
// 525 reads them back, and without a description they go.
TEST_F(HostFormLists, AnAreaObjectKeepsTheDragPropertiesOfItsReference) {
  constexpr int32_t kReference = 31;
  VDragDropProperties made;
  made.AddActions(kFormDragAction);
  ASSERT_TRUE(made.AddFlavor(0, 1, u"__OBJECTQz__"));
  const std::vector<uint8_t> block(made.GetBlock(), made.GetBlock() + made.GetBlockSize());
  std::vector<uint8_t> readBack;
  int16_t unknown = 0, removed = -5;
  uint32_t afterRemoval = 1;
  bool deleted = false;
  RunInProcess([&] {
    auto* dialog = new ListDialog(&log_, &deleted);
    ASSERT_TRUE(dialog->OpenInHost(0, false));
    Pump(10);
    PluginParamBlock bind{};
    std::strcpy(reinterpret_cast<char*>(bind.name), "aArea");
    bind.paramA = dialog->GetDialogRef();
    bind.paramB = 6642;
    bind.pointer = kReference;
    PluginCallback(221, &bind);

    const TbxHandle description = TbxHandleNew(int32_t(block.size()));
    std::memcpy(TbxHandleDeref(description), block.data(), block.size());
    PluginParamBlock set{};
    set.paramA = kReference;
    set.pointer = description.id;
    PluginCallback(524, &set);
    TbxHandleDispose(description);  // the area keeps a copy of its own
    PluginParamBlock get{};
    get.paramA = kReference;
    PluginCallback(525, &get);
    if (const TbxHandle copy{get.pointer}; copy) {
      const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(copy));
      readBack.assign(p, p + TbxHandleGetSize(copy));
      TbxHandleDispose(copy);
    }
    PluginParamBlock other{};
    other.paramA = kReference + 1;
    PluginCallback(525, &other);
    unknown = other.result;
    set.pointer = 0;
    PluginCallback(524, &set);
    removed = set.result;
    get = PluginParamBlock{};
    get.paramA = kReference;
    PluginCallback(525, &get);
    afterRemoval = get.pointer;
    PostClickIn(dialog->GetWindow(), 110, 198);  // Cancel
    Pump(20);
  });
  EXPECT_TRUE(deleted);
  EXPECT_EQ(readBack, block);
  EXPECT_EQ(unknown, -1) << "nothing carries another reference";
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(afterRemoval, 0u);
}

}  // namespace
