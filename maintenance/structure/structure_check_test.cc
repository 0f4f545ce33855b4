// The structure check and repair on the fixture database: the check of a
// sound structure, damage one change at a time with the message it gives,
// the repair into a new file that then checks sound, and the open files left
// byte for byte as they were.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "maintenance/check/check_test_support.h"
#include "maintenance/database/database_test_support.h"
#include "maintenance/structure/check_dialog.h"
#include "maintenance/structure/check_repair_structure.h"
#include "maintenance/structure/checked_resources.h"
#include "maintenance/structure/structure_content_test_support.h"
#include "maintenance/structure/structure_operations.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class StructureCheckTest : public database_test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    texts_.Open();
    check_test::ResetCheckLog();
    SetStructureCheckHost(&host_);
    BuildDatabase(fixtures::EveryTypeTables(), fixtures::DataBuildOptions{});
  }
  void TearDown() override {
    SetStructureCheckHost(nullptr);
    check_test::ResetCheckLog();
    texts_.Close();
    DatabaseTest::TearDown();
  }
  void OpenBase() {
    ASSERT_EQ(OpenDatabase(0, Structure()), 0);
    ASSERT_EQ(DatabaseOpen, 1);
  }
  int16_t Run(int32_t kind, std::vector<ScriptedCheckHost::Click> clicks = {}) {
    host_ = ScriptedCheckHost{};
    host_.clicks.push_back({"vVerbose", 1});
    for (const auto& click : clicks) host_.clicks.push_back(click);
    host_.clicks.push_back({"bCheck", 0});
    StructureCheckRequest request;
    request.kind = kind;
    return CheckRepairStructure(request);
  }
  // The fixture's structure with methods, forms, lists, menus, pictures,
  // help, users and groups; change alters it before it is written.
  void AddContent(const std::function<void()>& change = {}) {
    using namespace structure_test;
    const int16_t ref = Open("Base.QzB");
    ASSERT_GT(ref, 0);
    const Bytes description = Get(TbxFourCC("PRQz"), 0);
    fields1_ = Read16(description, 78);
    if (access_ != 0) {
      Bytes d = description;
      for (size_t w = 0; w < 5; ++w) Set16(d, 80 + 2 * w, access_);
      Put(TbxFourCC("PRQz"), 0, d);
    }
    Bytes fields = Get(TbxFourCC("FIQz"), fields1_);
    Set16(fields, 2, 1001);
    Put(TbxFourCC("FIQz"), fields1_, fields);
    formsList_ = Read16(fields, 4);
    Put(TbxFourCC("CCQz"), 1000, MethodOfText("a:=1"));
    Put(TbxFourCC("CCQz"), 1001, MethodOfTokens(FieldToken(1, 2)));
    for (int16_t id : {1002, 1003, 1004, 1005, 1006}) Put(TbxFourCC("CCQz"), id, MethodOfText("b:=2"));
    Put(TbxFourCC("TPQz"), 0, ProjectMethods({{"Sound", 1000}}, access_));
    Bytes slots(20, 0xFF);
    Set16(slots, 0, 1005);
    Put(TbxFourCC("DBPR"), 0, slots);
    Put(TbxFourCC("TFQz"), formsList_,
        FormsList({{"Input", 2000, 1002, access_}, {"Layout", 2001, 0, access_}}));
    Put(TbxFourCC("FOQz"), 2000, OldForm({PlainObject(), VariableObject(1003, "vName")}), "Input");
    Put(TbxFourCC("FOQz"), 2001, LayoutForm(1004), "Layout");
    Bytes lists(74, 0);
    Set16(lists, 0, 2);
    PutName(lists, 6, "Colours");
    Set16(lists, 6 + 32, 1);
    PutName(lists, 40, "Sizes");
    Set16(lists, 40 + 32, 2);
    Put(TbxFourCC("LEQz"), 0, lists);
    Put(TbxFourCC("List"), 1, Bytes(206, 0));
    Put(TbxFourCC("List"), 2, Bytes(206, 0));
    Bytes bars;
    Set16(bars, 0, 1);
    Set16(bars, 2, 1);
    Put(TbxFourCC("LIBA"), 0, bars);
    Bytes bar(18, 0);
    Set16(bar, 0, 1);
    Set16(bar, 12, 1);
    Put(TbxFourCC("BAQz"), 1, bar);
    Bytes menu(110, 0);
    Set16(menu, 0, 1);
    PutName(menu, 2, "File");
    PutName(menu, 24, "Open");
    Set16(menu, 24 + 70, access_);
    Set16(menu, 24 + 72, access_);
    Put(TbxFourCC("MEN4"), 1, menu);
    Bytes pictures(36, 0);
    Set16(pictures, 0, 1);
    PutName(pictures, 2, "Logo");
    Set16(pictures, 34, 128);
    Put(TbxFourCC("PIC#"), 128, pictures);
    Put(TbxFourCC("PICT"), 128, Bytes(12, 0));
    Bytes help(18, 0);
    PutName(help, 0, "Tip");
    Set16(help, 16, 1);
    Put(TbxFourCC("LiHe"), 0, help);
    Put(TbxFourCC("HEQz"), 1, Bytes{3, 'T', 'i', 'p'});
    Put(TbxFourCC("PAQz"), 0, Users({{"Designer", ""}, {"Administrator", "adm"}}, {{1, 2}}));
    Put(TbxFourCC("PAQz"), 1, Users({{"Staff", ""}}, {{1, 2, 15001}}));
    if (change) change();
    ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);
  }

  // Repairs the open structure into Repaired.QzB and checks that one.
  int16_t RepairAndCheckResult() {
    questions_.PushFile(Structure("Repaired.QzB"));
    const int16_t repaired = Run(kStructureRepairKind);
    // A repair of a damaged structure reports the damage it mended (-1).
    if (repaired != 0 && repaired != -1) return repaired;
    const int16_t ref = PseudoOpenResFile(Structure("Repaired.QzB"), false);
    if (ref <= 0) return -9999;
    const int16_t open = gDatabaseFiles.structureRef;
    gDatabaseFiles.structureRef = ref;
    const int16_t result = Run(kStructureCheckKind);
    gDatabaseFiles.structureRef = open;
    PseudoCloseResFile(ref, false);
    return result;
  }
  // A resource of Repaired.QzB.
  structure_test::Bytes Repaired(TbxResType type, int16_t id) {
    const int16_t ref = PseudoOpenResFile(Structure("Repaired.QzB"), false);
    if (ref <= 0) return {};
    structure_test::Bytes b = structure_test::Get(type, id);
    PseudoCloseResFile(ref, false);
    PseudoSetCurResFile(gDatabaseFiles.structureRef);
    return b;
  }

  std::string Errors() const {
    auto it = host_.texts.find("vErrors");
    return it == host_.texts.end() ? std::string() : it->second;
  }

  check_test::AppTexts texts_;
  int16_t fields1_ = 0, formsList_ = 0, subFormsList_ = 0, access_ = 0;
  ScriptedCheckHost host_;
};

