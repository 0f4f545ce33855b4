#include "resources/runtime/event_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/syslog_sink.h"
#include "resources/runtime/settings_store.h"

namespace {

namespace fs = std::filesystem;

// Points the settings store at a fresh folder and records the system log.
struct EventLogTest : ::testing::Test {
  std::string folder;
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qz_settings_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    SettingsStoreSetFolder(folder);
    tbx::RecordSyslog(true);
    tbx::ClearRecordedSyslog();
  }
  void TearDown() override {
    DeleteEventLogger();
    tbx::ClearRecordedSyslog();
    tbx::RecordSyslog(false);
    SettingsStoreSetFolder("");
    fs::remove_all(folder);
  }
  std::string Get(const std::string& key) {
    std::string v = "(none)";
    SettingsGet(key, &v);
    return v;
  }
  std::string Program() { return fs::read_symlink("/proc/self/exe").filename().string(); }
};

const unsigned char kSource[] = "\x0bQz Tools.ex";

TEST_F(EventLogTest, StoreKeepsValuesAndRejectsWhatItCannotHold) {
  EXPECT_EQ(SettingsSet("A/b", "1"), 0);
  EXPECT_EQ(SettingsSet("A/b", "2=two"), 0);
  EXPECT_EQ(SettingsSet("A/c/d", "x"), 0);
  EXPECT_EQ(Get("A/b"), "2=two");
  std::string v;
  EXPECT_EQ(SettingsGet("A/missing", &v), kFnfErr);
  EXPECT_EQ(SettingsSet("bad=key", "x"), kParamErr);
  EXPECT_EQ(SettingsSet("A/e", "two\nlines"), kParamErr);
  EXPECT_EQ(SettingsSubkeys("A"), std::vector<std::string>{"c"});
  EXPECT_FALSE(fs::exists(fs::path(folder) / "settings.new"));  // renamed into place
}

TEST_F(EventLogTest, RegistersTheSourceAndTheProgramOnce) {
  ASSERT_EQ(NewEventLogger(kSource, reinterpret_cast<const unsigned char*>("\x09QzMSG.DLL")), 0);
  EXPECT_EQ(Get("EventLog/Application/Qz Tools.ex/EventMessageFile"), "QzMSG.DLL");
  EXPECT_EQ(Get("EventLog/Application/Qz Tools.ex/TypesSupported"), "(none)");
  EXPECT_EQ(Get("Mouse/Exceptions/1/Description"), "Qz Tools.ex");
  EXPECT_EQ(Get("Mouse/Exceptions/1/Filename"), Program());
  ASSERT_EQ(NewEventLogger(kSource, nullptr), 0);  // a second start
  EXPECT_EQ(SettingsSubkeys("Mouse/Exceptions").size(), 1u);
  EXPECT_EQ(Get("EventLog/Application/Qz Tools.ex/EventMessageFile"), "/usr/lib/Qz Tools.dll");
  EXPECT_EQ(Get("EventLog/Application/Qz Tools.ex/TypesSupported"), "7");
}

TEST_F(EventLogTest, ANewProgramTakesTheNumberAfterTheLargest) {
  for (const char* n : {"1", "2", "7"})
    SettingsSet(std::string("Mouse/Exceptions/") + n + "/Filename", std::string("other") + n);
  ASSERT_EQ(NewEventLogger(kSource, nullptr), 0);
  EXPECT_EQ(Get("Mouse/Exceptions/8/Filename"), Program());
}

TEST_F(EventLogTest, EventsArePostedByTheirSeverity) {
  LogEvent(0x80000001u, {3});  // no logger yet: nothing
  ASSERT_EQ(NewEventLogger(kSource, nullptr), 0);
  const unsigned char text[] = "\004caf\216";  // Mac Roman e-acute
  LogEvent(0x80000001u, {3});
  LogEvent(0xC0000002u, {text, 300});
  LogEvent(0x40000003u);
  LogEvent(2, {text});
  const auto& r = tbx::RecordedSyslog();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].ident, "Qz Tools.ex");  // the source name unchanged
  EXPECT_EQ(r[0].priority, kTbxLogWarning);
  EXPECT_EQ(r[0].message, "event 0x80000001: 3");
  EXPECT_EQ(r[1].priority, kTbxLogErr);
  EXPECT_EQ(r[1].message, "event 0xC0000002: caf\xc3\xa9; 300");
  EXPECT_EQ(r[2].priority, kTbxLogInfo);
  EXPECT_EQ(r[2].message, "event 0x40000003");
  EXPECT_EQ(r[3].priority, kTbxLogNotice);
  DeleteEventLogger();
  LogEvent(2, {text});
  EXPECT_EQ(r.size(), 4u);
}

TEST_F(EventLogTest, AnAbsentLogLeavesALoggerThatPostsNothing) {
  tbx::SetSyslogAbsent(true);
  EXPECT_EQ(NewEventLogger(kSource, nullptr), 0xFFFF);
  tbx::SetSyslogAbsent(false);
  ASSERT_NE(gEventLogger, nullptr);
  LogEvent(2, {1});
  EXPECT_TRUE(tbx::RecordedSyslog().empty());
}

}  // namespace
