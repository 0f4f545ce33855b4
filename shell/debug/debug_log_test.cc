// The debug log's lines, its file across starts and runs, and when it stays
// silent.
#include "shell/debug/debug_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "maintenance/database/open_database.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_time.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "shell/app/special_folders.h"
#include "processes/ini_profile.h"
#include "processes/process_globals.h"
#include "processes/task_user.h"

namespace {

bool gRunning = false;
bool MethodName(int32_t method, std::string* name) {
  if (method != 7) return false;
  *name = "Compute totals";
  return true;
}
bool Depth(int32_t* depth) {
  *depth = 3;
  return gRunning;
}
bool FormOf(const void*, int32_t* table, std::string* name) {
  *table = 4;
  *name = "Input";
  return true;
}
bool ObjectName(const void* object, std::string* name) {
  *name = static_cast<const char*>(object);
  return !name->empty();
}

std::vector<uint8_t> gPlugins[2];
int16_t PluginCount() { return 2; }
const uint8_t* PluginEntry(int16_t n) {
  return n >= 1 && n <= 2 ? gPlugins[n - 1].data() : nullptr;
}
int16_t CurrentPlugin() { return 1; }

class DebugLogTest : public pseudo_test::PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    tbx::SetClock(&clock_);
    SetIniFolder(dir_);
    SetLevel(1);
    std::ofstream(PathOf("S.QzB")) << "";
    structure_ = FileSpecOf("S.QzB");
    SetDatabaseLocations(&structure_, nullptr);
    DatabaseOpen = 1;
    // The program's resource file: the form events' names and the plug-in's
    // command names.
    TbxFileSpec fileSpec = FileSpecOf("app.rsrc");
    TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
    app_ = TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm);
    ASSERT_GT(app_, 0);
    AddStringList(483, {"On Load", "On Click", "On Close"});
    AddStringList(2000, {"PL_Do(x;y)", "_PL_Event"});
    gPlugins[0] = Plugin("Charts", 2000, 1, app_);
    gPlugins[1] = Plugin("Quiet", 2000, 0, app_);
    SetDebugLogLanguageHooks({&MethodName, &Depth});
    SetDebugLogFormHooks({&FormOf, &ObjectName});
    SetDebugLogPluginHooks({&PluginCount, &PluginEntry, &CurrentPlugin});
    gRunning = false;
    DebugLogStartUp();  // start time 0 on the fake clock
  }
  void TearDown() override {
    DebugLogReset();
    SetDebugLogLanguageHooks({});
    SetDebugLogFormHooks({});
    SetDebugLogPluginHooks({});
    DebugLogLevel = 0;
    DatabaseOpen = 0;
    SetDatabaseLocations(nullptr, nullptr);
    tbx::CloseAllResourceFiles();
    SetIniFolder("");
    tbx::SetClock(nullptr);
    PseudoTest::TearDown();
  }
  void SetLevel(int level) {
    std::ofstream(PathOf("QzDEBUG.INI")) << "[TESTING]\nDEBUGLOG=" << level << "\n";
    DebugLogStartUp();
  }
  static void AddStringList(int16_t id, const std::vector<std::string>& items) {
    std::vector<uint8_t> data = {0, uint8_t(items.size())};
    for (const std::string& item : items) {
      data.push_back(uint8_t(item.size()));
      data.insert(data.end(), item.begin(), item.end());
    }
    TbxHandle h = TbxHandleNew(int32_t(data.size()));
    std::memcpy(TbxHandleDeref(h), data.data(), data.size());
    TbxResourceAdd(h, TbxFourCC("STR#"), id, nullptr);
  }
  static std::vector<uint8_t> Plugin(const std::string& name, int16_t list, uint8_t log,
                                     int16_t file) {
    std::vector<uint8_t> e(kPluginEntrySize, 0);
    e[0] = uint8_t(name.size());
    std::memcpy(e.data() + 1, name.data(), name.size());
    std::memcpy(e.data() + 34, &list, 2);
    e[49] = log;
    std::memcpy(e.data() + 72, &file, 2);
    return e;
  }
  static TbxHandle Event(int16_t code) {
    TbxHandle h = TbxHandleNew(16);
    std::memset(TbxHandleDeref(h), 0, 16);
    std::memcpy(TbxHandleDeref(h), &code, 2);
    return h;
  }
  std::string Log() const {
    std::ifstream in(PathOf("QzDebugLog.txt"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Advance(uint64_t ms) { clock_.AdvanceMilliseconds(ms); }

  static constexpr char kStartup[] = "-- Startup on Wednesday, January 01, 2003 12:00:00 AM (0) --";
  tbx::FakeClock clock_;
  TbxFileSpec structure_;
  int16_t app_ = 0;
};

TEST_F(DebugLogTest, LinesOfMethodsFormsObjectsAndErrorCalls) {
  Advance(5);
  DebugLogMethod(7);
  Advance(2);
  DebugLogMethod(8);  // not in the procedure table
  DebugLogEndMethod(8);
  DebugLogEndMethod(7);
  DebugLogForm(this, 1);
  DebugLogEndForm();
  DebugLogObject("bOK", 0);
  DebugLogObject("", 0);       // no object record
  DebugLogObject(nullptr, 0);  // no object
  DebugLogEndObject();
  DebugLogErrCall();
  DebugLogEndErrCall();
  EXPECT_EQ(Log(), std::string(kStartup) +
                       "\r\n5 [0] meth: Compute totals\r\n"
                       "7 [0] end_meth\r\n"
                       "7 [0] form: [4]Input; event: On Click\r\n"
                       "7 [0] end_form\r\n"
                       "7 [0] obj: bOK; event: On Load\r\n"
                       "7 [0] end_obj\r\n"
                       "7 [0] onErrCall\r\n"
                       "7 [0] end_onErrCall\r\n");
}

TEST_F(DebugLogTest, TwoStartsInARunAppendAndANewRunEmptiesTheFile) {
  DebugLogErrCall();
  DebugLogClose();
  Advance(10);
  DebugLogErrCall();
  EXPECT_EQ(Log(), std::string(kStartup) + "\r\n0 [0] onErrCall\r\n" + "\r\n" + kStartup +
                       "\r\n10 [0] onErrCall\r\n");
  DebugLogReset();  // the next run
  EXPECT_TRUE(DebugLogEnabled());
  EXPECT_EQ(Log(), kStartup);
  DebugLogEndCall();  // the start-up line was left open
  EXPECT_EQ(Log(), std::string(kStartup) + ".\r\n");
}

TEST_F(DebugLogTest, PluginCommandsMessagesAndHostCalls) {
  gRunning = true;
  const TbxHandle none = Event(0);
  const TbxHandle five = Event(5);
  DebugLogPluginCall(1, 1, TbxHandle{});  // "PL_Do(x;y)" cut before "("
  DebugLogEndCall();
  DebugLogPluginCall(1, 2, five);          // event command: level 2 only
  DebugLogPluginCall(2, 1, TbxHandle{});   // log flag clear
  DebugLogPluginCall(3, 1, TbxHandle{});   // no such plug-in
  DebugLogPluginCall(1, -1, TbxHandle{});  // message: level 2 only
  DebugLogExternCall(200);                 // level 2 only
  const std::string level1 =
      std::string(kStartup) + "\r\n0 [0] \t(3) plugInName: Charts; cmd: PL_Do.\r\n";
  EXPECT_EQ(Log(), level1);

  SetLevel(2);
  DebugLogPluginCall(1, 2, none);  // no event
  DebugLogPluginCall(1, 2, five);
  DebugLogEndCall();
  DebugLogPluginCall(1, -201, TbxHandle{});
  DebugLogPluginCall(1, -9, TbxHandle{});
  gRunning = false;
  DebugLogExternCall(200);
  DebugLogEndCall();
  EXPECT_EQ(Log(), level1 +
                       "0 [0] \t(3) plugInName: Charts; cmd: _PL_Event; eventCode: 5.\r\n"
                       "0 [0] \t(3) plugInName: Charts; packMsg: PackMsgServerNewClient\r\n\r\n"
                       "0 [0] \t(3) plugInName: Charts; packMsg: Unknown\r\n\r\n"
                       "0 [0] \tplugInName: Charts; externCall: 200.\r\n");
  TbxHandleDispose(none);
  TbxHandleDispose(five);
}

TEST_F(DebugLogTest, SilentInDialogsWithoutADatabaseAndAtLevelZero) {
  taskuser task;
  task.runtime.inDialogContext = 1;
  taskuser* const saved = CurrentTaskUser;
  CurrentTaskUser = &task;
  EXPECT_FALSE(DebugLogEnabled());
  DebugLogErrCall();
  CurrentTaskUser = saved;
  DatabaseOpen = 0;
  EXPECT_FALSE(DebugLogEnabled());
  DebugLogErrCall();
  DatabaseOpen = 1;
  SetLevel(0);
  EXPECT_FALSE(DebugLogEnabled());
  EXPECT_FALSE(pseudo_test::PseudoTest::Exists("QzDebugLog.txt")) << "never opened";
  SetLevel(7);
  EXPECT_EQ(DebugLogLevel, 2);
  EXPECT_TRUE(DebugLogEnabled());
}

TEST_F(DebugLogTest, TheLogIsNeverReachedThroughALinkAndGetsDefaultPermissions) {
  std::ofstream(PathOf("elsewhere.txt")) << "keep";
  ASSERT_EQ(::symlink(PathOf("elsewhere.txt").c_str(), PathOf("QzDebugLog.txt").c_str()), 0);
  EXPECT_TRUE(DebugLogEnabled()) << "a log that cannot be opened still answers enabled";
  DebugLogErrCall();
  std::ifstream in(PathOf("elsewhere.txt"));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "keep");

  EXPECT_EQ(DebugLogLevel, 0) << "refused: logging is off";
  DebugLogReset();
  SetLevel(1);
  ::unlink(PathOf("QzDebugLog.txt").c_str());
  const mode_t saved = ::umask(027);
  DebugLogErrCall();
  ::umask(saved);
  struct stat st{};
  ASSERT_EQ(::stat(PathOf("QzDebugLog.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A FIFO (whose open or write would wait for a reader for ever) and a file
// with another hard link (which the new run's emptying would empty) are not
// used: a line on standard error, and logging is off.
TEST_F(DebugLogTest, OnlyARegularFileOfOneNameIsUsed) {
  struct Case {
    const char* name;
    void (*make)(const std::string& log, const std::string& other);
    const char* why;
  };
  const Case cases[] = {
      {"fifo",
       [](const std::string& log, const std::string&) {
         ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
       },
       "it is not a regular file"},
      {"hard link",
       [](const std::string& log, const std::string& other) {
         std::ofstream(other) << "keep";
         ASSERT_EQ(::link(other.c_str(), log.c_str()), 0);
       },
       "it has other names (hard links)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DebugLogReset();
    SetLevel(1);
    ::unlink(PathOf("QzDebugLog.txt").c_str());
    c.make(PathOf("QzDebugLog.txt"), PathOf("other.txt"));
    testing::internal::CaptureStderr();
    DebugLogErrCall();
    DebugLogErrCall();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "qztools: the debug log " + PathOf("QzDebugLog.txt") +
                        " is not used: " + c.why + "\n")
        << "said once";
    EXPECT_EQ(DebugLogLevel, 0) << "logging off";
    EXPECT_FALSE(DebugLogEnabled());
  }
  std::ifstream in(PathOf("other.txt"));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "keep") << "the linked file is untouched";
}

TEST_F(DebugLogTest, ConstantListsAreCutBeforeTheirColon) {
  TbxHandle h = TbxHandleNew(0);
  const std::vector<uint8_t> data = {0, 1, 9, 'N', 'a', 'm', 'e', ':', 'x', ':', 'y', 'z'};
  TbxHandleSetSize(h, int32_t(data.size()));
  std::memcpy(TbxHandleDeref(h), data.data(), data.size());
  TbxResourceAdd(h, TbxFourCC("QzK#"), 5, nullptr);
  unsigned char out[256];
  ASSERT_TRUE(GetIndStringCut(TbxFourCC("QzK#"), 5, 1, out));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "Name");
  ASSERT_TRUE(GetIndStringCut(TbxFourCC("STR#"), 483, 3, out));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "On Close");
  EXPECT_FALSE(GetIndStringCut(TbxFourCC("STR#"), 483, 4, out));
  EXPECT_EQ(out[0], 0);
  EXPECT_FALSE(GetIndStringCut(TbxFourCC("STR#"), 484, 1, out));
}

}  // namespace
