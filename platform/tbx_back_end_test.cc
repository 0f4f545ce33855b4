// The back end's choice from the environment, the screen size it sets, and
// how text from another program's clipboard is decoded.
#include "platform/tbx_back_end.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "platform/tbx_windows.h"
#include "platform/x11/x11_selection.h"

namespace {

using Values = std::map<std::string, std::optional<std::string>>;

// Sets the variables for one case and puts the old values back.
class Environment {
 public:
  explicit Environment(const Values& values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
      Set(name, value);
    }
  }
  ~Environment() {
    for (const auto& [name, value] : saved_) Set(name, value);
    tbx::ResetNativeWindows();
  }

 private:
  static void Set(const std::string& name, const std::optional<std::string>& value) {
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(BackEnd, ChoiceAndScreenFromTheEnvironment) {
  struct Case {
    std::optional<std::string> platform, display, screen;
    bool unattended;
    bool ok;
    std::string messageHas;
    int width, height;
  };
  const Case cases[] = {
      {"headless", ":99", std::nullopt, false, true, "", 1024, 768},
      {"headless", std::nullopt, "1280x1024", false, true, "", 1280, 1024},
      // An unattended run never opens a window, even when forced.
      {"x11", ":99", "800x600", true, true, "", 800, 600},
      {std::nullopt, ":99", "640x480", true, true, "", 640, 480},
      {"x11", std::nullopt, std::nullopt, false, false, "DISPLAY", 0, 0},
      {"x11", "", std::nullopt, false, false, "QZ_PLATFORM", 0, 0},
      {"wayland", std::nullopt, std::nullopt, false, false, "QZ_PLATFORM", 0, 0},
      {"headless", std::nullopt, "1280", false, false, "QZ_SCREEN", 0, 0},
      {"headless", std::nullopt, "100x100", false, false, "QZ_SCREEN", 0, 0},
      {"headless", std::nullopt, "1024x768x", false, false, "QZ_SCREEN", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform.value_or("-") + " " + c.display.value_or("-") + " " +
                 c.screen.value_or("-"));
    Environment env({{"QZ_PLATFORM", c.platform},
                     {"DISPLAY", c.display},
                     {"QZ_SCREEN", c.screen},
                     {"QZ_DUMP_SCREEN", std::nullopt}});
    std::string error;
    EXPECT_EQ(TbxBackEndStart(c.unattended, &error), c.ok) << error;
    if (!c.ok) {
      EXPECT_NE(error.find(c.messageHas), std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(TbxBackEndCurrent(), TbxBackEnd::kHeadless);
    const TbxRect screen = TbxNativeScreenRect();
    EXPECT_EQ(screen.right - screen.left, c.width);
    EXPECT_EQ(screen.bottom - screen.top, c.height);
    EXPECT_EQ(TbxNativeWorkArea().bottom, c.height - 30);
    EXPECT_TRUE(TbxBackEndStop(&error));
  }
}

TEST(BackEnd, ScreenDumpAtTheEnd) {
  const std::string path = testing::TempDir() + "qz_back_end_dump.png";
  std::remove(path.c_str());
  Environment env(
      {{"QZ_PLATFORM", "headless"}, {"QZ_SCREEN", "400x300"}, {"QZ_DUMP_SCREEN", path}});
  std::string error;
  ASSERT_TRUE(TbxBackEndStart(false, &error)) << error;
  ASSERT_TRUE(TbxBackEndStop(&error)) << error;
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char head[24] = {};
  ASSERT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
  std::fclose(f);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(head + 1), 3), "PNG");
  // The IHDR's width and height: the screen's.
  EXPECT_EQ(head[18] << 8 | head[19], 400);
  EXPECT_EQ(head[22] << 8 | head[23], 300);
  std::remove(path.c_str());

  Environment bad(Values{{"QZ_DUMP_SCREEN", "/nonexistent-folder/screen.png"}});
  ASSERT_TRUE(TbxBackEndStart(false, &error)) << error;
  EXPECT_FALSE(TbxBackEndStop(&error));
  EXPECT_NE(error.find("/nonexistent-folder/screen.png"), std::string::npos) << error;
}

TEST(ClipboardText, IncomingUtf8IsDecodedWithReplacement) {
  struct Case {
    std::string in;
    std::u16string wide;
    std::string text;
  };
  const Case cases[] = {
      {"abc", u"abc", "abc"},
      {"caf\xC3\xA9", u"caf\u00e9", "caf\xC3\xA9"},
      {"\xF0\x9F\x98\x80", u"\U0001F600", "\xF0\x9F\x98\x80"},
      {"a\r\nb\rc\nd", u"a\nb\nc\nd", "a\nb\nc\nd"},
      {"x\xFFy", u"x\uFFFDy", "x\xEF\xBF\xBDy"},                  // a byte that starts nothing
      {"\xC0\xAF", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong
      {"\xE0\x80\x80", u"\uFFFD", "\xEF\xBF\xBD"},                // overlong, three bytes
      {"\xED\xA0\x80", u"\uFFFD", "\xEF\xBF\xBD"},                // a surrogate
      {"ab\xE2\x82", u"ab\uFFFD", "ab\xEF\xBF\xBD"},              // cut short at the end
      {"\xE2\x82z", u"\uFFFDz", "\xEF\xBF\xBDz"},                 // cut short before a letter
      {std::string("a\0b", 3), u"ab", "ab"},
  };
  for (const Case& c : cases) {
    std::u16string wide;
    std::string text;
    tbx::DecodeUtf8Replacing(reinterpret_cast<const uint8_t*>(c.in.data()), c.in.size(), &wide,
                             &text);
    EXPECT_EQ(wide, c.wide) << c.in;
    EXPECT_EQ(text, c.text) << c.in;
  }
}

}  // namespace
