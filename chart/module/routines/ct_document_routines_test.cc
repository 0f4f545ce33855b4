#include "chart/module/routines/ct_document_routines.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "chart/module/document/ct_area_store.h"
#include "chart/module/document/ct_doc_file.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_picture_files.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/testing/chart_model_fixture.h"
#include "platform/tbx_file_dialogs.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_script.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A record with picture fields: field 1 of table 2 is a picture, field 2
// an integer.  Reads give the field's own handle; writes keep a copy.
struct FakeRecord {
  std::map<int16_t, TbxHandle> fields;
  int writes = 0;
  ~FakeRecord() {
    for (auto& f : fields) CtDisposeHandle(f.second);
  }
  void Serve(FakeHost& host) {
    host.Serve(12, [](PluginParamBlock* b) {
      b->result = b->subNumber <= 2 ? 0 : 4003;
      b->paramA = b->subNumber == 1 ? 3 : 8;
    });
    host.Serve(17, [this](PluginParamBlock* b) {
      b->result = 0;
      b->paramA = 3;
      b->valueHandle = fields.count(b->subNumber) ? fields[b->subNumber].id : 0;
    });
    host.Serve(18, [this](PluginParamBlock* b) {
      TbxHandle copy{b->valueHandle};
      CtHandToHand(&copy);
      CtDisposeHandle(fields[b->subNumber]);
      fields[b->subNumber] = copy;
      ++writes;
      b->result = 0;
    });
  }
};

class DocumentRoutinesTest : public ChartModelTest {
 protected:
  void SetUp() override {
    ChartModelTest::SetUp();
    std::string pattern = std::filesystem::temp_directory_path().string() + "/ctroutines-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    // The host's database folder, with its separator.
    host_.Serve(411, [this](PluginParamBlock* b) {
      const std::string f = folder_ + "/";
      b->text[0] = uint8_t(f.size());
      std::memcpy(b->text + 1, f.data(), f.size());
      b->result = 0;
    });
    record_.Serve(host_);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    tbx::ResetFileDialogs();
    ChartModelTest::TearDown();
  }

  // Runs routine n on the area with the parameters; its code.
  int16_t Run(int16_t n, std::vector<void*> params) {
    int32_t reference = int32_t(handle_.id), result = 0;
    params.insert(params.begin(), &reference);
    params.push_back(nullptr);
    CtMain(n, params.data(), &slot_, &result);
    return G().lastError;
  }
  // A rectangle that draws: filled black.
  TbxHandle Filled(CtLongRect bounds) {
    TbxHandle r = Rect(bounds);
    CtStore(CtHandleData(r), kCtShapeFill, CtSolidFill(0, 10000));
    return r;
  }
  static std::vector<uint8_t> P(const std::string& s) {
    std::vector<uint8_t> p(256, 0);
    p[0] = uint8_t(s.size());
    std::memcpy(p.data() + 1, s.data(), s.size());
    return p;
  }

  std::string folder_;
  FakeRecord record_;
};

TEST_F(DocumentRoutinesTest, SaveThenOpenByName) {
  Add(Filled({0, 0, -10240, 10240}));
  Add(Filled({0, 20480, -10240, 30720}));
  auto name = P("Sales"), type = P("CTDCX");
  int16_t selection = 0, keep = 0;
  // A type of 5 characters is no type: the document is saved.
  ASSERT_EQ(Run(3, {name.data(), type.data(), &selection}), 0);
  const Bytes saved = FileBytes(folder_ + "/Sales");
  ASSERT_GT(saved.size(), 16u);
  EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 4), (Bytes{0x43, 0x44, 0x54, 0x43}));
  EXPECT_TRUE(area_->hasDocFile);
  // Open into the same area: the document read replaces the one there.
  Add(Filled({0, 0, -1024, 1024}));
  ASSERT_EQ(Run(2, {name.data(), &keep}), 0);
  EXPECT_EQ(CtListCount(area_->objectList), 2);
  EXPECT_EQ(area_->docDirty, 0);
  EXPECT_EQ(area_->editor.valuesAllowed, 0);
  auto missing = P("Nothing");
  EXPECT_EQ(Run(2, {missing.data(), &keep}), kFnfErr);
  EXPECT_EQ(CtListCount(area_->objectList), 2) << "a failed open keeps the document";
}

