#include "grid/storage/grid_chunks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kernel/values/vstring_kinds.h"
#include "resources/runtime/iff.h"

namespace {

constexpr int32_t kGrid = int32_t(TbxFourCC("GRID"));
constexpr int32_t kFont = int32_t(TbxFourCC("GFON"));
constexpr int32_t kColors = int32_t(TbxFourCC("GCLR"));
constexpr int32_t kHeader = int32_t(TbxFourCC("GHDR"));
constexpr int32_t kFormat = int32_t(TbxFourCC("GFOR"));
constexpr int32_t kData = int32_t(TbxFourCC("GVDT"));
constexpr int32_t kColumn = int32_t(TbxFourCC("GCLM"));

// The smallest 'GCLM': its header, an empty name (4 + 2), the seven bytes
// after it, padded to even.
constexpr int32_t kMinColumnChunk = 8 + 6 + 7 + 1;

// --- Writing -------------------------------------------------------------------------------

// Appends values to the open chunk, keeping the first error.
class ChunkWriter {
 public:
  ChunkWriter(IFFContext* context, bool reversed) : c_(context), reversed_(reversed) {}
  int32_t error() const { return error_; }
  void Open(int32_t id) {
    if (error_ == 0) error_ = IFFPushChunk(c_, id, kIFFUnknownSize);
  }
  void Close() {
    if (error_ == 0) error_ = IFFPopChunk(c_);
  }
  void Byte(uint8_t v) { Bytes(&v, 1); }
  void Word(int16_t v) {
    uint16_t u = uint16_t(v);
    if (reversed_) u = uint16_t((u >> 8) | (u << 8));
    Bytes(&u, 2);
  }
  void Long(int32_t v) {
    uint32_t u = uint32_t(v);
    if (reversed_) u = __builtin_bswap32(u);
    Bytes(&u, 4);
  }
  // Mac Roman text as UTF-16 units and a zero unit.
  void Text(const std::string& text) {
    VMacText mac;
    if (!text.empty()) mac.FromBlock(text.data(), 0, int32_t(text.size()), kEncodingMacRoman);
    std::vector<UniChar> units(size_t(mac.GetLength()) + 1, 0);
    const int32_t n = mac.ToUniBuffer(units.data(), int32_t(units.size()) - 1);
    Long(n);
    for (int32_t i = 0; i <= n; ++i) Word(int16_t(i < n ? units[size_t(i)] : 0));
  }

