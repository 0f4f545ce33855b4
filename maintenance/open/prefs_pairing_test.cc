#include <gtest/gtest.h>

#include <cstring>

#include "engine/datafile/allocation.h"
#include "kernel/values/vstring_kinds.h"
#include "maintenance/open/data_pairing.h"
#include "maintenance/open/open_test_support.h"
#include "maintenance/open/prefs_xml_data.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

using open_test::OpenTest;

bool gToken = false, gSuper = false;
bool Token() { return gToken; }
bool Super() { return gSuper; }

class PairingTest : public OpenTest {
 protected:
  void SetUp() override {
    OpenTest::SetUp();
    gToken = gSuper = false;
    PairingHooks hooks;
    hooks.has_login_token = &Token;
    hooks.current_user_is_super = &Super;
    SetPairingHooks(hooks);
  }
};

TEST_F(PairingTest, ComparePairingDecidesEveryCase) {
  struct Case {
    const char* name;
    const char* structure;  // null: none
    const char* data;
    bool token, super;
    std::vector<bool> answers;
    const char* typed;  // the text typed in the pairing dialog; null: nothing
    bool accepted;
    uint8_t write;
    int16_t error;  // LastOSError when refused
  };
  // clang-format off
  const Case cases[] = {
      {"equal", "pair", "pair", false, false, {}, nullptr, true, 0, 0},
      {"neither", nullptr, nullptr, false, false, {}, nullptr, true, 0, 0},
      {"different", "s3cret", "other", true, true, {}, nullptr, false, 0, 125},
      {"only the data file", nullptr, "pair", true, true, {}, nullptr, false, 0, 125},
      {"only the structure, no login", "s3cret", nullptr, false, false, {true}, "s3cret", false, 0, 3},
      {"only the structure, not super", "s3cret", nullptr, true, false, {true}, "s3cret", false, 0, 3},
      {"only the structure, super", "s3cret", nullptr, true, true, {true}, "s3cret", true, 1, 0},
      {"super declines", "s3cret", nullptr, true, true, {false}, "s3cret", false, 0, 125},
      {"super types nothing", "s3cret", nullptr, true, true, {true}, nullptr, false, 0, 125},
      {"super types another text", "s3cret", nullptr, true, true, {true}, "guess", false, 0, 125},
      {"super types it in another case", "s3cret", nullptr, true, true, {true}, "S3CRET", false, 0, 125},
      {"super types a longer text", "s3cret", nullptr, true, true, {true}, "s3cret!", false, 0, 125},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    questions_.answers.clear();
    questions_.texts.clear();
    questions_.asked.clear();
    for (bool a : c.answers) questions_.Push(a);
    if (c.typed) questions_.PushText(c.typed);
    gToken = c.token;
    gSuper = c.super;
    const auto s = P(c.structure ? c.structure : ""), d = P(c.data ? c.data : "");
    uint8_t write = 9;
    LastOSError = 0;
    EXPECT_EQ(ComparePairing(c.structure != nullptr, s.data(), c.data != nullptr, d.data(), &write),
              c.accepted);
    EXPECT_EQ(write, c.write);
    if (!c.accepted) {
      EXPECT_EQ(LastOSError, c.error);
      EXPECT_TRUE(Asked("alert:"));
    }
    // The structure's text is never shown in a question.
    if (c.structure && std::string(c.structure) != (c.data ? c.data : "")) {
      for (const auto& a : questions_.asked) EXPECT_EQ(a.find(c.structure), std::string::npos) << a;
    }
  }
}

TEST_F(PairingTest, TheSuperUserPairsADataFileThatHasNoText) {
  const TbxFileSpec data = BuildData(1);
  const auto text = P("pair-1");
  ASSERT_EQ(ResPutPString(kPairingType, kStructurePairingId, text.data()), 0);
  gToken = gSuper = true;
  questions_.Push(true);
  questions_.PushText("pair-1");
  ASSERT_EQ(Open(data), 0);
  TbxStr255 stored{};
  ASSERT_EQ(GetPrefWEDD(stored), 0);
  EXPECT_EQ(PString(stored), "pair-1");
  CloseDataFile();

  // Now paired: opens without a question, read back from the data file.
  gToken = gSuper = false;
  questions_.asked.clear();
  ASSERT_EQ(Open(data), 0);
  EXPECT_TRUE(questions_.asked.empty());
  CloseDataFile();

  // Another structure text: refused with 1, the file closed.
  const auto other = P("pair-2");
  ASSERT_EQ(ResPutPString(kPairingType, kStructurePairingId, other.data()), 0);
  EXPECT_EQ(Open(data), 1);
  EXPECT_TRUE(gDataFile.segments.empty());
}

TEST_F(PairingTest, AnyOtherUserIsRefused) {
  const TbxFileSpec data = BuildData(1);
  const auto text = P("pair-1");
  ASSERT_EQ(ResPutPString(kPairingType, kStructurePairingId, text.data()), 0);
  gToken = true;
  EXPECT_EQ(Open(data), 1);
  EXPECT_TRUE(Asked("alert:"));
}

