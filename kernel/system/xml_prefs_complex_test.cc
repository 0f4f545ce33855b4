// Objects with numbered fields as groups of child elements, one or a list.
#include <string>

#include "kernel/containers/array_list.h"
#include "kernel/system/xml_prefs_test_support.h"

namespace {

// A record of three fields, as a keyboard mapping keeps them.
class KeyRecord : public VXmlComplexNode {
 public:
  explicit KeyRecord(const char* name = "Key") : VXmlComplexNode(name, 3) {}
  KeyRecord(const char* code, const char* modifiers, const char* action) : KeyRecord() {
    fields_[0] = T(code);
    fields_[1] = T(modifiers);
    fields_[2] = T(action);
  }

  VXmlComplexNode* NewNode() const override {
    ++made;
    return made > make_limit ? nullptr : new KeyRecord();
  }
  bool GetFieldName(int32_t index, VString* name) const override {
    static const char* const kNames[] = {"Code", "Modifiers", "Action"};
    if (index < 1 || index > 3) return false;
    name->FromCString(kNames[index - 1], kEncodingAnsi);
    return true;
  }
  bool GetFieldValue(int32_t index, VString* value) const override {
    if (index < 1 || index > 3) return false;
    value->AssignString(fields_[index - 1]);
    return true;
  }
  bool SetFieldValue(int32_t index, const VString& value) override {
    if (index < 1 || index > 3) return false;
    fields_[index - 1].AssignString(value);
    return true;
  }

  std::string Text() const {
    return Utf8(fields_[0]) + "|" + Utf8(fields_[1]) + "|" + Utf8(fields_[2]);
  }

  static inline int made = 0;
  static inline int make_limit = 1000;

 private:
  VText fields_[3];
};

// A record whose second field has no name: it is neither written nor read.
class GappedRecord : public KeyRecord {
 public:
  GappedRecord() : KeyRecord("Gap") {}
  bool GetFieldName(int32_t index, VString* name) const override {
    return index != 2 && KeyRecord::GetFieldName(index, name);
  }
};

class XmlPrefsComplexTest : public XmlPrefsTest {
 protected:
  void SetUp() override {
    XmlPrefsTest::SetUp();
    KeyRecord::made = 0;
    KeyRecord::make_limit = 1000;
  }
};

TEST_F(XmlPrefsComplexTest, WriteComplexNodeMakesOneChildPerField) {
  VXmlPrefs prefs;
  ASSERT_TRUE(ParseText(prefs, "<Root><Keys><Key><Action><old/></Action></Key></Keys></Root>"));
  ASSERT_TRUE(prefs.WriteComplexNode(T("Root/Keys/Key"), KeyRecord("65", "", "Copy")));
  EXPECT_EQ(Tree(prefs),
            "<Root><Keys><Key><Action>Copy</Action><Code>65</Code><Modifiers></Modifiers></Key>"
            "</Keys></Root>");
  GappedRecord gap;
  ASSERT_TRUE(prefs.WriteComplexNode(T("Root/G"), gap));
  EXPECT_EQ(TextAt(prefs, "Root/G/Modifiers"), "<absent>");
  EXPECT_FALSE(prefs.WriteComplexNode(T("Other/Key"), gap));
}

TEST_F(XmlPrefsComplexTest, ReadComplexNodeTakesTheFirstChildOfAnyKind) {
  VXmlPrefs prefs;
  ASSERT_TRUE(ParseText(prefs,
                        "<r><k><Code>65</Code><Modifiers><x/>tail</Modifiers><Action/></k>"
                        "<none><Code/></none></r>"));
  KeyRecord key("old", "old", "old");
  ASSERT_TRUE(prefs.ReadComplexNode(T("r/k"), &key));
  // An element first child gives an empty value; an empty element leaves the field.
  EXPECT_EQ(key.Text(), "65||old");
  KeyRecord untouched("a", "b", "c");
  EXPECT_FALSE(prefs.ReadComplexNode(T("r/none"), &untouched)) << "no field was set";
  EXPECT_FALSE(prefs.ReadComplexNode(T("r/missing"), &untouched));
  EXPECT_EQ(untouched.Text(), "a|b|c");
}

TEST_F(XmlPrefsComplexTest, ListsRoundTripUnderTheFirstItemsName) {
  VXmlPrefs prefs;
  VArrayListPtrOf<VXmlComplexNode*> written;
  written.AddLast(new KeyRecord("65", "1", "Copy"));
  written.AddLast(nullptr);             // skipped: its index stays free
  written.AddLast(new GappedRecord());  // written under the first item's name
  ASSERT_TRUE(prefs.WriteComplexNodeList("Root/Keys", written));
  EXPECT_EQ(Tree(prefs),
            "<Root><Keys><Key><Code>65</Code><Modifiers>1</Modifiers><Action>Copy</Action></Key>"
            "<Key/><Key><Code></Code><Action></Action></Key></Keys></Root>");
  written.RemoveAll(false);

  VArrayListPtrOf<VXmlComplexNode*> read;
  // Item 2 has no field: reading stops there.
  ASSERT_TRUE(prefs.ReadComplexNodeList("Root/Keys", "Key", KeyRecord(), &read));
  ASSERT_EQ(read.GetCount(), 1);
  EXPECT_EQ(static_cast<KeyRecord*>(read.GetAt(1))->Text(), "65|1|Copy");
  read.RemoveAll(false);
}

TEST_F(XmlPrefsComplexTest, ListReadStopsAtTheFirstMissingItem) {
  VXmlPrefs prefs;
  VArrayListPtrOf<VXmlComplexNode*> items;
  for (const char* code : {"1", "2", "3"}) items.AddLast(new KeyRecord(code, "0", "a"));
  ASSERT_TRUE(prefs.WriteComplexNodeList(T("Root/Keys"), items));
  items.RemoveAll(false);
  ASSERT_TRUE(prefs.ReadComplexNodeList(T("Root/Keys"), T("Key"), KeyRecord(), &items));
  EXPECT_EQ(items.GetCount(), 3);
  EXPECT_EQ(KeyRecord::made, 4) << "one object made for the missing fourth, then deleted";
  items.RemoveAll(false);

  // NewNode giving none ends the list too.
  KeyRecord::made = 0;
  KeyRecord::make_limit = 2;
  ASSERT_TRUE(prefs.ReadComplexNodeList("Root/Keys", "Key", KeyRecord(), &items));
  EXPECT_EQ(items.GetCount(), 2);
  items.RemoveAll(false);
}

TEST_F(XmlPrefsComplexTest, NothingReadEmptiesTheListWithoutDeleting) {
  VXmlPrefs prefs;
  ASSERT_TRUE(ParseText(prefs, "<Root><Keys/></Root>"));
  KeyRecord mine("9", "9", "9");
  VArrayListOf<VXmlComplexNode*> items;
  items.AddLast(&mine);
  EXPECT_FALSE(prefs.ReadComplexNodeList("Root/Keys", "Key", KeyRecord(), &items));
  EXPECT_EQ(items.GetCount(), 0);
  EXPECT_EQ(mine.Text(), "9|9|9") << "forgotten, not deleted";
  // An empty list writes nothing.
  EXPECT_TRUE(prefs.WriteComplexNodeList("Root/Other", items));
  EXPECT_EQ(Tree(prefs), "<Root><Keys/></Root>");
}

}  // namespace