 private:
  void Bytes(const void* data, int32_t length) {
    if (error_ == 0) error_ = IFFWriteBytes(c_, data, length);
  }
  IFFContext* c_;
  bool reversed_;
  int32_t error_ = 0;
};

void WriteFontChunk(ChunkWriter& w, const VGridFont& f) {
  w.Open(kFont);
  w.Word(f.styleSheetId);
  w.Word(f.family);
  w.Word(f.size);
  w.Byte(f.style);
  w.Byte(uint8_t(f.alignment));
  w.Long(f.color);
  w.Close();
}

void WriteColorChunk(ChunkWriter& w, const VGridColor& colors) {
  w.Open(kColors);
  w.Long(colors.first);
  w.Long(colors.second);
  w.Close();
}

// A stored variable kind is 1 or 2; any other is read as 1.  A header or data
// without a variable holds its own kind in memory, which is stored as 1 too,
// so that what is written reads back to the same bytes.
int32_t KindOneOrTwo(int32_t kind) { return kind == 1 || kind == 2 ? kind : 1; }

void WriteHeaderChunk(ChunkWriter& w, const VGridHeader& h) {
  w.Open(kHeader);
  w.Text(h.name);
  w.Text(h.variableName);
  w.Byte(uint8_t(KindOneOrTwo(h.variableKind)));
  w.Text(h.title);
  w.Byte(0);
  w.Byte(h.iconPlacement);
  w.Byte(h.iconSource);
  w.Text(h.icon);
  w.Byte(uint8_t(h.iconVariableKind));
  w.Word(h.tipReference);
  w.Word(h.derived[0]);
  w.Word(h.derived[1]);
  w.Close();
}

void WriteFormatChunk(ChunkWriter& w, const VGridFormat& f) {
  w.Open(kFormat);
  w.Text(f.alphaFormat);
  w.Text(f.numberFormat);
  w.Byte(f.dateFormat);
  w.Byte(f.timeFormat);
  w.Byte(f.pictureFormat);
  w.Byte(f.booleanFormat);
  w.Text(f.trueText);
  w.Text(f.falseText);
  w.Text(f.checkBoxTitle);
  w.Close();
}

void WriteDataChunk(ChunkWriter& w, const VGridVarData& d) {
  w.Open(kData);
  w.Text(d.variableName);
  w.Byte(uint8_t(KindOneOrTwo(d.variableKind)));
  w.Byte(d.arrayKind);
  w.Close();
}

void WriteColumnChunk(ChunkWriter& w, const VGridColumn& c, int16_t width) {
  w.Open(kColumn);
  w.Text(c.name);
  w.Byte(c.storedVisibility);
  w.Word(width);
  w.Word(c.minimumWidth);
  w.Word(c.maximumWidth);
  w.Byte(c.resizable);
  w.Byte(c.enterable);
  w.Text(c.entryFilter);
  w.Word(c.firstList);
  w.Word(c.secondList);
  w.Word(c.thirdList);
  w.Long(8);
  w.Long(int32_t(c.eventMask[0]));
  w.Long(int32_t(c.eventMask[1]));
  w.Word(c.methodNumber);
  w.Byte(c.cellKind);
  w.Close();
}

void WriteGridChunk(ChunkWriter& w, const GridSettings& s, int32_t count) {
  w.Open(kGrid);
  w.Long(count);
  w.Word(s.defaultRowHeight);
  w.Word(s.headerHeight);
  w.Byte(s.headersShown);
  w.Byte(s.horizontalBars);
  w.Byte(s.verticalBars);
  w.Byte(0);
  w.Byte(s.sortOnHeaderClick);
  w.Word(s.selectionMode);
  w.Byte(s.horizontalLines);
  w.Byte(s.verticalLines);
  w.Long(s.horizontalLineColor);
  w.Long(s.verticalLineColor);
  w.Byte(s.rowDragAllowed);
  for (const std::string& name : s.rowBindings) w.Text(name);
  w.Long(s.fixedColumns);
  w.Byte(1);
  w.Close();
}

// --- Reading -------------------------------------------------------------------------------

// Reads values of the current chunk, keeping the first error.
class ChunkReader {
 public:
  explicit ChunkReader(IFFContext* context) : c_(context) {}
  int32_t error() const { return error_; }
  bool HasData() const { return error_ == 0 && c_->size - c_->done > 0; }
  uint8_t Byte() {
    uint8_t v = 0;
    if (error_ == 0) error_ = IFFReadChunkBytes(c_, &v, 1);
    return error_ == 0 ? v : 0;
  }
  int16_t Word() {
    int16_t v = 0;
    if (error_ == 0) error_ = IFFReadChunkSwap16(c_, &v, 2);
    return error_ == 0 ? v : 0;
  }
  int32_t Long() {
    int32_t v = 0;
    if (error_ == 0) error_ = IFFReadChunkSwap32(c_, &v, 4);
    return error_ == 0 ? v : 0;
  }
  void Skip(int32_t count) {
    if (error_ == 0) error_ = IFFSkipBytes(c_, count);
  }
  // A text cut to max characters; a count the chunk cannot hold is damage.
  std::string Text(size_t max) {
    const int32_t count = Long();
    if (error_ != 0) return {};
    if (count < 0 || (int64_t(count) + 1) * 2 > int64_t(c_->size) - c_->done) {
      error_ = kIFFMalformed;
      return {};
    }
    std::vector<UniChar> units(size_t(count) + 1);
    error_ = IFFReadChunkSwap16(c_, units.data(), (count + 1) * 2);
    if (error_ != 0 || count == 0) return {};
    VMacText mac;
    mac.FromUniBlock(units.data(), 0, count);
    std::string out(size_t(mac.GetLength()), '\0');
    if (!out.empty()) out.resize(size_t(mac.ToBlock(out.data(), int32_t(out.size()), 0)));
    if (out.size() > max) out.resize(max);
    return out;
  }

