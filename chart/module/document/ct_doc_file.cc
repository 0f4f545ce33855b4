#include "chart/module/document/ct_doc_file.h"

#include <algorithm>
#include <cstring>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_doc_objects_io.h"
#include "chart/module/document/ct_publications.h"
#include "chart/module/document/ct_doc_stream.h"
#include "chart/module/document/ct_page_setup.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_pages.h"
#include "platform/file_beside.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int32_t kMinVersion = 7;
constexpr OSType kCreator = 0x517A3036;  // 'Qz06'
constexpr OSType kType = kCtDocMagic;    // 'CTDC'

// Integers of the settings block (offset, width); the rest are bytes.
constexpr CtSwapField kSettingsInts[] = {
    {1, 2},   {3, 2},   {5, 2},   {7, 4},   {11, 4},  {15, 4},  {19, 4},  {29, 4},  {33, 4},
    {37, 4},  {41, 4},  {45, 4},  {49, 4},  {53, 2},  {55, 2},  {57, 2},  {59, 2},  {61, 4},
    {65, 4},  {69, 4},  {73, 4},  {77, 4},  {81, 4},  {107, 4}, {111, 4}, {115, 4}, {119, 2},
    {123, 2}, {125, 2}, {127, 2}, {163, 4}, {169, 4}, {173, 2}, {175, 4}, {179, 4}, {183, 2},
    {185, 2}, {187, 2}, {189, 2}, {191, 2}, {193, 2}, {195, 2}, {197, 2}, {199, 2}, {201, 2},
    {203, 2}, {205, 2}, {207, 2}, {209, 2}, {739, 4}, {743, 4}, {747, 4}, {751, 4}, {755, 4}};
// Integers of the print record: the job's first and last page and copies
// (62, 64, 66) as well as the device, resolution and rectangle fields.
constexpr CtSwapField kPrintInts[] = {{0, 2},  {2, 2},  {4, 2},  {6, 2},  {8, 2},  {10, 2}, {12, 2},
                                      {14, 2}, {16, 2}, {18, 2}, {20, 2}, {22, 2}, {32, 2}, {34, 2},
                                      {36, 2}, {38, 2}, {40, 2}, {42, 2}, {44, 2}, {46, 2}, {48, 2},
                                      {50, 2}, {52, 2}, {62, 2}, {64, 2}, {66, 2}};
constexpr int32_t kPrintCopies = 66;
constexpr int32_t kSettingsLine = 133, kSettingsFill = 149;

uint8_t* Bytes(TbxHandle h) { return static_cast<uint8_t*>(CtHandleData(h)); }

int16_t MemoryError() {
  const int16_t e = TbxMemoryError();
  return e != 0 ? e : int16_t(-108);
}

// What a document read gives, kept apart from the area until it is whole.
struct DocContent {
  uint8_t settings[kCtSettingsSize];
  TbxHandle printRecord;
  TbxHandle objects;
  TbxHandle links;
  int32_t version;
};

void DisposeContent(CtArea* area, DocContent* c) {
  CtDisposeHandle(c->printRecord);
  CtDisposeList(area, &c->objects);
  CtDisposeLinks(&c->links);
  c->printRecord = {};
}

// ---- The settings block and the area -------------------------------------

// Copies one field between the block and the area, either way.
template <class T>
void Map(uint8_t* block, int32_t offset, T* field, bool toBlock) {
  if (toBlock) std::memcpy(block + offset, field, sizeof(T));
  else std::memcpy(field, block + offset, sizeof(T));
}

