// The scalar values written as text into strings and read back from them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "kernel/containers/memory_mgr.h"
#include "kernel/system/host_services.h"
#include "kernel/values/number_text_hooks.h"
#include "kernel/values/vdate.h"
#include "kernel/values/vstring.h"
#include "kernel/values/vstring_text_forms.h"
#include "kernel/values/vvalue.h"

namespace {

using ValuePtr = std::unique_ptr<VValue>;

std::string Text(const VString& s) {
  TbxStr255 buffer;
  s.ToPString(buffer, 255, kEncodingMacRoman);
  return std::string(reinterpret_cast<char*>(buffer + 1), buffer[0]);
}

void SetText(VString& s, const char* text) { s.FromCString(text, kEncodingMacRoman); }

void PutP(TbxPString out, const std::string& text) {
  out[0] = uint8_t(text.size());
  std::memcpy(out + 1, text.data(), text.size());
}

// Formatting routines that show they were used: a real is "r<value>", a
// number format wraps the text in [], a mask in <>.
void FakeRealToString(const double* value, TbxPString out, bool) {
  PutP(out, "r" + std::to_string(int(*value)));
}
void FakeNumberFormat(TbxPString text, TbxConstPString) {
  PutP(text, "[" + std::string(reinterpret_cast<char*>(text + 1), text[0]) + "]");
}
void FakeTextMask(TbxPString text, TbxConstPString) {
  PutP(text, "<" + std::string(reinterpret_cast<char*>(text + 1), text[0]) + ">");
}

// Date and time texts that show the format they were given.
void FakeDateText(const DateRec& d, TbxPString out, int16_t format) {
  PutP(out, std::to_string(d.day) + "." + std::to_string(d.month) + "." + std::to_string(d.year) +
                " f" + std::to_string(format));
}
void FakeTimeText(int32_t seconds, TbxPString out, int16_t format) {
  PutP(out, std::to_string(seconds) + "s f" + std::to_string(format));
}

class ValueTextTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateGlobalMemoryMgr());
    saved_ = GetStringConventions();
    VStringConventions conventions = saved_;
    conventions.dateOrder = 1;  // day/month/year
    conventions.dateSeparator = '/';
    conventions.dateToString = FakeDateText;
    conventions.timeToString = FakeTimeText;
    SetStringConventions(conventions);
    NumberTextHooks hooks;
    hooks.real_to_string = FakeRealToString;
    hooks.apply_number_format = FakeNumberFormat;
    hooks.apply_text_mask = FakeTextMask;
    SetNumberTextHooks(hooks);
  }
  void TearDown() override {
    SetStringConventions(saved_);
    SetNumberTextHooks(NumberTextHooks{});
    SetHostServiceEntry(nullptr);
    DeleteGlobalMemoryMgr();
  }

  VStringConventions saved_;
};

TEST_F(ValueTextTest, NumbersWriteTheirTextAndApplyTheFormatOnlyWhenGiven) {
  VMacStr<40> format;
  SetText(format, "###");
  struct Case {
    const char* name;
    std::function<VValue*()> make;
    const char* plain;
    const char* formatted;
  };
  const Case kCases[] = {
      {"word", [] { return new VWord(-3); }, "-3", "[-3]"},
      {"long", [] { return new VLong(70000); }, "70000", "[70000]"},
      {"real", [] { return new VReal(2.0); }, "r2", "[r2]"},
  };
  for (const Case& c : kCases) {
    ValuePtr v(c.make());
    VText target;
    target.SetNull(true);
    v->GetString(&target);
    EXPECT_EQ(Text(target), c.plain) << c.name;
    EXPECT_FALSE(target.IsNull()) << c.name;
    v->GetString(&target, &format);
    EXPECT_EQ(Text(target), c.formatted) << c.name;
  }
  // A boolean's text goes through the mask, not the number format.
  VBoolean t(true);
  VText plain, masked;
  t.GetString(&plain);
  t.GetString(&masked, &format);
  EXPECT_EQ(Text(masked), "<" + Text(plain) + ">");
}

TEST_F(ValueTextTest, TimesAndDatesUseTheFormatValuesLong) {
  VLong formatTwo(2);
  VText got;
  VHour h(5400);
  h.GetString(&got, &formatTwo);
  EXPECT_EQ(Text(got), "5400s f2");
  h.GetString(&got);
  EXPECT_EQ(Text(got), "5400s f0");

  VDate d(DateRec{31, 4, 2001});  // written as it stands
  d.GetString(&got, &formatTwo);
  EXPECT_EQ(Text(got), "31.4.2001 f2");
  d.GetString(&got);
  EXPECT_EQ(Text(got), "31.4.2001 f0");
}

