// The structure check and repair on the fixture database: the check of a
// sound structure, damage one change at a time with the message it gives,
// the repair into a new file that then checks sound, and the open files left
// byte for byte as they were.
#include "structure/structure_check_test_support.h"

#include "structure/form_services.h"

namespace {

using structure_test::FileBytes;
using structure_test::StructureCheckTest;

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
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), long(b.size()));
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
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(users.data()) + 6 + 5, users[6 + 4]),
            "Designer");
}

TEST_F(StructureCheckTest, ARepairSetsWrongDefaultFormsToOneAndOfAnEmptyListToZero) {
  AddContent([this] {
    Put(TbxFourCC("TFQz"), formsList_,
        FormsList({{"Input", 2000, 1002}, {"Layout", 2001, 0}, {"Again", 2001, 0}}, 5, 2));
    // The subtable's forms list: no forms, a default of 3.
    Bytes empty(6, 0);
    Set16(empty, 2, 3);
    const Bytes sub =
        Get(TbxFourCC("FIQz"), Read16(Get(TbxFourCC("FIQz"), fields1_), 30 + 66 * 6 + 48));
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

TEST_F(StructureCheckTest, AGridsMethodsAreNotCheckedButTheRepairKeepsEveryMethodNoCheckWrote) {
  AddContent([] {
    Put(TbxFourCC("FOQz"), 2001, LayoutForm(1004, true), "Layout");
    // A method only the grid would name.
    Put(TbxFourCC("CCQz"), 1007, MethodOfText("c:=3"));
  });
  OpenBase();
  EXPECT_EQ(Run(kStructureCheckKind), 0) << Errors();
  EXPECT_NE(Errors().find(ListText(8021, 30, {"[Everything].Layout"})), std::string::npos)
      << Errors();
  EXPECT_EQ(RepairAndCheckResult(), 0) << Errors();
  EXPECT_EQ(Repaired(TbxFourCC("CCQz"), 1007), MethodOfText("c:=3"));
  EXPECT_EQ(Repaired(TbxFourCC("CCQz"), 1006), MethodOfText("b:=2"));
}

TEST_F(StructureCheckTest, ASubtableThatContainsItselfIsDamageNotALoop) {
  AddContent([this] {
    Bytes fields = Get(TbxFourCC("FIQz"), fields1_);
    const int16_t sub = Read16(fields, 30 + 66 * 6 + 48);
    Bytes subFields = Get(TbxFourCC("FIQz"), sub);
    // The subtable's first field becomes a subtable of itself.
    subFields[30 + 32] = 7;
    Set16(subFields, 30 + 48, sub);
    Put(TbxFourCC("FIQz"), sub, subFields);
  });
  OpenBase();
  EXPECT_EQ(Run(kStructureCheckKind), -1) << Errors();
  EXPECT_EQ(RepairAndCheckResult(), -1) << "the cycle stays: the repair copies the tables";
}

TEST_F(StructureCheckTest, UsersWithoutAWholeDesignerGetANewPasswordOrStayAsTheyWere) {
  // The users' counts promise two records; the bytes hold half of the first.
  Bytes users = security_test::AccountsBytes({{"Designer", "pw"}, {"Admin", ""}}, {}, false);
  users.resize(6 + 50);
  AddContent([&] { Put(TbxFourCC("PAQz"), 0, security_test::Scrambled(users)); });
  OpenBase();
  // Nobody gives a password: the users are copied as they were.
  EXPECT_EQ(RepairAndCheckResult(), -1);
  EXPECT_EQ(Repaired(TbxFourCC("PAQz"), 0), security_test::Scrambled(users));
  // A new password makes a Designer of the default name with it.
  questions_.PushText("secret");
  EXPECT_EQ(RepairAndCheckResult(), 0) << Errors();
  Bytes repaired = Repaired(TbxFourCC("PAQz"), 0);
  ScrambleBuffer(repaired.data(), int32_t(repaired.size()), SecurityAccountKey());
  unsigned char pw[256] = {6, 's', 'e', 'c', 'r', 'e', 't'};
  ScramblePString(pw, pw);
  ASSERT_EQ(repaired.size(), 118u);
  EXPECT_EQ(Read16(repaired, 2), 1);
  EXPECT_EQ(0, std::memcmp(repaired.data() + 6 + 36, pw, 7));
}

TEST_F(StructureCheckTest, TheOpeningChecksTheStructureWhenThePreferencesAskAndRefusesDamage) {
  InstallStructureCheck();
  gToolPreferences.openingCheck = 2;
  AddContent([] { Put(TbxFourCC("CCQz"), 1000, MethodOfTokens(OperatorToken(25))); });
  EXPECT_NE(OpenDatabase(0, Structure()), 0);
  EXPECT_EQ(DatabaseOpen, 0);
  EXPECT_NE(Errors().find(MessageOf(TbxFourCC("CCQz"), 1000, 26)), std::string::npos) << Errors();
  SetStructureCheckHooks(StructureCheckHooks{});
  // Without the check installed the opening is refused with a message.
  EXPECT_NE(OpenDatabase(0, Structure()), 0);
  EXPECT_NE(questions_.asked.back().find("not available"), std::string::npos);
  gToolPreferences.openingCheck = 1;
  EXPECT_EQ(OpenDatabase(0, Structure()), 0);
}

TEST_F(StructureCheckTest, TheLoginTakesTheDesignerOrTheAdministratorWithTheirPasswords) {
  AddContent([] {
    Put(TbxFourCC("PAQz"), 0, Users({{"Designer", "pw"}, {"Administrator", "adm"}}, {{1, 2}}));
  });
  OpenBase();
  const int32_t beeps = tbx::BeepCount();
  for (const char* text : {"Nobody", "pw", "Designer", "bad", "Administrator", "adm"})
    questions_.PushText(text);
  EXPECT_EQ(LoginForStructureCheck(), 0);
  EXPECT_EQ(tbx::BeepCount() - beeps, 2) << "a beep for the unknown name and the wrong password";
  EXPECT_EQ(questions_.texts.size(), 0u);
  EXPECT_EQ(LoginForStructureCheck(), 128) << "nothing typed: given up";

  // Unattended: only the Designer's password from the environment.
  gCommandLine.unattended = 1;
  EXPECT_EQ(LoginForStructureCheck(), 128);
  ::setenv(kPasswordEnvironmentVariable, "adm", 1);
  EXPECT_EQ(LoginForStructureCheck(), 128);
  ::setenv(kPasswordEnvironmentVariable, "pw", 1);
  EXPECT_EQ(LoginForStructureCheck(), 0);
}

// Lets the clock run while the checks take their first event.
class SlowHost : public ScriptedCheckHost {
 public:
  std::string TakeEvent() override {
    if (clock && ticks) clock->AdvanceTicks(std::exchange(ticks, 0));
    return ScriptedCheckHost::TakeEvent();
  }
  tbx::FakeClock* clock = nullptr;
  uint64_t ticks = 0;
};

TEST_F(StructureCheckTest, ARunOfMoreThan120SecondsBeepsTwiceAndTheTimeIsLogged) {
  OpenBase();
  struct Case {
    uint64_t seconds;
    int32_t beeps;
    const char* logged;
  };
  for (const Case k : {Case{0, 0, "0 minutes 1 seconds"}, Case{120, 0, "2 minutes 0 seconds"},
                       Case{121, 2, "2 minutes 1 seconds"}}) {
    SlowHost host;
    host.clock = &clock_;
    host.ticks = k.seconds * 60;
    host.clicks.push_back({"bCheck", 0});
    SetStructureCheckHost(&host);
    const int32_t before = tbx::BeepCount();
    StructureCheckRequest request;
    EXPECT_EQ(CheckRepairStructure(request), 0);
    EXPECT_EQ(tbx::BeepCount() - before, k.beeps) << k.seconds;
    SetStructureCheckHost(&host_);
    std::ifstream log(PathOf("QzTools Check Log.txt"));
    const std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.rfind(std::string("Time taken: ") + k.logged), std::string::npos) << k.seconds;
  }
}

TEST_F(StructureCheckTest, ACompiledStructureWithoutMethodsIsRepairedAsCompiled) {
  {
    const int16_t ref = Open("Base.QzB");
    ASSERT_GT(ref, 0);
    structure_test::Put(TbxFourCC("VART"), 0, {1, 2});
    ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);
  }
  // A compiled structure's own name.
  for (const char* ext : {"QzB", "QzD"}) {
    const std::vector<uint8_t> b = FileBytes(PathOf(std::string("Base.") + ext));
    std::ofstream(PathOf(std::string("Compiled.") + (ext[2] == 'B' ? "QzC" : "QzD")),
                  std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), long(b.size()));
  }
  ASSERT_EQ(OpenDatabase(0, Structure("Compiled.QzC")), 0);
  questions_.PushFile(Structure("Repaired.QzC"));
  EXPECT_EQ(Run(kStructureRepairKind), 0) << Errors();
  for (int i : {4, 5, 9}) EXPECT_EQ(host_.rows[i + 1].picture, 807) << i;
  ASSERT_FALSE(questions_.asked.empty());
  EXPECT_NE(questions_.asked.back().find(":Compiled2.QzC"), std::string::npos)
      << questions_.asked.back();
  OSType type = 0, creator = 0;
  ASSERT_EQ(TbxFileGetInfo(Structure("Repaired.QzC"), &type, &creator), kNoErr);
  EXPECT_EQ(type, TbxFourCC("BASY"));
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
      << MessageOf(d.type, id, d.item) << "\n"
      << Errors();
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

namespace structure_test {
namespace {

// What the grid's reader answers for the layout form of the test below.
std::vector<int16_t> gListBoxMethods;
int32_t gListBoxesRead = 0;
int32_t FakeListBoxMethods(const uint8_t*, int32_t, std::vector<int16_t>* methods) {
  *methods = gListBoxMethods;
  return gListBoxesRead;
}

class ListBoxMethodsCheck : public StructureCheckTest {
 protected:
  void SetUp() override {
    StructureCheckTest::SetUp();
    StructureFormServices services;
    services.list_box_methods = &FakeListBoxMethods;
    SetStructureFormServices(services);
  }
  void TearDown() override {
    SetStructureFormServices(StructureFormServices{});
    StructureCheckTest::TearDown();
  }
};

TEST_F(ListBoxMethodsCheck, AListBoxsMethodsAreCheckedAsTheFormsOthersAre) {
  AddContent([] {
    Put(TbxFourCC("FOQz"), 2001, LayoutForm(1004, true), "Layout");
    Put(TbxFourCC("CCQz"), 1007, MethodOfText("c:=3"));
  });
  OpenBase();
  const std::string notice = ListText(8021, 30, {"[Everything].Layout"});
  // The reader found the list box: the form is wholly checked.
  gListBoxesRead = 1;
  gListBoxMethods = {1007, 0};
  EXPECT_EQ(Run(kStructureCheckKind), 0) << Errors();
  EXPECT_EQ(Errors().find(notice), std::string::npos) << Errors();
  // A method the list box names that the structure lacks is damage, as a
  // field's is.
  gListBoxMethods = {1099};
  EXPECT_NE(Run(kStructureCheckKind), 0) << Errors();
  // A reader that found fewer list boxes than the form holds.
  gListBoxesRead = 0;
  gListBoxMethods = {};
  EXPECT_EQ(Run(kStructureCheckKind), 0) << Errors();
  EXPECT_NE(Errors().find(notice), std::string::npos) << Errors();
}

}  // namespace
}  // namespace structure_test