void MapSettings(CtArea* area, uint8_t* b, bool toBlock) {
  CtViewState& v = area->view;
  CtEditorState& e = area->editor;
  CtAreaSettings& s = area->settings;
  Map(b, 1, &v.penWidth, toBlock);
  Map(b, 3, &v.portOriginH, toBlock);
  Map(b, 5, &v.portOriginV, toBlock);
  Map(b, 7, &v.docOriginH, toBlock);
  Map(b, 11, &v.docOriginV, toBlock);
  Map(b, 15, &v.zoom, toBlock);
  Map(b, 19, &v.scaleH, toBlock);
  Map(b, 23, &v.scaleV, toBlock);
  Map(b, 28, &v.matrix.identity, toBlock);
  TbxFixed* m[] = {&v.matrix.xx, &v.matrix.xy, &v.matrix.yx,
                   &v.matrix.yy, &v.matrix.tx, &v.matrix.ty};
  for (int i = 0; i < 6; ++i) Map(b, 29 + 4 * i, m[i], toBlock);
  for (int i = 0; i < 4; ++i) Map(b, 53 + 2 * i, &e.pageMargins[i], toBlock);
  Map(b, 69, &e.docBounds, toBlock);
  Map(b, 86, &s.acceptsInput, toBlock);
  Map(b, 89, &s.chartOptionA, toBlock);
  Map(b, 90, &s.chartOptionB, toBlock);
  Map(b, 102, &s.showValues, toBlock);
  Map(b, 105, &e.toolLocked, toBlock);
  Map(b, 106, &e.gridSnap, toBlock);
  Map(b, 107, &e.gridStep, toBlock);
  Map(b, 119, &s.defaultChartType, toBlock);
  Map(b, 123, &e.textFont, toBlock);
  Map(b, 125, &e.textSize, toBlock);
  Map(b, 127, &e.textFace, toBlock);
  Map(b, 129, &e.textColor, toBlock);
  Map(b, 133, &e.lineStyle, toBlock);
  Map(b, 149, &e.fillStyle, toBlock);
  Map(b, 163, &e.cornerRadius, toBlock);
  Map(b, 167, &e.arrowKind, toBlock);
  Map(b, 168, &e.arrowEnds, toBlock);
  Map(b, 169, &e.defaultUserValue, toBlock);
  Map(b, 211, &e.patterns, toBlock);
  Map(b, 743, &e.rulerOriginH, toBlock);
  Map(b, 747, &e.rulerOriginV, toBlock);
  Map(b, 751, &e.idCounter, toBlock);
  Map(b, 759, &s.storeMode, toBlock);
  Map(b, 760, &s.askToSave, toBlock);
  // The tool and the last click are kept wider in the area.
  if (toBlock) {
    b[104] = uint8_t(e.tool);
    CtStore<int32_t>(b, 111, e.lastClickV);
    CtStore<int32_t>(b, 115, e.lastClickH);
    b[121] = uint8_t(e.handleMode);
    CtStore<int32_t>(b, 755, 0);
  } else {
    e.tool = b[104];
    e.lastClickV = int16_t(std::clamp<int32_t>(CtLoad<int32_t>(b, 111), -32768, 32767));
    e.lastClickH = int16_t(std::clamp<int32_t>(CtLoad<int32_t>(b, 115), -32768, 32767));
    e.handleMode = b[121];
  }
}

// ---- Sections -------------------------------------------------------------

void WriteSettings(CtArea* area, CtDocStream& s) {
  uint8_t block[kCtSettingsSize];
  std::memcpy(block, area->storedSettings, sizeof block);
  MapSettings(area, block, true);
  s.Write32(kCtSettingsSize);
  s.Write(block, kCtSettingsSize);
  const TbxHandle record = area->settings.pageSetup;
  const int32_t n = std::min<int32_t>(CtHandleSize(record), kCtPrintRecordSize);
  s.Write16(int16_t(n));
  if (n > 0) s.Write(Bytes(record), n);
}

