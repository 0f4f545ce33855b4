#include "tools/rescomp/resource_source.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/tbx_dialog_templates.h"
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
  )",
                             {{"dir/bin/x.dat", {7, 8}}});
  ASSERT_TRUE(c.ok) << c.error;
  ASSERT_EQ(c.out.items.size(), 1u);
  const tbx::ResourceFileItem& item = c.out.items[0];
  EXPECT_EQ(item.type, TbxFourCC("DATA"));
  EXPECT_EQ(item.id, -3);
  EXPECT_TRUE(item.hasName);
  EXPECT_EQ(item.name, "Na\x8Eme");
  EXPECT_EQ(item.attributes, 0x20 | 0x08);
  const std::vector<uint8_t> want = {
      0xFF, 0x80,                                      // int8
      0xFF, 0xFE, 0xBE, 0xEF,                          // int16
      'A',  'b',  '#',  '1',  0xFF, 0xFF, 0xFF, 0xFF,  // int32
      3,    0x8E, '"',  '\\',                          // pstring
      'a',  0x09, 'b',  0,                             // cstring
      0x0A, 0x0B,                                      // hex
      7,    8,                                         // include
      0,    2,    3,    'o',  'n',  'e',  0,           // strings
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
      {"resource 'DATA' 1 {\n\n pstring \"\xE4\xB8\xAD\" }",
       "dir/test.r:3: text not representable"},
      {"resource 'DATA' 1 { hex \"abc\" }", "dir/test.r:1: hex needs an even number"},
      {"resource 'DATA' 1 { cstring \"a\\x00b\" }", "dir/test.r:1: a cstring holds no zero"},
      {"resource 'DATA' 1 { include \"none\" }", "dir/test.r:1: cannot read dir/none"},
      {"resource 'DATA' 1 { float 1 }", "dir/test.r:1: unknown field float"},
      {"resource 'DATA' 1 shiny { }", "dir/test.r:1: unknown attribute shiny"},
      {"resource 'DATA' 1 {\n int8 1\n", "dir/test.r:3: '}' missing"},
      {"resource 'DATA' 1 { pstring \"open }", "dir/test.r:1: unterminated text"},
      {"resource 'DATA' 1 {}\n\nresource 'DATA' 1 {}", "dir/test.r:3: resource defined twice"},
      {"resource 'DLOG' 1 { dialog { bounds 0 0 9 9 refcon many } }",
       "dir/test.r:1: a number is needed"},
      {"resource 'DLOG' 1 { dialog { bounds 0 0 9 9 refcon 0x1z } }", "dir/test.r:1: bad number"},
      {"resource 'ALRT' 1 { alert { bounds 0 0 9 9 items 2 stages none } }",
       "dir/test.r:1: a number is needed"},
      {"resource 'ALRT' 1 { alert { bounds 0 0 9 9 items 2 stages 0x10000 } }",
       "dir/test.r:1: number out of range"},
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

TEST(ResourceSource, CompilesMenusDialogsAlertsAndItemLists) {
  const Compiled c = Compile(R"(
    resource 'MENU' 130 {
      menu "File" {
        item "Open…" key "O"
        item "-" disabled
        item "Recent" submenu 131
        item "Bold" mark "\x12" style 1 icon 3
      }
    }
    resource 'DLOG' 200 { dialog { bounds 40 50 190 370 proc 5 goaway refcon -2 items 200 title "Compact" } }
    resource 'ALRT' 300 { alert { bounds 1 2 3 4 items 301 stages 0x00C4 } }
    resource 'DITL' 200 {
      items {
        button 120 230 140 300 "OK"
        edit 58 73 74 297 "Copy"
        text 10 70 46 300 "Compact ^0?" disabled
        icon 10 20 42 52 128
        user 0 0 10 10
      }
    }
  )");
  ASSERT_TRUE(c.ok) << c.error;
  ASSERT_EQ(c.out.items.size(), 4u);
  const std::vector<uint8_t> menu = {
      0, 130,  0,   0,    0,   0,   0,   0,   0,   0,  // id, width, height, definition, filler
      0, 0,    0,   0x1B,  // enabled: the menu (bit 0), items 1, 3 and 4
      4, 'F',  'i', 'l',  'e', 5,   'O', 'p', 'e', 'n', 0xC9, 0,    'O', 0,
      0, 1,    '-', 0,    0,   0,   0,   6,   'R', 'e', 'c',  'e',  'n', 't',
      0, 0x1B, 131, 0,    4,   'B', 'o', 'l', 'd', 3,   0,    0x12, 1,   0};
  EXPECT_EQ(c.out.items[0].data, menu);
  // The dialog forms read back as the layer reads them.
  TbxDialogTemplate d;
  const std::vector<uint8_t>& dlog = c.out.items[1].data;
  ASSERT_TRUE(TbxDialogTemplateDecode(dlog.data(), dlog.size(), &d));
  EXPECT_EQ(d.bounds.right, 370);
  EXPECT_EQ(d.procId, 5);
  EXPECT_TRUE(d.goAway);
  EXPECT_FALSE(d.visible);
  EXPECT_EQ(d.refCon, -2);
  EXPECT_EQ(d.itemsId, 200);
  EXPECT_EQ(d.title, "Compact");
  TbxAlertTemplate a;
  const std::vector<uint8_t>& alrt = c.out.items[2].data;
  ASSERT_TRUE(TbxAlertTemplateDecode(alrt.data(), alrt.size(), &a));
  EXPECT_EQ(a.itemsId, 301);
  EXPECT_EQ(a.stages, 0x00C4);
  std::vector<TbxDialogItemTemplate> items;
  const std::vector<uint8_t>& ditl = c.out.items[3].data;
  ASSERT_TRUE(TbxItemListDecode(ditl.data(), ditl.size(), &items));
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].kind, kTbxButtonItem);
  EXPECT_EQ(items[0].text, "OK");
  EXPECT_EQ(items[1].kind, kTbxEditTextItem);
  EXPECT_EQ(items[1].box.right, 297);
  EXPECT_EQ(items[2].text, "Compact ^0?");
  EXPECT_FALSE(items[2].enabled);
  EXPECT_EQ(items[3].resourceId, 128);
  EXPECT_EQ(items[4].kind, kTbxUserItem);
  // Each item 13 bytes before its data; the text's 11 bytes padded to 12.
  EXPECT_EQ(ditl.size(), 2 + (13 + 3) + (13 + 5) + (13 + 13) + (13 + 3) + (13 + 1u));

  const char* const errors[][2] = {
      {"resource 'DLOG' 1 { dialog { proc 1 } }", "a dialog needs its bounds"},
      {"resource 'DLOG' 1 { dialog { size 1 } }", "unknown dialog option size"},
      {"resource 'ALRT' 1 { alert { bounds 1 2 3 4 } }", "an alert needs its bounds and items"},
      {"resource 'DITL' 1 { items { } }", "an item list needs an item"},
      {"resource 'DITL' 1 { items { slider 1 2 3 4 } }", "an item such as button"},
      {"resource 'DITL' 1 { items { button 1 2 3 \"OK\" } }", "a number is needed"},
      {"resource 'MENU' 1 { menu \"M\" { item \"A\" key \"AB\" } }", "one character is needed"},
      {"resource 'MENU' 1 { menu \"M\" { item \"A\" colour 2 } }", "unknown menu item option"},
  };
  for (const auto& e : errors) {
    const Compiled got = Compile(e[0]);
    EXPECT_FALSE(got.ok) << e[0];
    EXPECT_NE(got.error.find(e[1]), std::string::npos) << e[0] << " gave " << got.error;
  }
}

}  // namespace
