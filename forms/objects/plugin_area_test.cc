// Plug-in areas on a form run by the data entry: a test plug-in stands for
// the area's command, records every area event it receives and answers as
// each test asks.
#include "forms/objects/plugin_area.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "commands/host/plugin_commands.h"
#include "commands/host/plugin_table.h"
#include "gui/clipboard/drag_drop.h"
#include "drawing/looks/appearance_manager.h"
#include "forms/context/form_test_support.h"
#include "forms/context/object_factory.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/form_drawing_test_support.h"
#include "forms/objects/plugin_area_call.h"
#include "kernel/system/host_objects.h"
#include "language/dialogs/dialog_form_engine.h"
#include "tests/form_builder.h"

namespace {

struct Received {
  uint16_t what;
  uint32_t message;
  uint16_t modifiers;
};
std::vector<Received> gReceived;
// How the area answers an event (the record is the area event record).
std::function<void(ProcessEventRecord&)> gAnswer;
// The tag and the table number of the information blocks received.
std::vector<uint16_t> gBlockTags;

void AreaRoutine(int16_t /*selector*/, void* parameter, int32_t* /*dataSlot*/,
                 int32_t* /*answer*/) {
  auto* event = static_cast<ProcessEventRecord*>(static_cast<void**>(parameter)[0]);
  gReceived.push_back({event->kind, event->message, event->modifiers});
  if (event->kind == kAreaBeforeStart || event->kind == kAreaStart) {
    const auto* block = static_cast<const uint8_t*>(
        HostObjectResolveRead(event->message, HostObjectKind::kBuffer, kAreaInfoSize));
    if (block) gBlockTags.push_back(uint16_t(block[0] | block[1] << 8));
  }
  event->message = 0;
  event->modifiers = 0;
  if (gAnswer) gAnswer(*event);
}

std::vector<uint16_t> Codes() {
  std::vector<uint16_t> out;
  for (const Received& r : gReceived) out.push_back(r.what);
  return out;
}

class PluginAreaTest : public formtest::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    VI_CreateManager();
    RegisterFormObjectClass(FormObjectClass::kPlugin, &MakePluginAreaObject);
    gReceived.clear();
    gBlockTags.clear();
    gAnswer = nullptr;
    ClearPluginTable();
    ClearPluginCommandTable();
    PluginEntry plugin;
    plugin.pluginId = 12;
    plugin.loaded = 1;
    plugin.initialised = 1;
    plugin.main = &AreaRoutine;
    PluginTable().push_back(plugin);
    PluginCommandEntry command;
    command.pluginIndex = 1;
    PluginCommandTable().push_back(command);
    Method(201, "vClicks:=vClicks+1");
    SetNumbers({"vClicks", "vArea"});
  }
  void TearDown() override {
    if (entry_) {
      ProcessEventRecord close;
      close.kind = kFormEventClose;
      entry_->HandleEvent(&close);
      entry_.reset();
    }
    gAnswer = nullptr;
    ClearPluginCommandTable();
    ClearPluginTable();
    RegisterFormObjectClass(FormObjectClass::kPlugin, nullptr);
    DeleteVIManager();
    FormsTest::TearDown();
  }
  // A form with one area calling the test plug-in, loaded in a data entry.
  VFormObject_Plugin* Load() {
    FormBuilder form(1);
    area_ = form.AddVariable(1, kVarKindPluginArea, {10, 10, 60, 110}, "area", "vArea");
    FormBuilder::SetMethod(area_, 201, {4});
    formdrawtest::PutPString(area_, kVarFormat, std::string("\xFE\x01\x00", 3));
    entry_ = std::make_unique<saisierec>(nullptr);
    EXPECT_TRUE(entry_->AdoptFormRecord(form.Take()));
    ProcessEventRecord load;
    load.kind = kFormEventLoad;
    entry_->HandleEvent(&load);
    return dynamic_cast<VFormObject_Plugin*>(FormObjectOfRecord(area_));
  }
  void ClickAt(int16_t v, int16_t h) {
    ProcessEventRecord down;
    down.kind = kEventMouseDown;
    down.where = TbxPoint{v, h};
    entry_->HandleEvent(&down);
  }

  TbxHandle area_;
  std::unique_ptr<saisierec> entry_;
};