TEST_F(DocumentRoutinesTest, ExportAndImportAPictureFile) {
  Add(Filled({0, 0, -20480, 40960}));
  auto name = P(folder_ + "/Chart.pict"), type = P("PICT");
  int16_t selection = 1, keep = 1;
  EXPECT_EQ(Run(3, {name.data(), type.data(), &selection}), kCtErrNothingSelected)
      << "no selection";
  selection = 0;
  ASSERT_EQ(Run(3, {name.data(), type.data(), &selection}), 0);
  const Bytes file = FileBytes(folder_ + "/Chart.pict");
  ASSERT_GT(file.size(), 512u + 10u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 512), Bytes(512, 0));
  // Imported while keeping the document: a picture object is added.
  ASSERT_EQ(Run(2, {name.data(), &keep}), 0);
  ASSERT_EQ(CtListCount(area_->objectList), 2);
  const TbxHandle picture = CtListAt(area_->objectList, 1);
  EXPECT_EQ(CtObjectKindOf(picture), kCtPicture);
  auto other = P("TEXT");
  EXPECT_EQ(Run(3, {name.data(), other.data(), &selection}), kCtErrShortDocument)
      << "only pictures are exported";
}

struct PictureFileCase {
  const char* name;
  Bytes data;  // after the 512-byte header
  int16_t want;
  bool picture;
};

TEST_F(DocumentRoutinesTest, PictureFilesAreReadDefensively) {
  const PictureFileCase cases[] = {
      {"only the header", {}, 0, false},
      {"shorter than a picture header", {0, 9, 0, 0}, kCtErrShortDocument, false},
      {"size past the data",
       {0x40, 0, 0, 0, 0, 0, 0, 10, 0, 10, 0, 0xff},
       kCtErrShortDocument,
       false},
      {"a picture", {0, 12, 0, 0, 0, 0, 0, 10, 0, 10, 0, 0xff}, 0, true},
  };
  for (const auto& c : cases) {
    const std::string path = folder_ + "/p.pict";
    Bytes bytes(512, 0);
    bytes.insert(bytes.end(), c.data.begin(), c.data.end());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    TbxFileSpec fileSpec{};
    ASSERT_EQ(TbxPathToFileSpec(path, &fileSpec), 0);
    TbxHandle picture{};
    EXPECT_EQ(CtReadPictureFile(fileSpec, &picture), c.want) << c.name;
    EXPECT_EQ(bool(picture), c.picture) << c.name;
    CtDisposeHandle(picture);
  }
}

TEST_F(DocumentRoutinesTest, ANewDocumentIsEmptyAndUntitled) {
  Add(Filled({0, 0, -1024, 1024}));
  area_->hasDocFile = 1;
  ASSERT_EQ(Run(4, {}), 0);
  EXPECT_EQ(CtListCount(area_->objectList), 0);
  EXPECT_FALSE(area_->hasDocFile);
  // With the stack short nothing changes.
  Add(Filled({0, 0, -1024, 1024}));
  host_.Serve(255, [](PluginParamBlock* b) { b->paramB = 100, b->result = 0; });
  EXPECT_EQ(Run(4, {}), kCtErrStack);
  EXPECT_EQ(CtListCount(area_->objectList), 1);
}

// Routine 8 stores a picture with document into the field, keeping the
// field's stamp; routine 5 loads it into another area.
TEST_F(DocumentRoutinesTest, StoreIntoAFieldAndLoadBack) {
  Add(Filled({0, 0, -10240, 10240}));
  Add(Filled({0, 20480, -10240, 30720}));
  // The field holds an older picture whose last 6 bytes are the stamp.
  TbxHandle old = CtNewHandle(20);
  std::memcpy(static_cast<uint8_t*>(CtHandleData(old)) + 14, "STAMP!", 6);
  record_.fields[1] = old;
  int32_t every = -2;
  int16_t table = 2, field = 1, mode = 0;
  ASSERT_EQ(Run(8, {&every, &table, &field, &mode}), 0);
  const TbxHandle stored = record_.fields[1];
  const int32_t size = CtHandleSize(stored);
  ASSERT_GT(size, 64 + 6);
  EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(CtHandleData(stored)) + size - 6, "STAMP!", 6), 0);
  int16_t integer = 2;
  EXPECT_EQ(Run(8, {&every, &table, &integer, &mode}), kCtErrNotPictureField);
  int16_t noTable = 0;
  EXPECT_EQ(Run(8, {&every, &noTable, &field, &mode}), kCtErrBadTable);

  // Loading it into a fresh area gives the two rectangles.
  CtDisposeList(area_, &area_->objectList);
  CtNewObjectList(0, &area_->objectList);
  ASSERT_EQ(Run(5, {&table, &field}), 0);
  EXPECT_EQ(CtListCount(area_->objectList), 2);
  EXPECT_EQ(area_->editor.valuesAllowed, 0) << "a stored document may not evaluate formulas";
}

