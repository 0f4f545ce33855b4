#include "tools/rescomp/resource_source.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/tbx_types.h"

namespace {

struct Compiled {
  bool ok;
  rescomp::CompiledSource out;
  std::string error;
};

// Compiles text as "dir/test.r", its includes served from files.
Compiled Compile(const std::string& text, std::map<std::string, std::vector<uint8_t>> files = {}) {
  Compiled c;
  auto read = [&](const std::string& path, std::vector<uint8_t>* bytes) {
    auto it = files.find(path);
    if (it == files.end()) return false;
    *bytes = it->second;
    return true;
  };
  c.ok = rescomp::CompileSource(text, "dir/test.r", read, &c.out, &c.error);
  return c;
}

TEST(ResourceSource, CompilesEveryField) {
  const Compiled c = Compile(R"(
    # a comment
    resource 'DATA' -3 "Na\x8Eme" purgeable protected {
      int8 255 int8 -128
      int16 -2 int16 0xBEEF
      int32 'Ab#1' int32 -1
      pstring "é\"\\"     # UTF-8 in, Mac Roman out
      cstring "a\tb"
      hex "0a 0B"
      include "bin/x.dat"
      strings { "one" "" }
    }
  )", {{"dir/bin/x.dat", {7, 8}}});
  ASSERT_TRUE(c.ok) << c.error;
  ASSERT_EQ(c.out.items.size(), 1u);
  const tbx::ResourceFileItem& item = c.out.items[0];
  EXPECT_EQ(item.type, TbxFourCC("DATA"));
  EXPECT_EQ(item.id, -3);
  EXPECT_TRUE(item.hasName);
  EXPECT_EQ(item.name, "Na\x8Eme");
  EXPECT_EQ(item.attributes, 0x20 | 0x08);
  const std::vector<uint8_t> want = {
      0xFF, 0x80,                          // int8
      0xFF, 0xFE, 0xBE, 0xEF,              // int16
      'A', 'b', '#', '1', 0xFF, 0xFF, 0xFF, 0xFF,  // int32
      3, 0x8E, '"', '\\',                  // pstring
      'a', 0x09, 'b', 0,                   // cstring
      0x0A, 0x0B,                          // hex
      7, 8,                                // include
      0, 2, 3, 'o', 'n', 'e', 0,           // strings
  };
  EXPECT_EQ(item.data, want);
  EXPECT_EQ(c.out.includes, std::vector<std::string>{"dir/bin/x.dat"});
}

TEST(ResourceSource, ReportsTheLineOfAnError) {
  struct Case {
    const char* text;
    const char* message;  // "dir/test.r:LINE: ..." expected to start with this
  };
  const Case cases[] = {
      {"resource 'AB' 1 {}", "dir/test.r:1: a four-character type"},
      {"resource 'DATA' 40000 {}", "dir/test.r:1: number out of range"},
      {"resource 'DATA' 1 {\n int8 256\n}", "dir/test.r:2: number out of range"},
      {"resource 'DATA' 1 {\n int16 -32769 }", "dir/test.r:2: number out of range"},
      {"resource 'DATA' 1 {\n\n pstring \"\xE4\xB8\xAD\" }", "dir/test.r:3: text not representable"},
      {"resource 'DATA' 1 { hex \"abc\" }", "dir/test.r:1: hex needs an even number"},
      {"resource 'DATA' 1 { cstring \"a\\x00b\" }", "dir/test.r:1: a cstring holds no zero"},
      {"resource 'DATA' 1 { include \"none\" }", "dir/test.r:1: cannot read dir/none"},
      {"resource 'DATA' 1 { float 1 }", "dir/test.r:1: unknown field float"},
      {"resource 'DATA' 1 shiny { }", "dir/test.r:1: unknown attribute shiny"},
      {"resource 'DATA' 1 {\n int8 1\n", "dir/test.r:3: '}' missing"},
      {"resource 'DATA' 1 { pstring \"open }", "dir/test.r:1: unterminated text"},
      {"resource 'DATA' 1 {}\n\nresource 'DATA' 1 {}", "dir/test.r:3: resource defined twice"},
  };
  for (const Case& c : cases) {
    const Compiled got = Compile(c.text);
    EXPECT_FALSE(got.ok) << c.text;
    EXPECT_EQ(got.error.rfind(c.message, 0), 0u) << c.text << " gave " << got.error;
  }
  std::string longText(256, 'x');
  const Compiled got = Compile("resource 'DATA' 1 { pstring \"" + longText + "\" }");
  EXPECT_FALSE(got.ok);
  EXPECT_NE(got.error.find("at most 255"), std::string::npos);
}

}  // namespace