TEST_F(ValueTextTest, UnsupportedTextIsEmpty) {
  VEmpty e;
  VBlob b;
  VPointer p;
  for (VValue* v : std::initializer_list<VValue*>{&e, &b, &p}) {
    VText target;
    SetText(target, "old");
    target.SetNull(true);
    v->GetString(&target);
    EXPECT_EQ(Text(target), "") << v->GetValueKind();
    EXPECT_FALSE(target.IsNull()) << v->GetValueKind();
  }
}

TEST_F(ValueTextTest, FromStringTakesTheNullFlagAndTheTextsValue) {
  VText text;
  struct Case {
    const char* name;
    std::function<VValue*()> make;
    const char* text;
    bool null;
    double want;
    bool wantNull;
  };
  const auto word = [] { return new VWord(9); };
  const auto lng = [] { return new VLong(9); };
  static int32_t hourStorage;
  const auto hour = [] {
    hourStorage = 9;
    return new VHourInMem(&hourStorage);
  };
  const auto real = [] { return new VReal(9); };
  const auto boolean = [] { return new VBoolean(false); };
  const Case kCases[] = {
      {"long", lng, "12x3", false, 123, false},
      {"long from null", lng, "12", true, 12, true},  // stored anyway
      {"word", word, "-7", false, -7, false},
      {"word from null", word, "12", true, 9, true},  // not stored
      {"real", real, "1.25E2", false, 125, false},
      {"real from null", real, "3", true, 3, true},
      {"time view: the real truncated", hour, "59.9", false, 59, false},
      {"boolean", boolean, "1", false, 1, false},
      // Taken even when null: a null text is not the text for true.
      {"boolean from null", [] { return new VBoolean(true); }, "1", true, 0, true},
  };
  for (const Case& c : kCases) {
    SetText(text, c.text);
    text.VValue::SetNull(c.null);  // the flag alone, keeping the text
    ValuePtr v(c.make());
    v->FromString(&text);
    EXPECT_EQ(v->GetReal(), c.want) << c.name;
    EXPECT_EQ(v->IsNull(), c.wantNull) << c.name;
  }
}

TEST_F(ValueTextTest, DateFromStringNormalisesWhatTheTextGives) {
  VText text;
  SetText(text, "31/4/2001");
  VDate d;
  d.SetNull(true);
  d.FromString(&text);
  DateRec got;
  d.GetDate(&got);
  EXPECT_EQ(got, (DateRec{1, 5, 2001}));
  EXPECT_FALSE(d.IsNull());

  // A null text leaves the date as it was, and null.
  VDate kept(DateRec{1, 2, 2003});
  text.VValue::SetNull(true);
  kept.FromString(&text);
  kept.GetDate(&got);
  EXPECT_EQ(got, (DateRec{1, 2, 2003}));
  EXPECT_TRUE(kept.IsNull());
}

// The host reads "1:30" as 5400 seconds.
void TimeHost(int16_t service, PluginParamBlock* block) {
  if ((service != 61 && service != -61) || block->paramA != 11) {
    block->result = -1;
    return;
  }
  std::string text(reinterpret_cast<char*>(block->name + 1), block->name[0]);
  block->result = 0;
  block->longOut = text == "1:30" ? 5400 : -1;
}

TEST_F(ValueTextTest, TimeValueReadsItsTextThroughTheHost) {
  SetHostServiceEntry(TimeHost);
  VText text;
  SetText(text, "1:30");
  VHour h;
  h.SetNull(true);
  h.FromString(&text);
  EXPECT_EQ(h.GetLong(), 5400);
  EXPECT_FALSE(h.IsNull());
  // Without a host the time is 0.
  SetHostServiceEntry(nullptr);
  h.FromString(&text);
  EXPECT_EQ(h.GetLong(), 0);
}

TEST_F(ValueTextTest, AnsiBuffersCarryTheValuesText) {
  VLong number(70000);
  char buffer[8] = {};
  EXPECT_EQ(number.ToAnsiBuffer(buffer, 8), 5);
  EXPECT_EQ(std::string(buffer, 5), "70000");
  EXPECT_EQ(number.ToAnsiBuffer(buffer, 3), 3) << "cut to the buffer, no terminator";
  EXPECT_EQ(std::string(buffer, 3), "700");
  EXPECT_EQ(number.ToAnsiBuffer(buffer, 0), 0);
  EXPECT_EQ(number.ToAnsiBuffer(nullptr, 8), 0);

  number.FromAnsiBuffer("1234xx", 4, false);
  EXPECT_EQ(number.GetLong(), 1234) << "only size bytes are read";
  number.FromAnsiBuffer(nullptr, 4, false);
  EXPECT_EQ(number.GetLong(), 1234);
  VBoolean flag(false);
  VText yes;
  VBoolean(true).GetString(&yes);
  std::string text = Text(yes);
  flag.FromAnsiBuffer(text.data(), int32_t(text.size()), true);
  EXPECT_TRUE(flag.GetBoolean());
}

}  // namespace