// A picture without a document in the field becomes one picture object of
// its own size, without the stamp.
TEST_F(DocumentRoutinesTest, APlainFieldPictureBecomesAPictureObject) {
  const Bytes pict = {0, 12, 0, 0, 0, 0, 0, 20, 0, 40, 0, 0xff, 'S', 'T', 'A', 'M', 'P', '!'};
  TbxHandle h = CtNewHandle(int32_t(pict.size()));
  std::memcpy(CtHandleData(h), pict.data(), pict.size());
  record_.fields[1] = h;
  int16_t table = 2, field = 1;
  ASSERT_EQ(Run(5, {&table, &field}), 0);
  ASSERT_EQ(CtListCount(area_->objectList), 1);
  const TbxHandle object = CtListAt(area_->objectList, 0);
  ASSERT_EQ(CtObjectKindOf(object), kCtPicture);
  EXPECT_EQ(Val(CtObjectOf(object)->bounds.right), 40 * 1024);
  EXPECT_EQ(Val(CtObjectOf(object)->bounds.bottom), -20 * 1024);
  EXPECT_EQ(CtHandleSize(CtObjectHandleField(object, kCtPictureHandle)), 12);
}

TEST_F(DocumentRoutinesTest, AnAutomaticStoreGoesToTheBoundField) {
  Add(Filled({0, 0, -10240, 10240}));
  area_->boundTable = 2;
  area_->boundField = 1;
  area_->storePending = 1;
  CtAutoStoreArea(area_);
  EXPECT_EQ(record_.writes, 1);
  EXPECT_EQ(area_->storePending, 0);
  CtAutoStoreArea(area_);
  EXPECT_EQ(record_.writes, 1) << "nothing pending: nothing stored";
  // An unbound area keeps its store pending.
  area_->boundField = 0;
  area_->storePending = 1;
  CtAutoStoreArea(area_);
  EXPECT_EQ(area_->storePending, 1);
}

}  // namespace

namespace {

using DocumentRows = DocumentRoutinesTest;

// Routine 8 with a picture only keeps the field's old 6 bytes; routine 9
// hands out a picture with the document and 6 zero bytes, or with -3 a
// plain picture without either.
TEST_F(DocumentRows, PicturesWithAndWithoutTheDocument) {
  Add(Filled({0, 0, -10240, 10240}));
  TbxHandle old = CtNewHandle(24);
  std::memcpy(static_cast<uint8_t*>(CtHandleData(old)) + 18, "STAMP!", 6);
  record_.fields[1] = old;
  int32_t every = -1;
  int16_t table = 2, field = 1, pictureOnly = 1;
  ASSERT_EQ(Run(8, {&every, &table, &field, &pictureOnly}), 0);
  const TbxHandle stored = record_.fields[1];
  const int32_t size = CtHandleSize(stored);
  EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(CtHandleData(stored)) + size - 6, "STAMP!", 6), 0);

  struct Case {
    const char* what;
    int32_t reference;
    bool document, trailer;
  } cases[] = {
      {"every object", -1, true, true},
      {"every object with settings", -2, true, true},
      {"a plain picture", -3, false, false},
  };
  for (const Case& c : cases) {
    int32_t reference = int32_t(handle_.id), result = 0, which = c.reference;
    void* params[] = {&reference, &which, nullptr};
    CtMain(9, params, &slot_, &result);
    ASSERT_EQ(G().lastError, 0) << c.what;
    const TbxHandle picture{uint32_t(result)};
    ASSERT_TRUE(CtIsHandle(picture)) << c.what;
    bool foreign = false;
    EXPECT_EQ(CtFindDocMagic(picture, &foreign) >= 0, c.document) << c.what;
    const int32_t n = CtHandleSize(picture);
    TbxRect frame{};
    ASSERT_TRUE(TbxPictureGetFrame(picture, &frame)) << c.what;
    if (!c.trailer) {
      // The picture's end code is its last byte: nothing follows it.
      const auto* b = static_cast<const uint8_t*>(CtHandleData(picture));
      EXPECT_EQ(b[n - 1], 0xFF) << c.what;
    } else {
      const auto* b = static_cast<const uint8_t*>(CtHandleData(picture)) + n - 6;
      EXPECT_EQ(Bytes(b, b + 6), Bytes(6, 0)) << c.what;
    }
    CtDisposeHandle(picture);
  }
}

