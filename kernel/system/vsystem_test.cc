#include "kernel/system/vsystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kernel/files/vfile.h"
#include "kernel/system/vsystem_test_support.h"
#include "kernel/system/vsystem_version.h"
#include "kernel/values/varray_value.h"
#include "platform/tbx_time.h"

namespace {

using qz_test::SystemTest;

std::string Ansi(const VString& s) {
  char text[256];
  s.ToCString(text, sizeof text, kEncodingAnsi);
  return text;
}

std::string Units(const UniChar* units) {
  std::string out;
  for (; *units; ++units) out.push_back(char(*units));
  return out;
}

TEST(SystemVersionTest, CodesOfReports) {
  struct Case {
    bool test;
    int32_t platform, major, minor;
    int16_t want;
  };
  const Case cases[] = {
      {true, kPlatformWindowsNT, 5, 1, 7},   {true, kPlatformWindowsNT, 5, 2, 7},
      {true, kPlatformWindowsNT, 6, 0, 8},   {true, kPlatformWindowsNT, 6, 1, 8},
      {true, kPlatformWindowsNT, 5, 0, 6},  // below 5.1: from the record
      {false, kPlatformWin32s, 3, 1, 1},     {false, kPlatformWindows95, 3, 95, 3},
      {false, kPlatformWindows95, 4, 10, 5}, {false, kPlatformWindowsNT, 3, 51, 2},
      {false, kPlatformWindowsNT, 4, 0, 4},  {false, kPlatformWindowsNT, 5, 0, 6},
      {false, kPlatformWindowsNT, 5, 1, 7},  {false, kPlatformWindowsNT, 5, 2, 0},
      {false, kPlatformWindows95, 5, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SystemVersionCodeOf({c.test, c.platform, c.major, c.minor}), c.want)
        << c.platform << " " << c.major << "." << c.minor;
  }
}

TEST_F(SystemTest, ThisPlatformIsCodeSeven) {
  gSystemVersionCode = 0;
  EXPECT_EQ(GetToolboxSystemVersion(), 7);  // asked of the platform, then kept
  gSystemVersionCode = 0;
  MakeSystem();
  EXPECT_EQ(gSystemVersionCode, 7);  // the constructor determines it first
}

TEST_F(SystemTest, TicksFromMilliseconds) {
  tbx::FakeClock clock;
  tbx::SetClock(&clock);
  EXPECT_EQ(GetTicks(), 0u);
  clock.AdvanceMilliseconds(1000);
  EXPECT_EQ(GetTicks(), 60u);
  clock.AdvanceMilliseconds(16);  // 1016 ms: 6096 / 100
  EXPECT_EQ(GetTicks(), 60u);
  clock.AdvanceMilliseconds(1);
  EXPECT_EQ(GetTicks(), 61u);
}

TEST_F(SystemTest, ClickCounts) {
  tbx::FakeClock clock;
  tbx::SetClock(&clock);
  VSystem* system = MakeSystem();
  ASSERT_EQ(system->GetDoubleClickTime(), 30u);  // headless
  struct Step {
    int32_t h, v;
    uint32_t ticks;
    uint8_t flag;
    int32_t want;
  };
  const Step steps[] = {
      {100, 100, 1000, 0, 1},  // far from the start position
      {102, 98, 1010, 0, 2},   // 2 pixels away, within the time
      {102, 98, 1010, 0, 2},   // the same event asked again
      {104, 98, 1020, 0, 3},   // a triple click
      {107, 98, 1025, 0, 1},   // 3 pixels away: starts over
      {107, 98, 1030, 1, 0},   // a flagged click is not counted ...
      {107, 98, 1040, 0, 2},   // ... nor recorded
      {107, 98, 1070, 0, 1},   // 30 ticks later: too late
  };
  for (const Step& s : steps) {
    EXPECT_EQ(system->GetClickCount(VClic(s.h, s.v, s.ticks, s.flag)), s.want)
        << s.h << "," << s.v << " at " << s.ticks;
  }
}

TEST_F(SystemTest, LocalDateAndTime) {
  tbx::FakeClock clock;  // 1 January 2003, 00:00, a Wednesday
  tbx::SetClock(&clock);
  clock.AdvanceMilliseconds((3600 + 2 * 60 + 3) * 1000 + 250);
  VLocalDateTime now{};
  MakeSystem()->GetLocalDateTime(&now);
  EXPECT_EQ(now.year, 2003);
  EXPECT_EQ(now.month, 1);
  EXPECT_EQ(now.day, 1);
  EXPECT_EQ(now.dayOfWeek, 3);
  EXPECT_EQ(now.hour, 1);
  EXPECT_EQ(now.minute, 2);
  EXPECT_EQ(now.second, 3);
  EXPECT_EQ(now.millisecond, 250);
}

TEST_F(SystemTest, ConventionsOfTheCLocaleReachTheStrings) {
  locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  ASSERT_NE(c, locale_t(nullptr));
  VLocaleConventions conventions;
  conventions.dateOrder = 2;
  conventions.amText[0] = 0;
  ReadLocaleConventions(c, nullptr, &conventions);
  freelocale(c);
  EXPECT_EQ(conventions.decimalSeparator, '.');
  EXPECT_EQ(conventions.thousandsSeparator, 0);  // the C locale has none
  EXPECT_EQ(conventions.dateSeparator, '/');     // %m/%d/%y
  EXPECT_EQ(conventions.dateOrder, 0);
  EXPECT_EQ(conventions.timeSeparator, ':');  // %H:%M:%S
  EXPECT_FALSE(conventions.twelveHour);
  EXPECT_EQ(conventions.firstDayOfWeek, 0);  // Sunday
  EXPECT_EQ(Units(conventions.amText), " AM");
  EXPECT_EQ(Units(conventions.pmText), " PM");

  conventions.decimalSeparator = ',';
  conventions.dateSeparator = '.';
  InstallStringConventions(conventions);
  const VStringConventions& strings = GetStringConventions();
  EXPECT_EQ(strings.decimalSeparator, ',');
  EXPECT_EQ(strings.dateSeparator, '.');
  EXPECT_STREQ(strings.pmText, " PM");
}

TEST_F(SystemTest, BooleanTextsComeFromTheStringList) {
  VSystem* system = MakeSystem();
  VText text;
  text.FromAnsiCString("stale");
  system->GetBooleanText(true, &text);
  EXPECT_EQ(Ansi(text), "");  // no list open yet: empty, and asked again later

  ASSERT_GT(qz_test::NewResourceFile(folder_, "texts.rsrc"), 0);
  qz_test::AddResource(TbxFourCC("STR#"), kBooleanTextList, qz_test::StringList({"No", "Yes"}));
  system->GetBooleanText(true, &text);
  EXPECT_EQ(Ansi(text), "Yes");
  system->GetBooleanText(false, &text);
  EXPECT_EQ(Ansi(text), "No");
  EXPECT_STREQ(GetStringConventions().trueText, "Yes");  // strings read them alike
}

TEST_F(SystemTest, HeadlessAnswersAndTheHooks) {
  VSystem* system = MakeSystem();
  VRect rect(5, 5, 5, 5);
  EXPECT_TRUE(system->GetScreenRect(&rect));
  EXPECT_EQ(rect.GetLeft(), 0);
  EXPECT_EQ(rect.GetWidth(), 1023);
  EXPECT_EQ(rect.GetHeight(), 767);
  EXPECT_EQ(system->GetMainWindow(), 0u);
  EXPECT_EQ(system->GetInstanceHandle(), 0u);
  system->GetMainClientRect(&rect);
  EXPECT_EQ(rect.GetWidth(), 0);
  EXPECT_FALSE(IsShiftKeyDownAsync());
  EXPECT_FALSE(IsMouseButtonDown());
  EXPECT_EQ(system->AskOpenFile(nullptr, nullptr), nullptr);  // cancelled
  EXPECT_FALSE(system->HasQuickTime());
  EXPECT_EQ(system->GetColor(2), 0x0000FFu);
  EXPECT_EQ(system->GetColor(16), 0u);

  VSystemHooks hooks;
  hooks.get_main_window_record = [](VMainWindowRecord* out) {
    *out = VMainWindowRecord{7, 9};
    return true;
  };
  hooks.get_client_area = [](uint32_t window, int32_t* l, int32_t* t, int32_t* w, int32_t* h) {
    if (window != 7) return false;
    *l = 10, *t = 20, *w = 300, *h = 200;
    return true;
  };
  hooks.get_async_input = [](VAsyncInput* in) {
    *in = VAsyncInput{true, false, false, false, true, 40, 50};
  };
  hooks.get_screen_size = [](int32_t* w, int32_t* h) { *w = 800, *h = 600; };
  SetSystemHooks(hooks);
  system = MakeSystem();  // the main-window record is taken at construction
  EXPECT_EQ(system->GetMainWindow(), 7u);
  EXPECT_EQ(system->GetInstanceHandle(), 9u);
  system->GetMainClientRect(&rect);
  EXPECT_EQ(rect.GetLeft(), 10);
  EXPECT_EQ(rect.GetHeight(), 200);
  system->GetScreenRect(&rect);
  EXPECT_EQ(rect.GetWidth(), 799);
  EXPECT_TRUE(IsShiftKeyDownAsync());
  EXPECT_FALSE(IsControlKeyDownAsync());
  EXPECT_TRUE(IsMouseButtonDown());
  EXPECT_FALSE(IsLeftMouseButtonDown());
  int32_t x = 0, y = 0;
  GetMousePosition(&x, &y);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 50);
}