// A stored length above the block's size is read as far as the block goes
// and the rest skipped.
void ReadSettings(CtDocStream& s, DocContent* c) {
  std::memset(c->settings, 0, sizeof c->settings);
  const int32_t length = s.Read32();
  if (s.error() != 0) return;
  if (length < 0 || length > s.Remaining()) return s.Fail(kCtErrBadDocument);
  const int32_t take = std::min(length, kCtSettingsSize);
  if (take > 0) s.Read(c->settings, take);
  s.Skip(length - take);
  if (s.foreign()) {
    CtSwapFields(c->settings, take, kSettingsInts, int32_t(std::size(kSettingsInts)));
    // The styles of new shapes.
    if (take >= kSettingsFill + 14) {
      CtSwapLineStyleAt(c->settings, kSettingsLine);
      CtSwapFillStyleAt(c->settings, kSettingsFill);
    }
  }
  const int32_t n = s.Read16();
  if (s.error() != 0) return;
  if (n < 0 || n > s.Remaining()) return s.Fail(kCtErrBadDocument);
  if (n == 0) {
    TbxHandle record{};
    if (CtHostPageSetup(&record) == 0) c->printRecord = record;
    return;
  }
  c->printRecord = CtNewHandle(kCtPrintRecordSize);
  if (!c->printRecord) return s.Fail(MemoryError());
  const int32_t takeRecord = std::min(n, kCtPrintRecordSize);
  s.Read(Bytes(c->printRecord), takeRecord);
  s.Skip(n - takeRecord);
  if (s.error() != 0) return;
  uint8_t* r = Bytes(c->printRecord);
  if (s.foreign()) CtSwapFields(r, takeRecord, kPrintInts, int32_t(std::size(kPrintInts)));
  // The copies are kept in 1..999; 0 is the zeroed default record's "unset".
  const int16_t copies = CtLoad<int16_t>(r, kPrintCopies);
  if (copies != 0) CtStore<int16_t>(r, kPrintCopies, std::clamp<int16_t>(copies, 1, 999));
}

void WriteFileHeader(CtDocStream& s) {
  s.Write32(int32_t(kCtDocMagic));
  s.Write32(kCtDocVersion);
  s.Write16(1);
  s.Write16(0);
  s.Write16(0);
  s.Write16(0);  // to the header's 16 bytes
}

int16_t CheckVersion(int32_t version) {
  if (version < kMinVersion) return kCtErrOldDocument;
  if (version > kCtDocVersion) return kCtErrNewDocument;
  return 0;
}

void ReadFileHeader(CtDocStream& s, DocContent* c) {
  uint32_t magic = 0;
  s.Read(&magic, 4);
  if (s.error() != 0) return;
  if (magic != kCtDocMagic) {
    if (__builtin_bswap32(magic) != kCtDocMagic) return s.Fail(kCtErrBadDocument);
    s.SetForeign(true);
  }
  c->version = s.Read32();
  if (s.error() != 0) return;
  if (const int16_t e = CheckVersion(c->version); e != 0) return s.Fail(e);
  s.Skip(8);
}

// The area takes what was read; its old document and editing state go.
void Install(CtArea* area, DocContent* c) {
  if (area->editor.ready) {
    const TbxRect frame = area->editor.windowRect;
    CtDisposeEditor(area);
    CtInitEditor(area, frame, TbxHandle{});
  }
  CtDisposeList(area, &area->objectList);
  CtDisposeLinks(&area->linkList);
  CtDisposeHandle(area->settings.pageSetup);
  std::memcpy(area->storedSettings, c->settings, sizeof c->settings);
  MapSettings(area, area->storedSettings, false);
  area->settings.pageSetup = c->printRecord;
  area->objectList = c->objects ? c->objects : TbxHandle{};
  if (!area->objectList) CtNewObjectList(0, &area->objectList);
  area->linkList = c->links;
  area->docVersion = c->version;
  area->editedText = {};
  CtSetPageMargins(area);
  // A document from outside may not evaluate its formulas until the user
  // allows it.
  area->editor.valuesAllowed = 0;
  *c = DocContent{};
}

int16_t ReadWhole(CtArea* area, CtDocStream& s) {
  DocContent c{};
  ReadFileHeader(s, &c);
  if (s.error() == 0) ReadSettings(s, &c);
  if (s.error() == 0) CtReadObjectList(area, s, c.version, &c.objects);
  if (s.error() == 0) CtReadLinks(s, c.objects, &c.links);
  if (s.error() != 0) {
    DisposeContent(area, &c);
    return s.error();
  }
  Install(area, &c);
  return 0;
}

}  // namespace

void CtGetSettingsBlock(CtArea* area, uint8_t* block) {
  std::memcpy(block, area->storedSettings, kCtSettingsSize);
  MapSettings(area, block, true);
}