TEST_F(PluginAreaTest, TheFormStartsItsAreaOnceAndEndsItAtClose) {
  VFormObject_Plugin* area = Load();
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(area->active());
  // The start (16) and the event after it (20); the show event (71).
  EXPECT_EQ(Codes(), (std::vector<uint16_t>{kAreaStart, kAreaStarted, kAreaShowHide}));
  gReceived.clear();
  ProcessEventRecord close;
  close.kind = kFormEventClose;
  entry_->HandleEvent(&close);
  ASSERT_FALSE(gReceived.empty());
  EXPECT_EQ(gReceived.back().what, kAreaEndEvent);
  EXPECT_EQ(gReceived.back().message, 130u);
  EXPECT_FALSE(area->active());
  entry_.reset();
}

TEST_F(PluginAreaTest, AClickRaisesTheClickEventUnlessTheAreaTookTheFocus) {
  struct Case {
    bool takesFocus;
    double clicks;
  };
  for (const Case c : {Case{false, 1}, Case{true, 0}}) {
    SCOPED_TRACE(c.takesFocus ? "takes the focus" : "does not take it");
    SetNumbers({"vClicks"});
    gAnswer = [&c](ProcessEventRecord& e) {
      if (e.kind == kAreaStarted && c.takesFocus) e.message = kAreaAnswerTakesFocus;
    };
    Load();
    ClickAt(20, 20);
    EXPECT_EQ(Number("vClicks"), c.clicks);
    EXPECT_EQ(ObjGet8(area_, kVarFocusable), c.takesFocus ? 1 : 0);
    entry_.reset();
  }
}

TEST_F(PluginAreaTest, AnAreaThatTookTheFocusAsksForItsFormEvent) {
  gAnswer = [](ProcessEventRecord& e) {
    if (e.kind == kAreaStarted) e.message = kAreaAnswerTakesFocus;
    if (e.kind == kEventMouseDown) {
      e.message = kAreaAnswerFormEvent;
      PluginAreaEventCode() = 4;
    }
  };
  Load();
  ClickAt(20, 20);
  EXPECT_EQ(Number("vClicks"), 1);
  EXPECT_EQ(PluginAreaEventCode(), 19) << "the code byte is reset after use";
}

TEST_F(PluginAreaTest, KeysBelow256ArriveWithBit31) {
  VFormObject_Plugin* area = Load();
  struct Case {
    uint32_t key, received;
  };
  for (const Case c : {Case{'a', 0x80000061u}, Case{255, 0x800000FFu}, Case{0x1234, 0x1234}}) {
    gReceived.clear();
    ProcessEventRecord key;
    key.kind = kEventKeyDown;
    key.message = c.key;
    area->HandleKey(key);
    ASSERT_EQ(gReceived.size(), 1u);
    EXPECT_EQ(gReceived[0].message, c.received) << c.key;
  }
}

TEST_F(PluginAreaTest, AnAreaRefusingToBeLeftKeepsTheEntryButGoesInactive) {
  VFormObject_Plugin* area = Load();
  entry_->SetCurrentObject(area);
  area->BeginEntry(true);
  EXPECT_EQ(ObjGet16(area_, 120), 1);
  gAnswer = [](ProcessEventRecord& e) {
    if (e.kind == kAreaDeactivate) e.message = kAreaAnswerRefuseLeave;
  };
  gReceived.clear();
  EXPECT_FALSE(area->CanLeave(0));
  EXPECT_EQ(ObjGet16(area_, 120), 0);
  EXPECT_EQ(Codes(), (std::vector<uint16_t>{kAreaDeactivate}));
  // Inactive: a second question is answered at once, without the area.
  gReceived.clear();
  EXPECT_TRUE(area->CanLeave(1));
  EXPECT_TRUE(gReceived.empty());
  entry_->SetCurrentObject(nullptr);
}

TEST_F(PluginAreaTest, TheEventsBeforeTheStartMaySkipItButNotTheEventAfter) {
  PluginTable()[0].versionAbove1631 = 1;
  struct Case {
    uint16_t answer602;
    std::vector<uint16_t> codes;
  };
  const Case cases[] = {
      {0, {kAreaBeforeStart, kAreaStart, kAreaStarted}},
      {kAreaModifiersNoStart, {kAreaBeforeStart, kAreaStarted}},
      {kAreaModifiersAgain, {kAreaBeforeStart, kAreaBeforeStartAgain, kAreaStart, kAreaStarted}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer602);
    gReceived.clear();
    gBlockTags.clear();
    gAnswer = [&c](ProcessEventRecord& e) {
      if (e.kind == kAreaBeforeStart) e.modifiers = c.answer602;
    };
    Load();
    std::vector<uint16_t> codes = Codes();
    codes.pop_back();  // the show event
    EXPECT_EQ(codes, c.codes);
    // The information block reached the area as a registered id.
    ASSERT_FALSE(gBlockTags.empty());
    EXPECT_EQ(gBlockTags[0], 1542);
    entry_.reset();
  }
}