TEST_F(SystemTest, ApplicationFileIsTheRunningProgram) {
  std::unique_ptr<VFile> file(MakeSystem()->GetApplicationFile());
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->Exists());
  VText path;
  file->GetPath(&path);
  const std::string text = Ansi(path);
  EXPECT_EQ(text.substr(text.rfind('/') + 1), "kernel_tests");
}

// Families: Times (scalable) and Courier on the screen; the printer adds
// Arial and repeats Courier under another case.
void EnumerateFonts(bool printer, VFontFamilySink sink, void* context) {
  auto family = [&](const char* name, uint8_t precision) {
    VFontRecord record{};
    std::strncpy(record.faceName, name, sizeof record.faceName - 1);
    record.outputPrecision = precision;
    record.weight = printer ? 700 : 400;
    sink(record, context);
  };
  if (!printer) {
    family("Times", 3);
    family("Courier", 1);
  } else {
    family("COURIER", 3);
    family("Arial", 4);
  }
}

std::string Names(const VArrayString* list) {
  std::string out;
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    VText name;
    list->GetString(&name, nullptr, i);
    out += Ansi(name) + ";";
  }
  return out;
}

TEST_F(SystemTest, FontFamiliesAndRecords) {
  VSystemHooks hooks;
  hooks.enumerate_fonts = EnumerateFonts;
  SetSystemHooks(hooks);
  VSystem* system = MakeSystem();
  system->InitFontsAndPrinter();
  EXPECT_EQ(Names(system->GetFontNames(true)), "Arial;Courier;Times;");
  EXPECT_EQ(Names(system->GetFontNames(false)), "Arial;Times;");

  VFontRecord* courier = FindFontInfo("courier", false);
  ASSERT_NE(courier, nullptr);
  EXPECT_STREQ(courier->faceName, "Courier");
  EXPECT_EQ(courier->weight, 400);  // the screen's record, not the printer's
  EXPECT_EQ(FindFontInfo("Zapf", false), nullptr);

  // A created record is sorted in; earlier answers stay valid.
  VFontRecord* zapf = FindFontInfo("Zapf Chancery Medium Italic Extra", true);
  ASSERT_NE(zapf, nullptr);
  EXPECT_STREQ(zapf->faceName, "Zapf Chancery Medium Italic Ext");  // 31 characters
  VFontRecord* bookman = FindFontInfo("BOOKMAN", true);
  EXPECT_EQ(FindFontInfo("Bookman", false), bookman);
  EXPECT_EQ(FindFontInfo("ZAPF CHANCERY MEDIUM ITALIC EXT", false), zapf);
  EXPECT_STREQ(courier->faceName, "Courier");
}

}  // namespace
