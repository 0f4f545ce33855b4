// Test support of the structure check: the fixture database with the
// structure's content (structure_content_test_support.h), a scripted dialog
// host, the check and the repair run as the maintenance dialog runs them.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <utility>
#include <iterator>

#include "maintenance/check/check_test_support.h"
#include "maintenance/database/database_test_support.h"
#include "structure/check_dialog.h"
#include "structure/check_repair_structure.h"
#include "structure/checked_resources.h"
#include "structure/structure_content_test_support.h"
#include "structure/structure_operations.h"
#include "platform/tbx_sound.h"
#include "platform/tbx_time.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace structure_test {

inline std::vector<uint8_t> FileBytes(const std::string& path) {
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
    for (int16_t id : {1002, 1003, 1004, 1005, 1006})
      Put(TbxFourCC("CCQz"), id, MethodOfText("b:=2"));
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

}  // namespace structure_test