// An area's format text may name its command by its plug-in's id and the
// command's index in that plug-in: only a registered id with such a command
// reaches code; any other reference takes the no-routine path.
TEST_F(PluginAreaTest, AReferenceByPluginIdFindsThatPluginsCommandOnly) {
  // A second plug-in, id 14500, with two commands after the first one's.
  PluginEntry chart;
  chart.pluginId = 14500;
  chart.loaded = chart.initialised = 1;
  chart.main = &AreaRoutine;
  PluginTable().push_back(chart);
  for (int16_t routine : {1, 2}) {
    PluginCommandEntry command;
    command.pluginIndex = 2;
    command.routine = routine;
    PluginCommandTable().push_back(command);
  }
  auto reference = [](int16_t id, int16_t index) {
    return std::string{char(kPluginReferenceMark), char(id & 0xFF), char(id >> 8 & 0xFF),
                       char(index & 0xFF), char(index >> 8 & 0xFF)};
  };
  struct Case {
    std::string format;
    int16_t command;
  };
  const Case cases[] = {
      {reference(14500, 0), 2},
      {reference(14500, 1), 3},
      {reference(14500, 2), 0},   // past its commands
      {reference(14500, -1), 0},  // before them
      {reference(12, 0), 1},
      {reference(12, 1), 0},  // the next plug-in's command
      {reference(14501, 0), 0},
      {reference(14500, 0).substr(0, 4), 0},  // cut short
      {"\x03" + reference(14500, 0).substr(1), 0},
  };
  const TbxHandle record = NewObjectRecord(kFormObjVariable, 260);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.format));
    formdrawtest::PutPString(record, kVarFormat, c.format);
    EXPECT_EQ(PluginAreaCommand(record), c.command);
    gReceived.clear();
    PluginAreaEvent() = ProcessEventRecord{};
    PluginAreaEvent().kind = 6;
    EXPECT_EQ(CallPluginArea(record, kAreaCallEvent), c.command != 0);
    EXPECT_EQ(gReceived.size(), c.command != 0 ? 1u : 0u);
    const uint32_t message = PluginAreaEvent().message;  // a packed record
    if (c.command == 0) {
      EXPECT_EQ(message, kAreaNoRoutineMessage);
    }
  }
  TbxHandleDispose(record);
}

TEST(PluginAreaInfo, TheDropFlagsComeFromTheDragAndDropProperties) {
  struct Case {
    uint8_t accept;
    uint32_t actions;
    bool damaged;
    uint8_t byte34, byte35;
  };
  const Case cases[] = {
      {1, 1024, false, 1, 1},
      {0, 1024, false, 0, 1},  // a flavour it only provides
      {1, 1, false, 1, 0},
      {1, 1024, true, 0, 0},  // a count past the block's end
  };
  for (const Case& c : cases) {
    VDragDropProperties p;
    p.AddActions(c.actions);
    p.AddFlavor(c.accept ? 0 : 1, c.accept, u"text");
    const TbxHandle block = TbxHandleNew(p.GetBlockSize());
    std::memcpy(TbxHandleDeref(block), p.GetBlock(), size_t(p.GetBlockSize()));
    if (c.damaged) static_cast<uint8_t*>(TbxHandleDeref(block))[24] = 9;
    const TbxHandle record = NewObjectRecord(kFormObjVariable, 260);
    ObjPut32(record, kVarDragDrop, int32_t(block.id));
    uint8_t info[kAreaInfoSize];
    GetPluginAreaInfo(record, info);
    EXPECT_EQ(info[0] | info[1] << 8, 1542);
    EXPECT_EQ(info[34], c.byte34) << int(c.accept) << " " << c.actions;
    EXPECT_EQ(info[35], c.byte35) << int(c.accept) << " " << c.actions;
    ObjPut32(record, kVarDragDrop, 0);
    TbxHandleDispose(record);
    TbxHandleDispose(block);
  }
}

}  // namespace
