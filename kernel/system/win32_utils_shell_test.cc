// The browser and mail hand-off and the encoding of web addresses.
#include "kernel/system/win32_utils_shell.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/system/win32_utils_names.h"
#include "platform/shell_open.h"
#include "platform/tbx_memory.h"

namespace {

TEST(BrowserCommandTest, TakesTheProgramOutOfTheCommandText) {
  const struct {
    const char* command;
    const char* program;
  } kCases[] = {
      {"\"C:\\Program Files\\Web\\web.exe\" -nohome", "C:\\Program Files\\Web\\web.exe"},
      {"C:\\Web\\web.exe %1", "C:\\Web\\web.exe"},
      {"\"C:\\Web\\web.exe\" \"%1\"", "C:\\Web\\web.exe\" \"%1"},
      {"\"C:\\Web\\web.exe -x", "\"C:\\Web\\web.exe -x"},
      {"web.exe %1", "web.exe %1"},
      {"C:\\Web\\web.exe", "C:\\Web\\web.exe"},
      {"\\web %1", "\\web %1"},
      {"", ""},
  };
  for (const auto& c : kCases) {
    char out[256];
    ParseBrowserCommand(c.command, out, sizeof out);
    EXPECT_STREQ(out, c.program) << c.command;
  }
  char small[4];
  ParseBrowserCommand("C:\\Web\\web.exe %1", small, sizeof small);
  EXPECT_STREQ(small, "C:\\");
}

class OpenDocumentOrURLTest : public testing::Test {
 protected:
  void SetUp() override { tbx::SetShellOpenRecording(true); }
  void TearDown() override { tbx::SetShellOpenRecording(false); }
};

TEST_F(OpenDocumentOrURLTest, MailGoesToTheOpenerAndAddressesToTheBrowser) {
  EXPECT_EQ(OpenDocumentOrURL("MailTo:someone@example.org"), kNoErr);
  EXPECT_EQ(OpenDocumentOrURL("http://example.org/a b;`x`$(y)"), kNoErr);
  const auto& calls = tbx::ShellOpenCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].argv, (std::vector<std::string>{"xdg-open", "MailTo:someone@example.org"}));
  EXPECT_EQ(calls[0].show, kTbxShowHidden);
  EXPECT_EQ(calls[1].argv,
            (std::vector<std::string>{GetBrowserCommand(), "http://example.org/a b;`x`$(y)"}));
  EXPECT_EQ(calls[1].show, kTbxShowNormal);
}

TEST_F(OpenDocumentOrURLTest, RefusesWhatTheOpenerWouldReadAsAnOption) {
  EXPECT_EQ(OpenDocumentOrURL("--help"), kParamErr);
  EXPECT_EQ(OpenDocumentOrURL(""), kParamErr);
  EXPECT_EQ(OpenDocumentOrURL(nullptr), kParamErr);
  EXPECT_TRUE(tbx::ShellOpenCalls().empty());
}

std::string Encoded(const std::string& text, bool colon) {
  TbxHandle in = TbxHandleNew(int32_t(text.size()));
  TbxHandleLock(in);
  if (!text.empty()) std::memcpy(TbxHandleDeref(in), text.data(), text.size());
  TbxHandleUnlock(in);
  TbxHandle out = EncodeURLHandle(in, colon);
  TbxHandleDispose(in);
  EXPECT_TRUE(out);
  if (!out) return "<null>";
  TbxHandleLock(out);
  std::string result(static_cast<const char*>(TbxHandleDeref(out)), size_t(TbxHandleGetSize(out)));
  TbxHandleDispose(out);
  return result;
}

TEST(EncodeURLHandleTest, EscapesTheReservedBytes) {
  EXPECT_EQ(Encoded("a b", false), "a%20b");
  EXPECT_EQ(Encoded("http://h/x", false), "http://h/x");
  EXPECT_EQ(Encoded("http://h/x", true), "http%3A//h/x");
  EXPECT_EQ(Encoded("\"%&<=>\x7f", false), "%22%25%26%3C%3D%3E%7F");
  // Toolbox e-acute (0x8E) is ISO 8859-1 0xE9.
  EXPECT_EQ(Encoded("caf\x8e", false), "caf%E9");
  EXPECT_EQ(Encoded("", false), "");
  std::string big(5000, ' ');
  EXPECT_EQ(Encoded(big, false).size(), 15000u);
  EXPECT_FALSE(EncodeURLHandle(TbxHandle{}, false));
}

TEST(NativeNamesTest, ConvertToToolboxTextAndCut) {
  uint8_t out[256];
  CStringToNativePString("caf\xc3\xa9 \xe2\x82\xac\xf0\x9f\x98\x80", out);
  ASSERT_EQ(out[0], 7);
  EXPECT_EQ(out[4], 0x8E);  // e-acute
  EXPECT_EQ(out[6], 0xDB);  // the euro sign of toolbox text
  EXPECT_EQ(out[7], '?');   // no toolbox character
  CStringToNativePString(std::string(300, 'x').c_str(), out);
  EXPECT_EQ(out[0], 255);
  GetModuleNameP(out);
  EXPECT_EQ(PStringToNative(out), "kernel_tests");
}

}  // namespace
