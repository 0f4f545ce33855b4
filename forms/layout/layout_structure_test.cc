// The structure check's conversion of old forms: a flat form read into the
// layout model and written back as layout data, and a form the model cannot
// read whole kept as it was.
#include <gtest/gtest.h>

#include <vector>

#include "forms/layout/form_layout.h"
#include "forms/layout/layout_start.h"
#include "forms/layout/layout_structure.h"
#include "forms/layout/layout_test_support.h"
#include "structure/form_services.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A flat form of one page: a rectangle and a static text.
Bytes FlatForm(bool trailing) {
  Bytes form{13, 0, 1, 0};
  Bytes shape(34, 0);
  shape[0] = 7;   // top
  shape[6] = 90;  // right
  form.insert(form.end(), {2, 0});
  form.insert(form.end(), shape.begin(), shape.end());
  Bytes text(30, 0);
  text[28] = 3;
  form.insert(form.end(), {5, 0});
  form.insert(form.end(), text.begin(), text.end());
  form.insert(form.end(), {'a', 'b', 'c', 0});
  form.insert(form.end(), {0, 0});
  if (trailing) form.insert(form.end(), {2, 0, 1, 2, 3, 4});
  return form;
}

TEST(LayoutStructure, OldFormsBecomeLayoutDataWithTheirObjects) {
  const Bytes flat = FlatForm(false);
  Bytes layout;
  ASSERT_EQ(ConvertOldForm(flat.data(), int32_t(flat.size()), 2000, &layout), 0);
  ASSERT_GE(layout.size(), 4u);
  EXPECT_EQ(std::memcmp(layout.data(), "MROF", 4), 0);
  EXPECT_TRUE(LayoutFormReadsWhole(layout.data(), int32_t(layout.size())));
  LayoutEditor read(2000, 0, 0);
  ASSERT_EQ(ReadFormLayout(read, layout.data(), int32_t(layout.size())), 0);
  const LayoutObject* rect = read.PageFirst(1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->GetObjectType(), 2);
  EXPECT_EQ(rect->rect.top, 7);
  EXPECT_EQ(rect->rect.right, 90);
  ASSERT_NE(rect->next, nullptr);
  EXPECT_EQ(BytesOf(static_cast<const TextObject*>(rect->next)->text), "abc");
}

TEST(LayoutStructure, FormsReadOtherwiseAreNotConverted) {
  // Bytes after the last page: converting would drop them.
  const Bytes trailing = FlatForm(true);
  Bytes layout;
  EXPECT_NE(ConvertOldForm(trailing.data(), int32_t(trailing.size()), 1, &layout), 0);
  EXPECT_TRUE(layout.empty());
  const Bytes whole = FlatForm(false);
  const Bytes cut(whole.begin(), whole.begin() + 20);
  EXPECT_NE(ConvertOldForm(cut.data(), int32_t(cut.size()), 1, &layout), 0);
  EXPECT_FALSE(LayoutFormReadsWhole(cut.data(), int32_t(cut.size())));
}

TEST(LayoutStructure, TheStartUpInstallsTheCheckersServices) {
  InstallFormLayoutServices();
  EXPECT_EQ(GetStructureFormServices().convert_old_form, &ConvertOldForm);
  EXPECT_EQ(GetStructureFormServices().layout_form_sound, &LayoutFormReadsWhole);
  RemoveFormLayoutServices();
  EXPECT_EQ(GetStructureFormServices().convert_old_form, nullptr);
}

}  // namespace