void CtPutSettingsBlock(CtArea* area, const uint8_t* block) {
  std::memcpy(area->storedSettings, block, kCtSettingsSize);
  MapSettings(area, area->storedSettings, false);
}

int16_t CtWriteDocument(CtArea* area, TbxHandle block, int16_t ref) {
  if (area == nullptr || (!block && ref == 0)) return -50;
  CtDocStream s = block ? CtDocStream::ForBlock(block, 0) : CtDocStream::ForFile(ref);
  if (!block) {
    if (const OSErr e = TbxFileSetPos(ref, 1, 0); e != 0) return e;
  }
  WriteFileHeader(s);
  WriteSettings(area, s);
  CtWriteObjectList(area, s, area->objectList);
  CtWriteLinks(s, area->linkList);
  s.Flush();
  if (s.error() != 0) return s.error();
  if (block) {
    s.TrimBlock();
    return 0;
  }
  int64_t length = 0;
  if (const OSErr e = TbxFileGetLength(ref, &length); e != 0) return e;
  if (length > s.position()) {
    if (const OSErr e = TbxFileSetLength(ref, s.position()); e != 0) return e;
  }
  return TbxFileFlush(ref);
}

int16_t CtReadDocument(CtArea* area, TbxHandle block, int16_t ref) {
  if (area == nullptr || (!block && ref == 0)) return -50;
  CtDocStream s = block ? CtDocStream::ForBlock(block, 0) : CtDocStream::ForFile(ref);
  return ReadWhole(area, s);
}

int16_t CtSaveDocumentFile(CtArea* area, const TbxFileSpec& file) {
  tbx::FileBeside beside;
  OSErr e = beside.Create(file, kCreator, kType);
  if (e == 0) e = CtWriteDocument(area, TbxHandle{}, beside.ref());
  if (e == 0) e = beside.Commit();
  if (e == 0) CtAnnounceInFile(area, file.volume, file.name);
  return e;
}

int16_t CtOpenDocumentFile(CtArea* area, const TbxFileSpec& file) {
  int16_t ref = 0;
  OSErr e = TbxFileOpenSpec(file, kTbxReadPerm, &ref);
  if (e != 0) return e;
  e = CtReadDocument(area, TbxHandle{}, ref);
  TbxFileClose(ref);
  if (e == 0) CtRegisterPublications(area, true);
  return e;
}

// ---- The embedded form ------------------------------------------------------

namespace {

struct DocHeader {
  uint32_t v[16];
};

// The header at offset, in this system's order; false when it is not a
// header whose sections lie inside its length and the length inside what
// follows the magic.
bool HeaderAt(TbxHandle block, int32_t offset, bool foreign, DocHeader* out) {
  const int32_t size = CtHandleSize(block);
  if (offset < 0 || int64_t(offset) + kCtDocHeaderSize > size) return false;
  std::memcpy(out, Bytes(block) + offset, sizeof *out);
  if (foreign)
    for (int i = 0; i <= 8; ++i) out->v[i] = __builtin_bswap32(out->v[i]);
  if (out->v[0] != kCtDocMagic) return false;
  const int64_t total = int32_t(out->v[2]);
  if (total < kCtDocHeaderSize || total > size - offset) return false;
  for (int i = 3; i <= 7; i += 2) {
    const int64_t at = int32_t(out->v[i]), length = int32_t(out->v[i + 1]);
    if (length == 0) continue;
    if (length < 0 || at < kCtDocHeaderSize || at + length > total) return false;
  }
  return true;
}

}  // namespace

int32_t CtFindDocMagic(TbxHandle block, bool* foreign) {
  *foreign = false;
  const int32_t size = CtHandleSize(block);
  const uint8_t* b = Bytes(block);
  for (bool other : {false, true}) {
    uint32_t magic = other ? __builtin_bswap32(kCtDocMagic) : kCtDocMagic;
    uint8_t want[4];
    std::memcpy(want, &magic, 4);
    // From the end: what lies before the document (a picture) may hold the
    // same bytes by chance.
    for (int32_t at = size - kCtDocHeaderSize; at >= 0; --at) {
      if (std::memcmp(b + at, want, 4) != 0) continue;
      DocHeader h;
      if (HeaderAt(block, at, other, &h)) {
        *foreign = other;
        return at;
      }
    }
  }
  return -1;
}