TEST_F(PairingTest, PreferencesReuseTheirBlocksWithinTheSameUnitCount) {
  ASSERT_EQ(Open(BuildData(1)), 0);
  VPrefsXMLData* prefs = DataPrefs();
  ASSERT_NE(prefs, nullptr);
  VText t;
  t.FromCString("a", kEncodingUtf8);
  ASSERT_TRUE(prefs->SetTextAtPath(kPrefStructurePathKey, t))
      << prefs->Result() << " " << LastEngineError;
  const DataAddress first = gDataFile.header.xmlAddress;
  const int32_t firstLength = gDataFile.header.xmlLength;
  ASSERT_GE(first, 0);
  ASSERT_GT(firstLength, 0);
  const int32_t room = (firstLength + 127) / 128 * 128 - firstLength;
  ASSERT_GT(room, 1);

  t.FromCString(std::string(size_t(room), 'b').c_str(), kEncodingUtf8);
  ASSERT_TRUE(prefs->SetTextAtPath(kPrefStructurePathKey, t));
  EXPECT_EQ(gDataFile.header.xmlAddress, first) << "same unit count: same blocks";
  EXPECT_EQ(gDataFile.header.xmlLength, firstLength + room - 1);

  t.FromCString(std::string(400, 'c').c_str(), kEncodingUtf8);
  ASSERT_TRUE(prefs->SetTextAtPath(kPrefStructurePathKey, t));
  const DataAddress moved = gDataFile.header.xmlAddress;
  EXPECT_NE(moved, first);
  EXPECT_TRUE(BlocksAreFree(first, 128)) << "the old blocks are freed";
  CloseDataFile();

  // Stored in the data file: read back after reopening.
  ASSERT_EQ(Open(gDatabaseFiles.dataSpec), 0);
  TbxStr255 path{};
  ASSERT_EQ(GetPrefStructurePath(path), 0);
  EXPECT_EQ(PString(path), std::string(255, 'c')) << "the path is read as a length-prefixed string";
}

TEST_F(PairingTest, PreferencesThatDoNotParseAreDiscarded) {
  ASSERT_EQ(Open(BuildData(1)), 0);
  const std::string junk = "<PreferencesQz><unclosed>";
  TbxHandle h = TbxHandleNew(int32_t(junk.size()));
  std::memcpy(TbxHandleDeref(h), junk.data(), junk.size());
  ASSERT_TRUE(DataPrefs()->Store(h));
  TbxHandleDispose(h);
  const DataAddress at = gDataFile.header.xmlAddress;
  CloseDataFile();

  ASSERT_EQ(Open(gDatabaseFiles.dataSpec), 0);
  TbxStr255 text{};
  EXPECT_EQ(GetPrefWEDD(text), -1);
  EXPECT_EQ(gDataFile.header.xmlAddress, -1);
  EXPECT_EQ(gDataFile.header.xmlLength, 0);
  EXPECT_TRUE(BlocksAreFree(at, 128));
}

TEST_F(PairingTest, AStoredLengthPastTheFileIsNotRead) {
  ASSERT_EQ(Open(BuildData(1)), 0);
  gDataFile.header.xmlAddress = 64 * 1000;
  gDataFile.header.xmlLength = 1 << 20;
  char* text = nullptr;
  int32_t length = 0;
  EXPECT_EQ(DataPrefs()->ReadStored(&text, &length), -1);
  EXPECT_EQ(text, nullptr);
  gDataFile.header.xmlLength = -5;
  EXPECT_EQ(DataPrefs()->ReadStored(&text, &length), -1);
}

}  // namespace

namespace {

bool FakeStructurePath(TbxPString out) {
  static const char kPath[] = "/db/Base.QzB";
  out[0] = uint8_t(sizeof kPath - 1);
  std::memcpy(out + 1, kPath, sizeof kPath - 1);
  return true;
}

TEST_F(PairingTest, OpeningStoresTheStructurePathThroughTheStructureHooks) {
  StructureResourceHooks hooks;
  const StructurePrefRoutines routines = StructurePrefHooks();
  hooks.get_pref_structure_path = routines.get_pref_structure_path;
  hooks.set_pref_structure_path = routines.set_pref_structure_path;
  hooks.structure_path = &FakeStructurePath;
  SetStructureResourceHooks(hooks);
  const TbxFileSpec data = BuildData(1);
  ASSERT_EQ(Open(data), 0);
  ASSERT_GE(gDataFile.header.xmlAddress, 0);
  CloseDataFile();

  ASSERT_EQ(Open(data), 0);
  TbxStr255 path{};
  ASSERT_EQ(GetPrefStructurePath(path), 0);
  EXPECT_EQ(PString(path), "/db/Base.QzB");
  SetStructureResourceHooks(StructureResourceHooks{});
}

}  // namespace
