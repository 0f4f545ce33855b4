#include "resources/pseudo/type_swappers.h"

#include <gtest/gtest.h>

#include <random>

#include "resources/pseudo/pseudo_swap_hooks.h"
#include "resources/pseudo/swap_template.h"
#include "resources/pseudo/type_swappers_test_support.h"

namespace {

using swaptest::Bytes;
using swaptest::Image;
using swaptest::Twin;

constexpr TbxResType T(const char (&s)[5]) { return TbxFourCC(s); }

class TypeSwappersTest : public testing::Test {
 protected:
  void SetUp() override { swaptest::LoadProjectTemplates(); }
  void TearDown() override {
    SetSwapResourceByTypeProc(nullptr);
    const unsigned char builtIn[] = "\x0AQzAccounts";
    SetAccountScrambleKey(builtIn);
    ResetSwapTemplates();
  }
};

void ScrambleWith(Bytes* b, const char* key) {
  size_t n = std::strlen(key);
  for (size_t i = 0; i < b->size(); ++i) (*b)[i] ^= uint8_t(key[i % n]);
}

struct Sample {
  const char* name;
  TbxResType type;
  swaptest::Build build;
};

// One resource of each kind of layout the structure file holds, as the owning
// layouts describe it.
const Sample kSamples[] = {
    {"table descriptor", T("FIQz"),
     [](Image& m) {
       m.U16(2).Words(3).U16(40).U32(0).Words(6).Raw({1, 0}).U16(0);
       for (int f = 0; f < 2; ++f) m.Name32("Field").Raw({8, 0}).Words(16);
     }},
    {"table directory", T("PRQz"),
     [](Image& m) {
       m.U16(2).U16(6414).Raw({15, 15}).Fill(4).U16(4444).Words(16).U32(54000).Longs(2);
       m.Fill(2).Words(4).U16(0).U16(80).Raw({1, 0, 1, 1, 1, 0, 0, 0});
       for (int t = 0; t < 2; ++t) m.Words(6).Raw({1, 0});
     }},
    {"forms list", T("TFQz"),
     [](Image& m) {
       m.U16(1).U16(1).U16(0);
       m.Name32("Input").Words(1).Fill(6).Words(1).Fill(2).Words(2).Fill(144).U16(13877);
       m.Fill(4).Longs(1).Fill(16).Words(2).Fill(46).Words(1);
     }},
    {"project methods", T("TPQz"),
     [](Image& m) {
       for (int i = 0; i < 3; ++i) m.Name32("Method").Words(1).Fill(4).Words(2).Fill(2);
     }},
    {"tips", T("LiHe"),
     [](Image& m) {
       for (int i = 0; i < 2; ++i) m.Fill(16).Words(1);
     }},
    {"list directory", T("LEQz"),
     [](Image& m) { m.U16(2).U32(7).Name32("Colours").U16(130).Name32("Sizes").U16(131).Fill(4); }},
    {"menu", T("MEN4"),
     [](Image& m) {
       m.U16(2).Fill(16).U16(0).U32(0);
       for (int i = 0; i < 2; ++i) m.Fill(64).Words(1).Fill(4).Words(3).Fill(10);
     }},
    {"menu bar", T("BAQz"),
     [](Image& m) { m.U16(2).Words(2).Fill(6).U16(128).Fill(4).U16(129).Fill(4).Fill(6); }},
    {"named filters", T("STQz"), [](Image& m) { m.U16(1).Name32("Zip").Fill(82); }},
    {"resource names", T("NAM#"),
     [](Image& m) {
       m.U32(2).U32(T("FOQz")).U32(2).U16(128).Name32("Input").U16(129).Name32("Output");
       m.U32(T("CCQz")).U32(1).U16(7).Name32("Startup");
     }},
    {"users and groups", T("PAQz"),
     [](Image& m) {
       m.U16(0xA0A0).U16(2).U16(2);
       for (int u = 0; u < 2; ++u) m.U32(uint32_t(-4444 + u)).Fill(80).Longs(7);
       m.U16(2).Name32("Group").U16(2).U16(9).U16(1).U16(15002);
       m.U16(0).Name32("Empty").U16(0).U16(3);
     }},
    {"older users", T("PAQz"),
     [](Image& m) {
       m.U16(1).U16(1).U32(5).Fill(64).Longs(7);
       m.U16(1).Name32("Group").U16(1).U16(4).U16(1);
     }},
    {"method", T("CCQz"),
     [](Image& m) {
       m.U16(80).U16(40).U16(400).U16(400).U16(uint16_t(-2));
       // A line of tokens: 114 bytes.
       m.U16(16 + 114 + 2).U16(0).U16(114).U16(0).Raw({0, 0}).U16(50).U16(50).U16(250).U16(350);
       m.Raw({1, 0}).U16(301);                            // command call
       m.Raw({2, 0, 9, 0}).U32(123456);                   // long integer literal
       m.Raw({3, 0}).U16(4).U16(2).U16(2).U16(7).U16(8);  // field reference, path of 2
       m.Raw({22, 0, 5, 2}).U16(3).U16(9);                // encoded plug-in command
       m.Raw({23, 0, 0x12, 0x34}).Text("abc");            // comment
       m.Raw({0, 0, 5, 0});                               // operator
       m.Raw({13, 0}).U16(1);                             // parameter
       m.Raw({2, 0, 4, 0}).U16(2024).U16(12).U16(28);     // date literal
       m.Raw({2, 0, 1, 0}).Fill(10);                      // real literal, big-endian always
       m.Raw({2, 0, 0, 0}).Text("text");                  // string literal
       m.Raw({9, 0}).Text("v1");                          // process variable
       m.Raw({10, 0}).Fill(4);                            // as long as the token before
       m.Raw({2, 0, 25, 0}).U32(7).U32(8);                // wide literal
       m.Raw({36, 0}).Text("abc");                        // named constant by name
       m.Raw({14, 0});                                    // While
       m.Raw({0, 0});                                     // the line's slack
       // A compiled line: no tokens, two values left alone.
       m.U16(24).U16(0).U16(0xFFFF).U16(0).Raw({0, 0}).Words(4).Fill(8);
     }},
    {"form", T("FOQz"),
     [](Image& m) {
       m.Raw({0, 13}).U16(5);
       m.Raw({2, 0}).Words(6).Fill(18).Words(2);                // rectangle
       m.Raw({5, 0}).Words(4).Fill(8).Words(6).U16(3).Fill(4);  // text of 3 characters
       m.Raw({1, 0}).Words(8).Fill(6).Words(3).Text("Name");    // field
       m.U16(0xFFFE).U16(77).U16(1);                            // tip, entry information
       m.Words(1).Fill(2).Words(1).Fill(2).Words(1).Fill(58).Text("ab");
       m.Raw({18, 0}).Words(4);                           // group
       m.Raw({19, 0}).Words(6).Fill(18).Words(4);         //   matrix
       m.Raw({0, 0});                                     //   end of the group
       m.Raw({10, 0}).Words(4).U32(12).Words(5).Fill(2);  // picture
     }},
    {"help header list", T("QzHE"),
     [](Image& m) {
       m.U32(T("QzHH")).Longs(2).U16(2);
       for (int r = 0; r < 2; ++r) m.Longs(1).Words(8);
       m.Longs(1);
     }},
    {"sectioned header list", T("FOHE"),
     [](Image& m) {
       m.U32(T("QzHx")).U32(3).Fill(4);
       m.U32(24).U16(1).U16(1).Longs(4).Words(2);
       m.U32(18).Words(4).Fill(2).Words(4);
     }},
    {"long style list", T("Styl"),
     [](Image& m) { m.U16(1).Words(1).Fill(32).Words(1).U16(5).Fill(5 * 68); }},
    {"short style list", T("Stlx"),
     [](Image& m) {
       m.U16(2).Words(1);
       for (int i = 0; i < 2; ++i) m.Fill(32).Words(1).Fill(204);
     }},
    {"colour table", T("clut"), [](Image& m) { m.Longs(1).Words(1).U16(1).Words(8); }},
    {"picture list", T("PIC#"),
     [](Image& m) { m.U16(2).Name32("One").Words(1).Name32("Two").Words(1); }},
    {"font list", T("FON#"), [](Image& m) { m.U16(2).U16(3).Text("Geneva").U16(4).Text("ab"); }},
    {"code record", T("cdQz"), [](Image& m) { m.Longs(2).Words(1).Longs(1); }},
    {"print record", T("plpr"), [](Image& m) { m.Longs(1).Words(2).Longs(2); }},
    {"PIWZ", T("PIWZ"), [](Image& m) { m.Longs(2).Words(4); }},
    {"QT record", T("QTim"), [](Image& m) { m.Longs(5).Words(1).Longs(4); }},
    {"picture head", T("PICT"), [](Image& m) { m.Words(5).Fill(21); }},
    {"all 16-bit", T("DBPR"), [](Image& m) { m.Words(10).Fill(1); }},
    {"all 32-bit", T("offs"), [](Image& m) { m.Longs(5).Fill(3); }},
    {"first 32-bit", T("RWDB"), [](Image& m) { m.Longs(1).Fill(6); }},
    {"nothing", T("MOD4"), [](Image& m) { m.Fill(30); }},
    {"fi text", T("Fi01"), [](Image& m) { m.Text("hello", false); }},
    {"f of 48 bytes", T("fxyz"), [](Image& m) { m.Words(24); }},
    {"l of 14 bytes", T("lxyz"), [](Image& m) { m.Words(7); }},
    {"x of 8 bytes", T("xyzw"), [](Image& m) { m.Words(4); }},
};

// Each sample built big-endian converts to the little-endian image and back.
TEST_F(TypeSwappersTest, LayoutsTurnTheFieldsTheirOwnersDefine) {
  for (const Sample& s : kSamples) {
    SCOPED_TRACE(s.name);
    Twin twin = swaptest::Make(s.build);
    if (s.type == T("PAQz")) {
      ScrambleWith(&twin.big, "QzAccounts");
      ScrambleWith(&twin.little, "QzAccounts");
    }
    Bytes b = twin.big;
    EXPECT_TRUE(SwapResourceFromFile(true, s.type, int32_t(b.size()), b.data()));
    EXPECT_FALSE(SwapErrorFlag);
    EXPECT_EQ(b, twin.little);
    EXPECT_TRUE(SwapResourceToFile(true, s.type, int32_t(b.size()), b.data()));
    EXPECT_FALSE(SwapErrorFlag);
    EXPECT_EQ(b, twin.big);
  }
}

// Every type of the tables: file order -> native -> file order, and the
// reverse, give back the bytes, whatever they hold.
TEST_F(TypeSwappersTest, EveryTypeSurvivesBothRoundTrips) {
  const char* types[] = {
      "****", "ALDN", "BKBK", "BKBP", "BKDP", "BKSP", "BLDA", "BXPP", "CERT", "CMN#", "DOCH",
      "FO4U", "HEQz", "HTad", "IOth", "KOpt", "LBKP", "LCKM", "LPME", "List", "Look", "M68K",
      "MAP4", "MEGA", "MEPL", "MNFG", "MOD4", "MPPC", "MX86", "PBNM", "PKEY", "PRPG", "PSQz",
      "PrTo", "QATZ", "SENM", "SGAN", "SGGA", "SHCW", "SOna", "SOpr", "SOse", "STR ", "UUID",
      "VART", "VLFG", "WEDD", "WFSH", "WNQz", "Webf", "XTDE", "XXQz", "atbl", "brkl", "brkp",
      "comp", "dbpr", "dbws", "fnam", "form", "hmpg", "moQz", "path", "tmpf", "webl", "xmd@",
      "#GMO", "#GRP", "#MOD", "CRCM", "DBPR", "DICS", "DTPT", "FGdf", "FOR#", "KEYS", "LAYc",
      "LIBA", "POSW", "PRO#", "QzTR", "SHDT", "TRI2", "VEQz", "ZRNT", "enu ", "expl", "exru",
      "fbo_", "pass", "proc", "rex1", "schd", "stru", "x001", "xfon", "DPrt", "QzQz", "RegI",
      "RegR", "RegS", "TBa2", "TBar", "XCXC", "grac", "mem!", "offs", "tim!", "AUre", "CPEL",
      "CrSh", "FEc3", "FEsu", "HTpo", "HTpr", "PUBL", "QzCo", "RTOL", "RWDB", "RtoL", "SEpo",
      "SOOK", "TRHE", "afgn", "cmps", "cook", "creg", "cset", "dusr", "eSSL", "fnum", "fsiz",
      "keAl", "keMR", "keTI", "pver", "rmax", "shpr", "sslP", "tmpm", "umod", "wasw", "wcgi",
      "wcon", "wcpt", "wePR", "wgen", "wjsc", "wlog", "wpas", "wpgc", "wpgo", "wprs", "wsla",
      "wvar", "xchr", "MEPI", "PICT", "FIQz", "TFQz", "LEQz", "ENQz", "WLQz", "MEN4", "BAQz",
      "STQz", "StyS", "SCD#", "TAB#", "FGps", "FGS#", "FGls", "FGpp", "FGlp", "FGdl", "FGb#",
      "FGa#", "PRQz", "LiHe", "TPQz", "SYNT", "QzHE", "BAHE", "CCHE", "FIHE", "FOHE", "GRHE",
      "IHHE", "MEHE", "FOQz", "FON#", "CCQz", "ccQz", "PAQz", "PIC#", "NAM#", "cdQz", "plpr",
      "PIWZ", "clut", "Styl", "Stlx", "QTab",
      // known at one size only
      "fab1", "lab1", "mab1", "xab1"};
  std::mt19937 random(11);
  for (const char* name : types) {
    const TbxResType type = TbxFourCC(*reinterpret_cast<const char(*)[5]>(name));
    for (size_t size : {1, 2, 7, 8, 14, 48, 100, 513}) {
      Bytes original(size);
      for (auto& x : original) x = uint8_t(random() % 5);  // small counts and lengths
      Bytes b = original;
      const bool known = SwapResourceFromFile(true, type, int32_t(size), b.data());
      if (std::strcmp(name + 1, "ab1") != 0) {
        EXPECT_TRUE(known) << name << " size " << size;
      }
      SwapResourceToFile(true, type, int32_t(size), b.data());
      EXPECT_EQ(b, original) << name << " size " << size;
      SwapResourceToFile(true, type, int32_t(size), b.data());
      SwapResourceFromFile(true, type, int32_t(size), b.data());
      EXPECT_EQ(b, original) << name << " size " << size << ", native first";
    }
  }
}

TEST_F(TypeSwappersTest, EdgeCasesOfTheRules) {
  // A method resource of 9 bytes is damaged and left as it is.
  Bytes code = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_TRUE(SwapResourceFromFile(true, T("CCQz"), 9, code.data()));
  EXPECT_TRUE(SwapErrorFlag);
  EXPECT_EQ(code, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  SwapItemListResource(1, 9, code.data());
  EXPECT_TRUE(SwapErrorFlag);
  // A table directory of fewer than 10 bytes is not converted.
  Bytes small = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_TRUE(SwapResourceFromFile(true, T("PRQz"), 9, small.data()));
  EXPECT_FALSE(SwapErrorFlag);
  EXPECT_EQ(small, (Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  // An IFF form is left to the IFF reader, in either byte order.
  for (Bytes form :
       {Bytes{'F', 'O', 'R', 'M', 0, 0, 0, 8}, Bytes{'M', 'R', 'O', 'F', 8, 0, 0, 0}}) {
    Bytes b = form;
    EXPECT_TRUE(SwapResourceFromFile(true, T("FOQz"), 8, b.data()));
    EXPECT_EQ(b, form);
  }
  // A clear convert flag changes nothing, for known and unknown types.
  for (TbxResType type : {T("FIQz"), T("zzzz")}) {
    Bytes b = {1, 2, 3, 4};
    EXPECT_TRUE(SwapResourceFromFile(false, type, 4, b.data()));
    EXPECT_TRUE(SwapResourceToFile(false, type, 4, b.data()));
    EXPECT_EQ(b, (Bytes{1, 2, 3, 4}));
  }
  // Unknown types, and the fallbacks that need a size: untouched, false.
  const struct {
    const char* type;
    Bytes data;
    bool fromKnown, toKnown;
  } fallbacks[] = {
      {"zzzz", {1, 2, 3, 4}, false, false},
      {"mxyz", {1, 2, 3, 4, 5, 6, 7, 8, 9}, false, false},
      {"Fi01", {2, 'a', 'b', 'c'}, true, false},  // to file only a length-prefixed text
      {"fxyz", Bytes(47, 3), false, false},
  };
  for (const auto& f : fallbacks) {
    const TbxResType type = TbxFourCC(*reinterpret_cast<const char(*)[5]>(f.type));
    Bytes b = f.data;
    EXPECT_EQ(SwapResourceFromFile(true, type, int32_t(b.size()), b.data()), f.fromKnown) << f.type;
    EXPECT_EQ(SwapResourceToFile(true, type, int32_t(b.size()), b.data()), f.toKnown) << f.type;
    EXPECT_EQ(b, f.data);
  }
  // A picture list whose size does not match its count: only the count.
  Bytes pictures = {0, 2, 1, 2, 3, 4};
  SwapResourceFromFile(true, T("PIC#"), 6, pictures.data());
  EXPECT_EQ(pictures, (Bytes{2, 0, 1, 2, 3, 4}));
  // Empty data are no error.
  EXPECT_TRUE(SwapResourceFromFile(true, T("CCQz"), 0, nullptr));
  EXPECT_FALSE(SwapErrorFlag);
}

// Data shorter than their layout, or inconsistent with it, set SwapErrorFlag;
// what fits stays converted.
TEST_F(TypeSwappersTest, ShortOrInconsistentDataSetTheFlag) {
  const struct {
    const char* name;
    TbxResType type;
    swaptest::Build build;
  } cases[] = {
      {"code record cut", T("cdQz"), [](Image& m) { m.Longs(2).Words(1).Fill(2); }},
      {"method line running past the end", T("CCQz"),
       [](Image& m) { m.Words(4).U16(1).U16(40).Words(8); }},
      {"method token of an unknown opcode", T("CCQz"),
       [](Image& m) {
         m.Words(4).U16(1).U16(16 + 4 + 2).U16(0).U16(4).U16(0).Raw({0, 0}).Words(4);
         m.Raw({37, 0, 0, 0}).Fill(2);
       }},
      {"member list whose count does not match", T("PAQz"),
       [](Image& m) { m.U16(0).U16(0).U16(1).Name32("G").U16(2).U16(0).U16(5); }},
      {"form object of an unknown kind", T("FOQz"),
       [](Image& m) { m.Raw({0, 13}).U16(2).Raw({2, 0}).Words(6).Fill(18).Words(2).Raw({7, 0}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Twin twin = swaptest::Make(c.build);
    if (c.type == T("PAQz")) {
      ScrambleWith(&twin.big, "QzAccounts");
      ScrambleWith(&twin.little, "QzAccounts");
    }
    Bytes b = twin.big;
    EXPECT_TRUE(SwapResourceFromFile(true, c.type, int32_t(b.size()), b.data()));
    EXPECT_TRUE(SwapErrorFlag);
    b = twin.little;
    SwapResourceToFile(true, c.type, int32_t(b.size()), b.data());
    SwapResourceFromFile(true, c.type, int32_t(b.size()), b.data());
    EXPECT_EQ(b, twin.little) << "a damaged resource still survives the round trip";
  }
  // The CCQz swapper under its other name sees the same damage.
  Twin cut = swaptest::Make([](Image& m) { m.Words(4).U16(1).U16(40).Words(8); });
  SwapItemListResource(1, int32_t(cut.big.size()), cut.big.data());
  EXPECT_TRUE(SwapErrorFlag);
}

TEST_F(TypeSwappersTest, TheAccountKeyIsASetting) {
  Twin twin =
      swaptest::Make([](Image& m) { m.U16(0xA0A0).U16(1).U16(0).U32(9).Fill(80).Longs(7); });
  ScrambleWith(&twin.big, "Other");
  ScrambleWith(&twin.little, "Other");
  const unsigned char key[] = "\x05Other";
  SetAccountScrambleKey(key);
  Bytes b = twin.big;
  SwapResourceFromFile(true, T("PAQz"), int32_t(b.size()), b.data());
  EXPECT_EQ(b, twin.little);
}

TEST_F(TypeSwappersTest, TheMaintenanceTypesGoToTheirConverter) {
  Bytes b = {1, 2, 3, 4};
  EXPECT_TRUE(SwapResourceFromFile(true, T("SYNT"), 4, b.data()));
  EXPECT_EQ(b, (Bytes{1, 2, 3, 4})) << "no converter installed: left as it is";
  static std::vector<std::pair<int, TbxResType>> calls;
  calls.clear();
  SetSwapResourceByTypeProc([](uint8_t direction, TbxResType type, int32_t size, void* data) {
    calls.push_back({direction, type});
    static_cast<uint8_t*>(data)[0] = uint8_t(size);
    return int16_t(0);
  });
  SwapResourceFromFile(true, T("SYNT"), 4, b.data());
  SwapResourceToFile(true, T("SYNT"), 4, b.data());
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], std::make_pair(1, T("SYNT")));
  EXPECT_EQ(calls[1], std::make_pair(0, T("SYNT")));
  EXPECT_EQ(b[0], 4);
}

TEST_F(TypeSwappersTest, InstallHandsThePseudoFormatItsConverters) {
  InstallPseudoSwappers();
  const PseudoSwapHooks& hooks = GetPseudoSwapHooks();
  EXPECT_EQ(hooks.from_file, &SwapResourceFromFile);
  EXPECT_EQ(hooks.to_file, &SwapResourceToFile);
  EXPECT_EQ(hooks.template_from_file, &SwapTemplateFromFile);
  EXPECT_EQ(hooks.template_to_file, &SwapTemplateToFile);
  SetPseudoSwapHooks(PseudoSwapHooks{});
}

}  // namespace