int16_t CtAppendEmbeddedDocument(CtArea* area, bool withSettings, TbxHandle objects,
                                 TbxHandle block) {
  const int32_t before = CtHandleSize(block);
  if (area == nullptr || !block) return -50;
  DocHeader h{};
  h.v[0] = kCtDocMagic;
  h.v[1] = kCtDocVersion;
  CtDocStream s = CtDocStream::ForBlock(block, before);
  s.Write(&h, kCtDocHeaderSize);
  auto section = [&](auto write) {
    const int32_t start = s.position();
    write();
    return s.position() - start;
  };
  if (withSettings) {
    h.v[3] = kCtDocHeaderSize;
    h.v[4] = uint32_t(section([&] { WriteSettings(area, s); }));
  }
  if (objects) {
    h.v[5] = kCtDocHeaderSize + h.v[4];
    h.v[6] = uint32_t(section([&] { CtWriteObjectList(area, s, objects); }));
  }
  if (withSettings && area->linkList && objects == area->objectList) {
    h.v[7] = h.v[5] + h.v[6];
    h.v[8] = uint32_t(section([&] { CtWriteLinks(s, area->linkList); }));
  }
  int32_t total = s.position() - before;
  if (total % 2 != 0) {
    s.Write8(0);
    ++total;
  }
  h.v[2] = uint32_t(total);
  if (s.error() != 0) {
    CtSetHandleSize(block, before);
    return s.error();
  }
  s.TrimBlock();
  std::memcpy(Bytes(block) + before, &h, kCtDocHeaderSize);
  return 0;
}

int16_t CtReadEmbeddedDocument(CtArea* area, TbxHandle block, CtArea* target, TbxHandle* objects) {
  *objects = {};
  bool foreign = false;
  const int32_t at = CtFindDocMagic(block, &foreign);
  if (at < 0) return kCtErrBadDocument;
  DocHeader h;
  HeaderAt(block, at, foreign, &h);
  const int32_t version = int32_t(h.v[1]);
  if (const int16_t e = CheckVersion(version); e != 0) return e;
  DocContent c{};
  c.version = version;
  int16_t error = 0;
  // Without settings there is no document to read into the target.
  if (int32_t(h.v[4]) <= 0) target = nullptr;
  if (target != nullptr) {
    CtDocStream s = CtDocStream::ForBlock(block, at + int32_t(h.v[3]));
    s.SetForeign(foreign);
    ReadSettings(s, &c);
    error = s.error();
  }
  if (error == 0 && int32_t(h.v[6]) > 0) {
    CtDocStream s = CtDocStream::ForBlock(block, at + int32_t(h.v[5]));
    s.SetForeign(foreign);
    CtReadObjectList(area, s, version, &c.objects);
    error = s.error();
  }
  if (error == 0 && target != nullptr && c.objects && int32_t(h.v[8]) > 0) {
    CtDocStream s = CtDocStream::ForBlock(block, at + int32_t(h.v[7]));
    s.SetForeign(foreign);
    CtReadLinks(s, c.objects, &c.links);
    error = s.error();
  }
  if (error != 0) {
    DisposeContent(area, &c);
    return error;
  }
  // Only a whole read changes the area.
  area->docVersion = version;
  if (target == nullptr) {
    *objects = c.objects;
    return 0;
  }
  const TbxHandle list = c.objects;
  Install(target, &c);
  *objects = list ? target->objectList : TbxHandle{};
  return 0;
}

void CtRemoveEmbeddedDocument(TbxHandle block) {
  bool foreign = false;
  const int32_t at = CtFindDocMagic(block, &foreign);
  if (at <= 0) return;
  DocHeader h;
  if (!HeaderAt(block, at, foreign, &h)) return;
  CtDeleteBytes(block, at, int32_t(h.v[2]));
}