TEST_F(StructureCheckTest, TheFixtureStructureChecksSound) {
  OpenBase();
  EXPECT_EQ(Run(kStructureCheckKind), 0) << Errors();
}

TEST_F(StructureCheckTest, AStructureWithEveryKindOfContentChecksSound) {
  AddContent();
  OpenBase();
  EXPECT_EQ(Run(kStructureCheckKind), 0) << Errors();
  EXPECT_EQ(host_.texts["vStatus1"], check_test::Item(8021, 12));
  // With the methods nothing uses looked for: 1006 is one.
  EXPECT_EQ(Run(kStructureCheckKind, {{"tSelectOp", 10}}), 0) << Errors();
  EXPECT_EQ(host_.texts["vStatus1"], check_test::Item(8021, 14));
  EXPECT_NE(Errors().find("Methods used by nothing: 1, 1 sound, 0 damaged."), std::string::npos)
      << Errors();
  EXPECT_EQ(host_.form, "FDCheckStruct");
  EXPECT_EQ(host_.page, 2);
}

TEST_F(StructureCheckTest, ARepairLeavesTheOpenFilesAsTheyWereAndItsResultChecksSound) {
  AddContent();
  OpenBase();
  const std::vector<uint8_t> structure = FileBytes(PathOf("Base.QzB"));
  const std::vector<uint8_t> companion = FileBytes(PathOf("Base.RSR"));
  EXPECT_EQ(Run(kStructureCheckKind), 0) << Errors();
  EXPECT_EQ(FileBytes(PathOf("Base.QzB")), structure);
  EXPECT_EQ(FileBytes(PathOf("Base.RSR")), companion);

  questions_.PushFile(Structure("Repaired.QzB"));
  EXPECT_EQ(Run(kStructureRepairKind), 0) << Errors();
  EXPECT_EQ(host_.form, "FDRepairStruct");
  EXPECT_EQ(FileBytes(PathOf("Base.QzB")), structure);
  EXPECT_EQ(FileBytes(PathOf("Base.RSR")), companion);
  ASSERT_FALSE(FileBytes(PathOf("Repaired.RSR")).empty());

  const int16_t repaired = PseudoOpenResFile(Structure("Repaired.QzB"), false);
  ASSERT_GT(repaired, 0);
  const int16_t open = gDatabaseFiles.structureRef;
  gDatabaseFiles.structureRef = repaired;
  EXPECT_EQ(Run(kStructureCheckKind), 0) << Errors();
  gDatabaseFiles.structureRef = open;
  PseudoCloseResFile(repaired, false);
}

