#include "kernel/files/file_dialog_filter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kernel/files/resource_file.h"
#include "kernel/system/vsystem.h"
#include "kernel/system/vsystem_test_support.h"

namespace {

using qz_test::Bytes;
using qz_test::Code;

std::string Ansi(const VString& s) {
  char text[256];
  s.ToCString(text, sizeof text, kEncodingAnsi);
  return text;
}

class FileDialogFilterTest : public qz_test::SystemTest {
 protected:
  void SetUp() override {
    SystemTest::SetUp();
    VSystem* system = MakeSystem();  // the sentinel row only
    system->AddFileType(Code("dat5"), Code("QZD"), Code("dat5"));
    system->AddFileType(Code("TEXT"), Code("TXT"), Code("TEXT"));
    rows_ = system->GetFileTypeCount();
  }

  // Labels "A", "B", ... and the codes.
  void Lists(std::initializer_list<OSType> codes) {
    char label[2] = {'A', 0};
    for (OSType code : codes) {
      VText text;
      text.FromAnsiCString(label);
      labels_.AppendString(text, false);
      codes_.AppendLong(int32_t(code), false);
      ++label[0];
    }
  }

  int32_t rows_ = 0;
  VArrayString labels_;
  VArrayLong codes_;
};

TEST_F(FileDialogFilterTest, FilterCodesAndMadeUpTypes) {
  Lists({Code("dat5"), Code("QzXX"), kAllFilesType});
  OSType madeUp = 0;
  {
    VGetFileDialogFilter filter(labels_, codes_, kFilterCodesAreFilterCodes);
    ASSERT_EQ(filter.GetFilterCount(), 3);
    EXPECT_EQ(filter.GetDefaultEntry(), 1);
    EXPECT_EQ(Ansi(filter.GetFilter(1)->GetLabel()), "A");
    EXPECT_EQ(filter.GetFilter(1)->GetType(1), Code("dat5"));

    // An unknown filter code gets a made-up type with a row of its own.
    madeUp = filter.GetFilter(2)->GetType(1);
    EXPECT_EQ(madeUp >> 24, 8u);
    EXPECT_TRUE(gSystem->IsRegisteredType(madeUp));
    EXPECT_EQ(gSystem->GetTypeFlags(madeUp), Code("QzXX"));
    EXPECT_EQ(gSystem->GetFileTypeCount(), rows_ + 1);

    // '????' shows every file.
    EXPECT_EQ(filter.GetFilter(3)->GetType(1), kAllFilesType);
    EXPECT_EQ(filter.GetFilter(3)->GetDefaultType(), kAllFilesType);
    EXPECT_EQ(filter.GetCurrentFilter(), filter.GetFilter(1));
    filter.SetChosenEntry(3);
    EXPECT_EQ(filter.GetCurrentFilter(), filter.GetFilter(3));
  }
  // Its row lives exactly as long as the filter.
  EXPECT_FALSE(gSystem->IsRegisteredType(madeUp));
  EXPECT_EQ(gSystem->GetFileTypeCount(), rows_);
}

TEST_F(FileDialogFilterTest, ExtensionsAndTypes) {
  Lists({Code(".txt"), Code("abc ")});
  {
    VGetFileDialogFilter filter(labels_, codes_, kFilterCodesAreExtensions);
    EXPECT_EQ(filter.GetFilter(1)->GetType(1), Code("TEXT"));
    const OSType madeUp = filter.GetFilter(2)->GetType(1);
    EXPECT_EQ(gSystem->GetExtensionForType(madeUp), Code("ABC"));  // normalised
    EXPECT_EQ(gSystem->GetTypeForExtension(Code("abc")), madeUp);
  }
  EXPECT_EQ(gSystem->GetFileTypeCount(), rows_);

  // Mode 2: the codes are the types; an unregistered one only becomes the
  // entry's default type.
  VArrayString labels;
  VArrayLong codes;
  VText label;
  label.FromAnsiCString("Data");
  labels.AppendString(label, false);
  labels.AppendString(label, false);
  codes.AppendLong(int32_t(Code("dat5")), false);
  codes.AppendLong(int32_t(Code("none")), false);
  VPutFileDialogFilter put(labels, codes, kFilterCodesAreTypes, 77);
  EXPECT_EQ(put.GetFilter(1)->GetTypeCount(), 1);
  EXPECT_EQ(put.GetFilter(1)->GetExtra(1), 77);
  EXPECT_EQ(put.GetFilter(2)->GetTypeCount(), 0);
  EXPECT_EQ(put.GetFilter(2)->GetDefaultType(), Code("none"));
  EXPECT_EQ(gSystem->GetFileTypeCount(), rows_);
}

TEST_F(FileDialogFilterTest, TextsAndSelection) {
  VGetFileDialogFilter filter(labels_, codes_, kFilterCodesAreTypes);
  EXPECT_EQ(filter.GetFilterCount(), 0);
  EXPECT_EQ(filter.GetCurrentFilter(), nullptr);
  VText empty, second, title;
  second.FromAnsiCString("Initial name");
  title.FromAnsiCString("Choose a data file");
  filter.SetText(title);
  filter.SetTexts(empty, second);
  VText out;
  out.FromAnsiCString("untouched");
  EXPECT_FALSE(filter.GetText(1, &out));
  EXPECT_EQ(Ansi(out), "untouched");
  EXPECT_TRUE(filter.GetText(2, &out));
  EXPECT_EQ(Ansi(out), "Initial name");
  EXPECT_FALSE(filter.GetText(3, &out));
  EXPECT_EQ(Ansi(filter.GetTitle()), "Choose a data file");
  filter.SetSelectedFilter(2);
  EXPECT_EQ(filter.GetSelectedFilter(), 2);
}

// 'FGET' data in host order, as the resource layer delivers it.
Bytes FgetHead(uint8_t flags, int16_t defaultEntry, int16_t count) {
  Bytes b;
  b.U8(flags).U8(0).U16(5).U16(uint16_t(-2)).PString("Open a database", 32);
  b.U16(uint16_t(defaultEntry)).U16(uint16_t(count));
  return b;
}

void FgetEntry(Bytes& b, const char* label, OSType main, std::initializer_list<OSType> codes) {
  b.PString(label, 32).U32(main).U16(uint16_t(codes.size()));
  for (OSType code : codes) b.U32(code);
}

TEST_F(FileDialogFilterTest, FromFgetData) {
  Bytes b = FgetHead(0x81, 7, 3);  // bits 0 and 7: options 1 and 8
  FgetEntry(b, "Databases", Code("dat5"), {Code("TEXT")});
  // 'grip': its codes are stepped over, and the next entry still reads.
  FgetEntry(b, "Grip", Code("grip"), {Code("dat5"), Code("TEXT")});
  // An unregistered main type: the further types show, the main type stays
  // the default; an unknown further code gets a made-up type.
  FgetEntry(b, "Others", Code("none"), {Code("TEXT"), Code("QzZZ")});
  {
    std::unique_ptr<VGetFileDialogFilter> owned(
        VGetFileDialogFilter::NewFromFgetData(b.data().data(), int32_t(b.data().size())));
    VGetFileDialogFilter& filter = *owned;
    EXPECT_EQ(Ansi(filter.GetTitle()), "Open a database");
    EXPECT_EQ(filter.GetValue1(), 5);
    EXPECT_EQ(filter.GetValue2(), -2);
    EXPECT_TRUE(filter.GetOption(1));
    EXPECT_TRUE(filter.GetOption(8));
    EXPECT_FALSE(filter.GetOption(4));
    EXPECT_EQ(filter.GetDefaultEntry(), 1);  // 7 of 3 entries
    ASSERT_EQ(filter.GetFilterCount(), 3);

    const VFileFilter* databases = filter.GetFilter(1);
    EXPECT_EQ(databases->GetTypeCount(), 2);
    EXPECT_EQ(databases->GetType(2), Code("TEXT"));
    EXPECT_EQ(filter.GetFilter(2)->GetTypeCount(), 0);
    EXPECT_EQ(filter.GetFilter(2)->GetDefaultType(), Code("grip"));
    const VFileFilter* others = filter.GetFilter(3);
    EXPECT_EQ(Ansi(others->GetLabel()), "Others");
    EXPECT_EQ(others->GetDefaultType(), Code("none"));
    ASSERT_EQ(others->GetTypeCount(), 2);
    EXPECT_EQ(others->GetType(1), Code("TEXT"));
    EXPECT_EQ(gSystem->GetTypeFlags(others->GetType(2)), Code("QzZZ"));
    EXPECT_EQ(gSystem->GetFileTypeCount(), rows_ + 1);
  }
  EXPECT_EQ(gSystem->GetFileTypeCount(), rows_);
}

TEST_F(FileDialogFilterTest, DamagedFgetDataStopsAtTheEnd) {
  struct Case {
    const char* name;
    int16_t count;
    int32_t cut;  // bytes taken off the end
    int32_t want_entries;
  };
  const Case cases[] = {
      {"whole", 2, 0, 2},
      {"second entry cut", 2, 1, 1},
      {"count beyond the data", 9, 0, 2},
      {"negative count", -1, 0, 0},
  };
  for (const Case& c : cases) {
    Bytes b = FgetHead(0, 2, c.count);
    FgetEntry(b, "One", Code("dat5"), {});
    FgetEntry(b, "Two", Code("TEXT"), {Code("dat5")});
    std::unique_ptr<VGetFileDialogFilter> filter(
        VGetFileDialogFilter::NewFromFgetData(b.data().data(), int32_t(b.data().size()) - c.cut));
    EXPECT_EQ(filter->GetFilterCount(), c.want_entries) << c.name;
  }
  // A label whose length byte passes its field is cut to the field, and
  // data shorter than the head is an empty filter.
  Bytes b = FgetHead(0, 1, 1);
  b.U8(200);
  for (int i = 0; i < 31; ++i) b.U8('x');
  b.U32(Code("dat5")).U16(0);
  std::unique_ptr<VGetFileDialogFilter> filter(
      VGetFileDialogFilter::NewFromFgetData(b.data().data(), int32_t(b.data().size())));
  ASSERT_EQ(filter->GetFilterCount(), 1);
  EXPECT_EQ(filter->GetFilter(1)->GetLabel().GetLength(), 31);
  std::unique_ptr<VGetFileDialogFilter> tooShort(
      VGetFileDialogFilter::NewFromFgetData(b.data().data(), 41));
  EXPECT_EQ(tooShort->GetFilterCount(), 0);
  EXPECT_EQ(tooShort->GetValue1(), -1);
}

TEST_F(FileDialogFilterTest, FromAResourceFile) {
  const int16_t ref = qz_test::NewResourceFile(folder_, "filters.rsrc");
  ASSERT_GT(ref, 0);
  Bytes b = FgetHead(0, 1, 1);
  FgetEntry(b, "Databases", Code("dat5"), {});
  qz_test::AddResource(TbxFourCC("FGET"), 128, b.data());
  VMacResFile file(ref);
  VGetFileDialogFilter filter(&file, 128);
  ASSERT_EQ(filter.GetFilterCount(), 1);
  EXPECT_EQ(filter.GetFilter(1)->GetType(1), Code("dat5"));
  VGetFileDialogFilter missing(&file, 129);
  EXPECT_EQ(missing.GetFilterCount(), 0);
  VGetFileDialogFilter noFile(nullptr, 128);
  EXPECT_EQ(noFile.GetFilterCount(), 0);
}

}  // namespace
