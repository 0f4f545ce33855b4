// What the list tests share: a structure file holding an empty choice-list
// directory (and the project's byte-swap templates, which its lists are
// written with), and the building and describing of small trees.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands/builtin/command_test_support.h"
#include "commands/lists/hlist.h"
#include "maintenance/open/database_files.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/swap_template.h"

namespace list_test {

using value_test::P;

// One item of a tree to build: its text, reference and children.
struct Node {
  std::string text;
  int32_t reference = 0;
  std::vector<Node> children = {};
};

inline void AppendChain(HListRec* list, const std::vector<Node>& nodes, TbxHandle* head,
                        TbxHandle* tail) {
  for (const Node& n : nodes) {
    const TbxHandle h = HListAppendItem(list, P(n.text).data(), int16_t(n.reference), 0, 0, 0,
                                        false, false, 0, head, tail);
    ASSERT_TRUE(h);
    HListItemOf(h)->reference = n.reference;
    if (!n.children.empty()) {
      TbxHandle childHead{}, childTail{};
      AppendChain(list, n.children, &childHead, &childTail);
      HListItemOf(h)->firstChild = childHead;
    }
  }
}

// A list of a command's kind (a fixed block) holding the tree.
inline HListRec* NewList(const std::vector<Node>& roots) {
  auto* list = static_cast<HListRec*>(TbxPtrNew(int32_t(sizeof(HListRec))));
  HListInit(list, false, 255);
  list->sublistsIndependent = 1;
  list->dialogItemMode = 0;
  AppendChain(list, roots, &list->rootItem, &list->lastRootItem);
  return list;
}

inline void FreeList(HListRec* list) {
  if (HListDispose(list) != nullptr) TbxPtrDispose(list);
}

// The tree as "text#ref(children) ...", every item whatever its expansion.
inline std::string Describe(TbxHandle first) {
  std::string out;
  for (TbxHandle h = first; h; h = HListItemOf(h)->next) {
    const HListItem* it = HListItemOf(h);
    if (!out.empty()) out += " ";
    out += std::string(reinterpret_cast<const char*>(it->text + 1), it->text[0]);
    out += "#" + std::to_string(it->reference);
    TbxHandle children = it->firstChild;
    if (it->sublistList != 0) {
      const HListRec* attached = HListFromId(it->sublistList);
      children = attached ? attached->rootItem : TbxHandle{};
    }
    if (children) out += "(" + Describe(children) + ")";
  }
  return out;
}

// The pseudo resource manager's folder and clock, borrowed from its fixture.
struct Files : pseudo_test::PseudoTest {
  void TestBody() override {}
  using PseudoTest::Create;
  using PseudoTest::FileSpecOf;
  using PseudoTest::Open;
  using PseudoTest::SetUp;
  using PseudoTest::TearDown;
};

inline void LoadProjectTemplates() {
  ResetSwapTemplates();
  std::ifstream in("../resources/app/ByteSwap.txt", std::ios::binary);
  ASSERT_TRUE(in) << "run from the commands folder";
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(LoadSwapTemplatesFromText(text.data(), int32_t(text.size())), 0);
}

// A command test over an open structure holding an empty directory.
class StructureListTest : public command_test::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    LoadProjectTemplates();
    files_.SetUp();
    ref_ = files_.Create("Base.QzB");
    ASSERT_GT(ref_, 0);
    const TbxHandle directory = TbxHandleNew(50);
    ASSERT_EQ(PseudoAddResource(directory, TbxFourCC("LEQz"), 0), 0);
    ASSERT_EQ(PseudoUpdateResFile(ref_), 0);
    gDatabaseFiles.structureRef = ref_;
  }
  void TearDown() override {
    PseudoCloseResFile(ref_, false);
    gDatabaseFiles = DatabaseFiles{};
    files_.TearDown();
    ResetSwapTemplates();
    CommandTest::TearDown();
  }

  Files files_;
  int16_t ref_ = 0;
};

}  // namespace list_test