TEST_F(StructureCheckTest, ARepairToAFileOfTheOpenDatabaseIsRefused) {
  OpenBase();
  questions_.PushFile(Structure("Base.QzD"));
  EXPECT_EQ(Run(kStructureRepairKind), -128);
  EXPECT_FALSE(FileBytes(PathOf("Base.QzD")).empty());
}

// The message of a resource: its type and id, then the end of 'STR#' 8021
// item (after the carets).
std::string MessageOf(TbxResType type, int16_t id, int16_t item) {
  const std::string t = check_test::Item(8021, item);
  return FourChars(type) + " " + std::to_string(id) + t.substr(t.rfind('^') + 1);
}

// Moves the map entry of (type, from) to id to: two resources of one id.
void RenumberInMap(const std::string& path, TbxResType type, int16_t from, int16_t to) {
  std::vector<uint8_t> b = FileBytes(path);
  uint32_t map;
  std::memcpy(&map, b.data() + 8, 4);
  int16_t types;
  std::memcpy(&types, b.data() + map, 2);
  size_t at = map + 2;
  for (int16_t t = 0; t < types; ++t) {
    int16_t n;
    uint32_t code;
    std::memcpy(&n, b.data() + at, 2);
    std::memcpy(&code, b.data() + at + 2, 4);
    for (int16_t e = 0; e < n; ++e) {
      const size_t entry = at + 6 + 20 * size_t(e);
      int16_t id;
      std::memcpy(&id, b.data() + entry + 14, 2);
      if (code == type && id == from) std::memcpy(b.data() + entry + 14, &to, 2);
    }
    at += 6 + 20 * size_t(n);
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), long(b.size()));
}

struct DamageCase {
  const char* name;
  std::function<void(int16_t formsList)> change;
  TbxResType type;
  int16_t id;
  int16_t item;
};

using namespace structure_test;

Bytes GroupsWithList(std::vector<int16_t> members, int16_t storedCount) {
  Bytes b = security_test::AccountsBytes({{"Staff", ""}}, {members}, false);
  Set16(b, 6 + 112 + 2 + 32, storedCount);
  return security_test::Scrambled(b);
}

const DamageCase kDamageCases[] = {
    {"a second PICT 128", [](int16_t) { Put(TbxFourCC("PICT"), 129, Bytes(12, 0)); },
     TbxFourCC("PICT"), 128, 35},
    {"LEQz 0 of count 2 in 73 bytes",
     [](int16_t) {
       Bytes lists = Get(TbxFourCC("LEQz"), 0);
       lists.resize(73);
       Put(TbxFourCC("LEQz"), 0, lists);
     },
     TbxFourCC("LEQz"), 0, 21},
    {"a field of table 3 of 2",
     [](int16_t) { Put(TbxFourCC("CCQz"), 1001, MethodOfTokens(FieldToken(3, 1))); },
     TbxFourCC("CCQz"), 1001, 28},
    {"a literal of type 6",
     [](int16_t) { Put(TbxFourCC("CCQz"), 1000, MethodOfTokens(LiteralToken(6))); },
     TbxFourCC("CCQz"), 1000, 27},
    {"operator 25",
     [](int16_t) { Put(TbxFourCC("CCQz"), 1002, MethodOfTokens(OperatorToken(25))); },
     TbxFourCC("CCQz"), 1002, 26},
    {"a group whose member counts differ",
     [](int16_t) { Put(TbxFourCC("PAQz"), 1, GroupsWithList({1, 2}, 1)); }, TbxFourCC("PAQz"), 1,
     21},
    {"a group with an unknown member",
     [](int16_t) { Put(TbxFourCC("PAQz"), 1, GroupsWithList({1, 99}, 2)); }, TbxFourCC("PAQz"), 1,
     21},
    {"a form definition one byte longer than its objects",
     [](int16_t) {
       Bytes form = OldForm({PlainObject(), VariableObject(1003, "vName")});
       form.push_back(0);
       Put(TbxFourCC("FOQz"), 2000, form, "Input");
     },
     TbxFourCC("FOQz"), 2000, 21},
    {"a forms list whose default form is 5 of 3",
     [](int16_t list) {
       Put(TbxFourCC("TFQz"), list,
           FormsList({{"Input", 2000, 1002}, {"Layout", 2001, 0}, {"Again", 2001, 0}}, 5, 1));
     },
     TbxFourCC("TFQz"), -1, 21},
};