// Routine 7 loads a plain picture as one picture object without the host's
// 6 bytes; a damaged document leaves the area's document as it was.
TEST_F(DocumentRows, LoadingFromAHandle) {
  const Bytes pict = {0, 12, 0, 0, 0, 0, 0, 20, 0, 40, 0, 0xff, 'S', 'T', 'A', 'M', 'P', '!'};
  TbxHandle h = CtNewHandle(int32_t(pict.size()));
  std::memcpy(CtHandleData(h), pict.data(), pict.size());
  int32_t handle = int32_t(h.id);
  ASSERT_EQ(Run(7, {&handle}), 0);
  ASSERT_EQ(CtListCount(area_->objectList), 1);
  const TbxHandle object = CtListAt(area_->objectList, 0);
  EXPECT_EQ(CtObjectKindOf(object), kCtPicture);
  EXPECT_EQ(CtHandleSize(CtObjectHandleField(object, kCtPictureHandle)), 12);
  CtDisposeHandle(h);

  // A stored document whose header and sections are damaged.
  CtDisposeList(area_, &area_->objectList);
  CtNewObjectList(0, &area_->objectList);
  Add(Filled({0, 0, -10240, 10240}));
  int32_t every = -2;
  void* params[] = {&every, nullptr};
  int32_t reference = int32_t(handle_.id), result = 0;
  void* full[] = {&reference, params[0], nullptr};
  CtMain(9, full, &slot_, &result);
  EXPECT_EQ(G().lastError, 0);
  const TbxHandle stored{uint32_t(result)};
  ASSERT_TRUE(CtIsHandle(stored));
  bool foreign = false;
  const int32_t at = CtFindDocMagic(stored, &foreign);
  ASSERT_GE(at, 0);
  auto* bytes = static_cast<uint8_t*>(CtHandleData(stored));
  const int32_t from = at + kCtDocHeaderSize;
  std::memset(bytes + from, 0xFF, size_t(CtHandleSize(stored) - from - 6));
  Add(Filled({0, 0, -1024, 1024}));
  handle = int32_t(stored.id);
  area_->docDirty = 0;
  int alerts = 0;
  host_.Serve(249, [&](PluginParamBlock* b) { ++alerts, b->result = 0; });
  EXPECT_NE(Run(7, {&handle}), 0) << "a damaged document is an error";
  EXPECT_EQ(alerts, 1) << "the user is told why the document did not come";
  EXPECT_EQ(CtListCount(area_->objectList), 2) << "the area keeps its document";
  EXPECT_EQ(CtObjectKindOf(CtListAt(area_->objectList, 0)), kCtRectangle);
  EXPECT_EQ(area_->docDirty, 0);
  int32_t none = 0;
  EXPECT_EQ(Run(7, {&none}), kCtErrNoHandle);
  CtDisposeHandle(stored);
}

TEST_F(DocumentRows, PrintMergeWithoutATableAsksNothing) {
  area_->settings.pageSetup = CtNewHandle(120);
  int16_t table = -1, progress = 0, job = 1;
  int dialogs = 0;
  host_.Serve(201, [&](PluginParamBlock* b) { ++dialogs, b->result = -1; });
  EXPECT_EQ(Run(57, {&table, &progress, &job}), kCtErrBadTable);
  EXPECT_EQ(dialogs, 0);
  CtDisposeHandle(area_->settings.pageSetup);
  area_->settings.pageSetup = {};
  EXPECT_EQ(Run(57, {&table, &progress, &job}), kCtErrNoPageSetup) << "no page set-up";
}

TEST_F(DocumentRows, DocumentSizeFrom72Pixels) {
  struct Case {
    const char* what;
    double width, height, wantWidth;
  } cases[] = {
      {"72.0 sets the size", 72.0, 300.0, 72.0},
      {"71.9 changes nothing", 71.9, 300.0, 72.0},
      {"a larger size", 500.0, 400.0, 500.0},
      {"past the largest length", 1e7, 400.0, 500.0},
  };
  for (const Case& c : cases) {
    double w = c.width, h = c.height;
    ASSERT_EQ(Run(107, {&w, &h}), 0) << c.what;
    double gotW = 0, gotH = 0;
    ASSERT_EQ(Run(106, {&gotW, &gotH}), 0);
    EXPECT_EQ(gotW, c.wantWidth) << c.what;
  }
}