 private:
  IFFContext* c_;
  int32_t error_ = 0;
};

int32_t ReadFontChunk(ChunkReader& r, VGridFont* f) {
  f->styleSheetId = r.Word();
  f->family = r.Word();
  f->size = r.Word();
  f->style = r.Byte() & (kGridBold | kGridItalic | kGridUnderline);
  f->alignment = r.Byte();
  f->color = r.Long();
  if (r.error() == 0) f->RefreshFromStyleSheet();
  return r.error();
}

int32_t ReadColorChunk(ChunkReader& r, VGridColor* colors) {
  const int32_t first = r.Long();
  const int32_t second = r.Long();
  if (r.error() == 0) {
    colors->first = first;
    colors->second = second;
  }
  return r.error();
}

int32_t ReadHeaderChunk(ChunkReader& r, VGridHeader* h) {
  h->ReleaseFontAndPicture();
  h->name = r.Text(kGridNameMax);
  h->variableName = r.Text(kGridNameMax);
  h->variableKind = KindOneOrTwo(r.Byte());
  h->title = r.Text(kGridNameMax);
  r.Skip(1);
  h->iconPlacement = r.Byte();
  if (r.HasData()) {
    h->iconSource = r.Byte();
    h->icon = r.Text(kGridNameMax);
    h->iconVariableKind = r.Byte();
  }
  if (r.HasData()) {
    h->tipReference = r.Word();
    h->derived[0] = r.Word();
    h->derived[1] = r.Word();
  }
  if (r.error() == 0) h->pictureReload = 1;
  return r.error();
}

int32_t ReadFormatChunk(ChunkReader& r, VGridFormat* f) {
  f->alphaFormat = r.Text(kGridFormatTextMax);
  f->numberFormat = r.Text(kGridFormatTextMax);
  f->dateFormat = r.Byte();
  f->timeFormat = r.Byte();
  f->pictureFormat = r.Byte();
  f->booleanFormat = r.Byte();
  f->trueText = r.Text(kGridFormatTextMax);
  f->falseText = r.Text(kGridFormatTextMax);
  if (r.HasData()) f->checkBoxTitle = r.Text(kGridFormatTextMax);
  return r.error();
}

int32_t ReadDataChunk(ChunkReader& r, VGridVarData* d) {
  d->variableName = r.Text(kGridVarNameMax);
  d->variableKind = KindOneOrTwo(r.Byte());
  if (r.HasData()) {
    const uint8_t kind = r.Byte();
    d->arrayKind = kind > 7 ? 0 : kind;
  }
  return r.error();
}

// The event mask: as many bytes as its length says, of which the field keeps
// the first 8 (two 32-bit values); the rest is skipped.
void ReadEventMask(ChunkReader& r, uint32_t mask[2]) {
  const int32_t length = r.Long();
  if (r.error() != 0) return;
  if (length < 0) {
    r.Skip(0);
    return;
  }
  uint32_t words[2] = {mask[0], mask[1]};
  int32_t left = length;
  for (int i = 0; i < 2 && left >= 4; ++i, left -= 4) words[i] = uint32_t(r.Long());
  r.Skip(left);
  if (r.error() == 0) {
    mask[0] = words[0];
    mask[1] = words[1];
  }
}

int32_t ReadColumnChunk(ChunkReader& r, VGridColumn* c) {
  c->ReleaseParts();
  c->name = r.Text(kGridNameMax);
  c->storedVisibility = r.Byte();
  c->width = r.Word();
  c->minimumWidth = r.Word();
  c->maximumWidth = r.Word();
  c->resizable = r.Byte();
  c->enterable = r.Byte();
  if (r.HasData()) {
    c->entryFilter = r.Text(kGridFilterMax);
    c->firstList = r.Word();
    c->secondList = r.Word();
    c->thirdList = r.Word();
  }
  if (r.HasData()) {
    ReadEventMask(r, c->eventMask);
    c->methodNumber = r.Word();
  }
  if (r.HasData()) c->cellKind = r.Byte();
  return r.error();
}

// What the chunks before a 'GCLM' left for its column.
struct Pending {
  std::unique_ptr<VGridFont> font;
  std::unique_ptr<VGridHeader> header;
  std::unique_ptr<VGridFormat> format;
  std::unique_ptr<VGridColor> colors;
  std::unique_ptr<VGridVarData> data;
};

int32_t ReadPendingChunk(IFFContext* context, int32_t id, Pending* p) {
  ChunkReader r(context);
  switch (id) {
    case kFont: p->font = std::make_unique<VGridFont>(); return ReadFontChunk(r, p->font.get());
    case kHeader: {
      p->header = std::make_unique<VGridHeader>(nullptr, nullptr);
      const int32_t err = ReadHeaderChunk(r, p->header.get());
      if (p->font) {
        p->header->SetFont(*p->font, kFontMaskAll);
        p->font.reset();
      }
      return err;
    }
    case kFormat:
      p->format = std::make_unique<VGridFormat>();
      return ReadFormatChunk(r, p->format.get());
    case kColors:
      p->colors = std::make_unique<VGridColor>();
      return ReadColorChunk(r, p->colors.get());
    case kData: p->data = std::make_unique<VGridVarData>(); return ReadDataChunk(r, p->data.get());
    default: return 0;  // unknown chunks are passed over
  }
}

// A 'GCLM' makes a column that takes what is pending.  A column without a
// 'GHDR' of its own gets a new empty header, never an earlier column's.
int32_t ReadColumn(IFFContext* context, Pending* p, GridSettings* s) {
  auto column = std::make_unique<VGridColumn>(0);
  ChunkReader r(context);
  if (int32_t err = ReadColumnChunk(r, column.get())) return err;
  if (p->font) column->SetFont(*p->font, kFontMaskAll);
  if (p->format) column->SetFormat(*p->format, kFormatMaskAll);
  if (p->colors) column->colors = *p->colors;
  column->data = std::move(p->data);
  column->SetHeader(p->header ? p->header.release() : new VGridHeader(nullptr, nullptr));
  p->font.reset();
  p->format.reset();
  p->colors.reset();
  s->columns.push_back(std::move(column));
  return 0;
}

void ReadGridTails(ChunkReader& r, GridSettings* s, uint8_t* follows) {
  if (r.HasData()) s->rowDragAllowed = r.Byte();
  if (r.HasData()) {
    std::string names[kGridRowBindings];
    for (std::string& name : names) name = r.Text(kGridVarNameMax + 2);
    if (r.error() == 0) {
      for (int i = 0; i < kGridRowBindings; ++i) s->rowBindings[i] = names[i];
    }
  }
  if (r.HasData()) s->fixedColumns = r.Long();
  if (r.HasData()) *follows = r.Byte();
}

}  // namespace