TEST_F(StructureCheckTest, AfterAGroupsRepairEveryAccessWordIsZero) {
  access_ = 7;
  AddContent([] { Put(TbxFourCC("PAQz"), 1, GroupsWithList({1, 99}, 2)); });
  OpenBase();
  EXPECT_EQ(RepairAndCheckResult(), 0) << Errors();
  const Bytes projects = Repaired(TbxFourCC("TPQz"), 0);
  ASSERT_EQ(projects.size(), 44u);
  EXPECT_EQ(Read16(projects, 38), 0);
  EXPECT_EQ(Read16(projects, 40), 0);
  const Bytes description = Repaired(TbxFourCC("PRQz"), 0);
  for (size_t w = 0; w < 5; ++w) EXPECT_EQ(Read16(description, 80 + 2 * w), 0) << w;
  const Bytes forms = Repaired(TbxFourCC("TFQz"), formsList_);
  ASSERT_GE(forms.size(), 6u + 270);
  EXPECT_EQ(Read16(forms, 6 + 44), 0);
  EXPECT_EQ(Read16(forms, 6 + 46), 0);
  const Bytes menu = Repaired(TbxFourCC("MEN4"), 1);
  EXPECT_EQ(Read16(menu, 24 + 70), 0);
  EXPECT_EQ(Read16(menu, 24 + 72), 0);
  // The Designer alone is kept, with his name.
  Bytes users = Repaired(TbxFourCC("PAQz"), 0);
  ScrambleBuffer(users.data(), int32_t(users.size()), SecurityAccountKey());
  EXPECT_EQ(Read16(users, 2), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(users.data()) + 6 + 5, users[6 + 4]), "Designer");
}

TEST_F(StructureCheckTest, ARepairSetsWrongDefaultFormsToOneAndOfAnEmptyListToZero) {
  AddContent([this] {
    Put(TbxFourCC("TFQz"), formsList_,
        FormsList({{"Input", 2000, 1002}, {"Layout", 2001, 0}, {"Again", 2001, 0}}, 5, 2));
    // The subtable's forms list: no forms, a default of 3.
    Bytes empty(6, 0);
    Set16(empty, 2, 3);
    const Bytes sub = Get(TbxFourCC("FIQz"), Read16(Get(TbxFourCC("FIQz"), fields1_), 30 + 66 * 6 + 48));
    Put(TbxFourCC("TFQz"), Read16(sub, 4), empty);
    subFormsList_ = Read16(sub, 4);
  });
  OpenBase();
  EXPECT_EQ(RepairAndCheckResult(), 0) << Errors();
  const Bytes forms = Repaired(TbxFourCC("TFQz"), formsList_);
  EXPECT_EQ(Read16(forms, 2), 1);
  EXPECT_EQ(Read16(forms, 4), 2);
  EXPECT_EQ(Read16(Repaired(TbxFourCC("TFQz"), subFormsList_), 2), 0);
}

TEST_F(StructureCheckTest, ARepairRewritesOldPluginCommandNumbers) {
  AddContent([] {
    Put(TbxFourCC("CCQz"), 1000,
        MethodOfTokens(Concat({PluginToken(12256, 206), PluginToken(12256, 205)})));
  });
  OpenBase();
  EXPECT_EQ(RepairAndCheckResult(), 0) << Errors();
  const Bytes method = Repaired(TbxFourCC("CCQz"), 1000);
  EXPECT_EQ(method, MethodOfTokens(Concat({PluginToken(13000, 1), PluginToken(12256, 205)})));
}

class StructureDamageTest : public StructureCheckTest,
                            public ::testing::WithParamInterface<DamageCase> {};

TEST_P(StructureDamageTest, IsFoundWithItsMessage) {
  const DamageCase& d = GetParam();
  AddContent([&] { d.change(formsList_); });
  if (d.type == TbxFourCC("PICT")) RenumberInMap(PathOf("Base.QzB"), d.type, 129, 128);
  OpenBase();
  EXPECT_EQ(Run(kStructureCheckKind), -1) << Errors();
  const int16_t id = d.id == -1 ? formsList_ : d.id;
  EXPECT_NE(Errors().find(MessageOf(d.type, id, d.item)), std::string::npos)
      << MessageOf(d.type, id, d.item) << "\n" << Errors();
  EXPECT_EQ(host_.texts["vStatus1"], check_test::Item(8021, 15));
  EXPECT_EQ(RepairAndCheckResult(), 0) << Errors();
}

INSTANTIATE_TEST_SUITE_P(OneChangeEach, StructureDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