TEST_F(DocumentRows, AreaMethodsMaskInputAndOptions) {
  const std::string longName(40, 'm');
  auto name = P(longName);
  ASSERT_EQ(Run(18, {name.data()}), 0);
  EXPECT_EQ(area_->areaMethod[0], 31) << "cut to 31 characters";
  int32_t result = 0;
  void* direct[] = {name.data(), nullptr};
  CtMain(14, direct, &slot_, &result);
  EXPECT_EQ(G().errorMethod[0], 31);
  auto empty = P("");
  void* none[] = {empty.data(), nullptr};
  CtMain(14, none, &slot_, &result);
  EXPECT_EQ(G().errorMethod[0], 0) << "an empty name: no error method";
  CtMain(16, direct, &slot_, &result);
  EXPECT_EQ(G().areaEventMethod[0], 31);
  int32_t mask = 0x16;
  ASSERT_EQ(Run(15, {&mask}), 0);
  EXPECT_EQ(area_->eventMask, 0x16u);

  area_->kind = kCtAreaPlaceholder;
  int16_t accepts = 1, expand = 1;
  ASSERT_EQ(Run(25, {&accepts, &expand}), 0);
  EXPECT_EQ(area_->settings.acceptsInput, 1);
  EXPECT_EQ(area_->kind, kCtAreaForm);

  struct Case {
    const char* what;
    int16_t in[4];
    int16_t want[4];
  } cases[] = {
      {"all set", {1, 1, 104, 1}, {1, 1, 104, 1}},
      {"negatives leave them", {-1, -1, -1, -1}, {1, 1, 104, 1}},
      {"type 80 is no default", {0, 0, 80, 0}, {0, 0, 104, 0}},
      {"a 2-D type", {2, 0, 3, 5}, {1, 0, 3, 1}},
  };
  for (const Case& c : cases) {
    int16_t in[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
    ASSERT_EQ(Run(105, {&in[0], &in[1], &in[2], &in[3]}), 0) << c.what;
    int16_t out[4] = {};
    ASSERT_EQ(Run(104, {&out[0], &out[1], &out[2], &out[3]}), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.want[i]) << c.what << " option " << i + 1;
  }
}

TEST_F(DocumentRows, CopyingObjectsAndSettingsIntoAnotherArea) {
  Add(Filled({0, 0, -10240, 10240}));
  Add(Filled({0, 20480, -10240, 30720}));
  CtSetObjectSelected(area_, true, CtListAt(area_->objectList, 0));
  area_->settings.defaultChartType = 103;
  const TbxHandle other{uint32_t(NewArea())};
  CtArea* to = CtAreaOf(other);
  const int16_t own = to->settings.defaultChartType;
  struct Case {
    const char* what;
    int16_t what_;
    int16_t error;
    int32_t objects;
    int16_t type;
  } cases[] = {
      {"objects", 2, 0, 2, own},
      {"settings", 1, 0, 2, 103},
      {"another number", 4, 1, 2, 103},
      {"both", 3, 0, 4, 103},
  };
  for (const Case& c : cases) {
    int32_t from = int32_t(handle_.id), into = int32_t(other.id), result = 0;
    int16_t what = c.what_;
    void* params[] = {&from, &into, &what, nullptr};
    CtMain(6, params, &slot_, &result);
    EXPECT_EQ(G().lastError, c.error) << c.what;
    EXPECT_EQ(CtListCount(to->objectList), c.objects) << c.what;
    EXPECT_EQ(to->settings.defaultChartType, c.type) << c.what;
  }
  // The copies are the destination's: their own ids, none selected.
  std::set<int32_t> ids;
  for (int32_t i = 0; i < CtListCount(to->objectList); ++i) {
    const CtDocObject* o = CtObjectOf(CtListAt(to->objectList, i));
    ids.insert(o->id);
    EXPECT_EQ(o->flags & kCtSelected, 0);
  }
  EXPECT_EQ(ids.size(), 4u);
  int32_t from = int32_t(handle_.id), into = 12345, result = 0;
  int16_t what = 3;
  void* params[] = {&from, &into, &what, nullptr};
  CtMain(6, params, &slot_, &result);
  EXPECT_EQ(G().lastError, kCtErrNoArea) << "no such destination";
}

}  // namespace