int32_t WriteGridChunks(IFFContext* context, const GridWriteSource& source, bool reversed) {
  ChunkWriter w(context, reversed);
  const GridSettings& s = *source.settings;
  WriteGridChunk(w, s, int32_t(source.columns.size()));
  WriteFontChunk(w, s.font);
  WriteColorChunk(w, s.colors);
  for (size_t i = 0; i < source.columns.size() && w.error() == 0; ++i) {
    const VGridColumn& c = *source.columns[i];
    VGridFont font;
    const VGridHeader* header = c.GetHeader();
    VGridHeader empty(nullptr, nullptr);
    if (header == nullptr) header = &empty;  // every column writes a header
    header->GetEffectiveFont(&font);
    WriteFontChunk(w, font);
    WriteHeaderChunk(w, *header);
    c.GetEffectiveFont(&font);
    WriteFontChunk(w, font);
    VGridFormat format;
    c.GetEffectiveFormat(&format);
    WriteFormatChunk(w, format);
    WriteColorChunk(w, c.colors);
    if (const VGridVarData* data = c.GetVarData()) WriteDataChunk(w, *data);
    WriteColumnChunk(w, c, source.widths[i]);
  }
  return w.error();
}

int32_t ReadGridChunks(IFFContext* context, GridSettings* s) {
  ChunkReader r(context);
  const int32_t count = r.Long();
  s->defaultRowHeight = r.Word();
  s->headerHeight = r.Word();
  s->headersShown = r.Byte();
  s->horizontalBars = r.Byte();
  s->verticalBars = r.Byte();
  r.Skip(1);
  s->sortOnHeaderClick = r.Byte();
  s->selectionMode = r.Word();
  s->horizontalLines = r.Byte();
  s->verticalLines = r.Byte();
  s->horizontalLineColor = r.Long();
  s->verticalLineColor = r.Long();
  uint8_t follows = 0;
  ReadGridTails(r, s, &follows);
  if (r.error() != 0) return r.error();

  // Each column needs at least its 'GCLM' in what is left of this level.
  const int64_t left = int64_t(context->limit) - context->position -
                       (int64_t(context->size) + (context->size & 1) - context->done);
  if (count < 0 || count > kGridMaxColumns || int64_t(count) * kMinColumnChunk > left) {
    return kIFFMalformed;
  }

  s->font = SharedDefaultColumnFont();
  if (follows != 0) {
    // Two checks, each moving on by one chunk whatever it finds.
    int32_t id = IFFNextChunk(context);
    if (id == kFont) {
      ChunkReader fr(context);
      if (int32_t err = ReadFontChunk(fr, &s->font)) return err;
    }
    if (id < 0) return id == kIFFEnd && count == 0 ? 0 : id;
    id = IFFNextChunk(context);
    if (id == kColors) {
      ChunkReader cr(context);
      if (int32_t err = ReadColorChunk(cr, &s->colors)) return err;
    }
    if (id < 0) return id == kIFFEnd && count == 0 ? 0 : id;
  }

  s->columns.clear();
  Pending pending;
  while (int32_t(s->columns.size()) < count) {
    const int32_t id = IFFNextChunk(context);
    if (id < 0) return id == kIFFEnd ? kIFFMalformed : id;
    const int32_t err =
        id == kColumn ? ReadColumn(context, &pending, s) : ReadPendingChunk(context, id, &pending);
    if (err != 0) return err;
  }
  return 0;
}
