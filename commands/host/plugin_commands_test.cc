// Plug-in commands on a table filled by the test with a routine of its own:
// the parameters converted to the plug-in's character set and back, the
// 255-character limit, an entry that converts nothing, and a quiet call of
// an unloaded plug-in.
#include "commands/host/plugin_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/host/plugin_table.h"
#include "kernel/intl/intl_tables.h"
#include "language/runtime/language_errors.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"
#include "processes/process_globals.h"

namespace {

struct Seen {
  int16_t selector = 0;
  std::vector<uint8_t> string;
  std::vector<uint8_t> text;
  int16_t currentPlugin = 0;
  uint8_t purgeAllowed = 1;
};
Seen gSeen;

void Routine(int16_t selector, void* parameter, int32_t* dataSlot, int32_t* answer) {
  auto** params = static_cast<void**>(parameter);
  gSeen.selector = selector;
  const auto* s = static_cast<const uint8_t*>(params[0]);
  gSeen.string.assign(s + 1, s + 1 + s[0]);
  const auto* t = static_cast<const PluginTextParam*>(params[1]);
  const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(TbxHandle{t->handle}));
  gSeen.text.assign(bytes, bytes + t->length);
  gSeen.currentPlugin = CurrentPluginId();
  gSeen.purgeAllowed = CachePurgeAllowed;
  *dataSlot += 1;
  *answer = 77;
}

class PluginCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    gSeen = Seen{};
    ClearPluginTable();
    ClearPluginCommandTable();
    PluginEntry plugin;
    plugin.name[0] = 4;
    std::memcpy(plugin.name + 1, "Demo", 4);
    plugin.pluginId = 12;
    plugin.commandId = 33;
    plugin.loaded = 1;
    plugin.initialised = 1;
    plugin.main = &Routine;
    PluginTable().push_back(plugin);
    PluginCommandEntry command;
    command.paramTypes[0] = kPluginParamString;
    command.paramTypes[1] = kPluginParamText;
    command.pluginIndex = 1;
    command.routine = 5;
    command.paramCount = 2;
    command.convertChars = 1;
    PluginCommandTable().push_back(command);
    text_ = TbxHandleNew(3);
    std::memcpy(TbxHandleDeref(text_), "\212\216a", 3);  // Mac Roman a-umlaut, e-acute
    textParam_ = {3, text_.id};
  }
  void TearDown() override {
    TbxHandleDispose(TbxHandle{textParam_.handle});
    ClearPluginTable();
    ClearPluginCommandTable();
    ClearRecordedLanguageErrors();
    RuntimeErrorCode = 0;
  }
  TbxHandle text_;
  PluginTextParam textParam_{};
};

TEST_F(PluginCommandsTest, ParametersReachThePluginInItsCharacterSetAndComeBack) {
  unsigned char string[256] = {2, 0x8A, 'b'};
  void* params[] = {string, &textParam_};
  int32_t answer = 0;
  CallPluginCommand(1, params, &answer, false);
  EXPECT_EQ(answer, 77);
  EXPECT_EQ(gSeen.selector, 5);
  EXPECT_EQ(gSeen.currentPlugin, 33);
  EXPECT_EQ(gSeen.purgeAllowed, 0);
  EXPECT_EQ(gSeen.string, (std::vector<uint8_t>{intl::MacRomanToAnsiByte(0x8A), 'b'}));
  EXPECT_EQ(gSeen.text, (std::vector<uint8_t>{intl::MacRomanToAnsiByte(0x8A),
                                              intl::MacRomanToAnsiByte(0x8E), 'a'}));
  EXPECT_EQ(string[1], 0x8A) << "converted back after the call";
  EXPECT_NE(+textParam_.handle, text_.id) << "the text went into a new handle";
  EXPECT_EQ(std::memcmp(TbxHandleDeref(TbxHandle{textParam_.handle}), "\212\216a", 3), 0);
  EXPECT_EQ(PluginTable()[0].dataSlot, 1);
  EXPECT_EQ(CurrentPluginId(), 0);
  EXPECT_EQ(CachePurgeAllowed, 1);
}

TEST_F(PluginCommandsTest, WithoutConversionTheParametersPassAsTheyAre) {
  PluginCommandTable()[0].convertChars = 0;
  unsigned char string[256] = {1, 0x8A};
  void* params[] = {string, &textParam_};
  int32_t answer = 0;
  CallPluginCommand(1, params, &answer, false);
  EXPECT_EQ(gSeen.string, (std::vector<uint8_t>{0x8A}));
  EXPECT_EQ(+textParam_.handle, text_.id);
}

TEST_F(PluginCommandsTest, AStringIsCutToItsLimit) {
  unsigned char string[256] = {200};
  std::memset(string + 1, 'x', 200);
  ConvertPluginString(true, 20, string);
  EXPECT_EQ(string[0], 20);
}

TEST_F(PluginCommandsTest, AnUnloadedPluginRunsNothingAndReportsOnlyWhenNotQuiet) {
  PluginTable()[0].loaded = 0;
  unsigned char string[256] = {1, 'a'};
  void* params[] = {string, &textParam_};
  int32_t answer = 5;
  CallPluginCommand(1, params, &answer, true);
  EXPECT_EQ(answer, 5);
  EXPECT_EQ(gSeen.selector, 0);
  EXPECT_EQ(RuntimeErrorCode, 0);
  CallPluginCommand(1, params, &answer, false);
  EXPECT_EQ(answer, 5);
  EXPECT_EQ(RuntimeErrorCode, -9949);
}

}  // namespace
