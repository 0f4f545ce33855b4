#include "grid/storage/grid_stream.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kernel/files/vstream.h"
#include "kernel/values/vstring_kinds.h"

namespace {

// The smallest column record: an empty name and filter (4 bytes each), the
// fixed fields, an empty event mask, four zero presence bytes, the colours
// and the cell kind.
constexpr int32_t kMinColumnRecord = 4 + 6 + 3 + 4 + 6 + 4 + 2 + 4 + 8 + 1;

int64_t BytesLeft(VStream* stream) {
  const int32_t position = stream->GetPos();
  if (position < 0) return 0;
  return int64_t(stream->GetSize()) - position;
}

// Fails the stream as damaged (the first error stays).
void Damaged(VStream* stream) {
  if (stream->GetError() == 0) stream->SetError(kFileErrEndOfData);
}

void WriteString(VStream* stream, const std::string& text) {
  stream->PutLong(int32_t(text.size()));
  if (text.empty()) return;
  stream->PutLong(kEncodingMacRoman);
  stream->PutData(text.data(), int32_t(text.size()));
  stream->PutByte(0);
}

// Mac Roman bytes of a stored string in another encoding.
std::string ToMacRoman(const std::vector<uint8_t>& units, int32_t length, int32_t encoding) {
  VMacText text;
  if (encoding == kEncodingUtf16) {
    text.FromUniBlock(reinterpret_cast<const UniChar*>(units.data()), 0, length);
  } else {
    text.FromBlock(units.data(), 0, length, encoding);
  }
  std::string out(size_t(text.GetLength()), '\0');
  if (!out.empty()) out.resize(size_t(text.ToBlock(out.data(), int32_t(out.size()), 0)));
  return out;
}

// A stored string, cut to max characters.  A count beyond the bytes left is
// damage: nothing is allocated for it.
void ReadString(VStream* stream, size_t max, std::string* out) {
  out->clear();
  const int32_t length = stream->GetLong();
  if (stream->GetError() != 0 || length <= 0) return;
  const int32_t encoding = stream->GetLong();
  if (stream->GetError() != 0) return;
  const int32_t unit = encoding == kEncodingUtf16 ? 2 : 1;
  const int64_t bytes = (int64_t(length) + 1) * unit;
  if (bytes > BytesLeft(stream)) {
    Damaged(stream);
    return;
  }
  std::vector<uint8_t> units(static_cast<size_t>(bytes));
  int32_t count = length + 1;
  if (unit == 2) {
    stream->GetWords(reinterpret_cast<int16_t*>(units.data()), &count);
  } else {
    stream->GetData(units.data(), &count);
  }
  if (stream->GetError() != 0) return;
  if (encoding == kEncodingMacRoman) {
    out->assign(reinterpret_cast<const char*>(units.data()), size_t(length));
  } else {
    *out = ToMacRoman(units, length, encoding);
  }
  if (out->size() > max) out->resize(max);
}

void WriteColors(VStream* stream, const VGridColor& colors) {
  stream->PutLong(colors.first);
  stream->PutLong(colors.second);
}

void ReadColors(VStream* stream, VGridColor* colors) {
  const int32_t first = stream->GetLong();
  const int32_t second = stream->GetLong();
  if (stream->GetError() != 0) return;
  colors->first = first;
  colors->second = second;
}

void WriteFormat(VStream* stream, const VGridFormat& f) {
  WriteString(stream, f.alphaFormat);
  WriteString(stream, f.numberFormat);
  stream->PutByte(f.dateFormat);
  stream->PutByte(f.timeFormat);
  stream->PutByte(f.pictureFormat);
  stream->PutByte(f.booleanFormat);
  WriteString(stream, f.trueText);
  WriteString(stream, f.falseText);
  WriteString(stream, f.checkBoxTitle);
}

void ReadFormat(VStream* stream, VGridFormat* f) {
  ReadString(stream, kGridFormatTextMax, &f->alphaFormat);
  ReadString(stream, kGridFormatTextMax, &f->numberFormat);
  f->dateFormat = stream->GetByte();
  f->timeFormat = stream->GetByte();
  f->pictureFormat = stream->GetByte();
  f->booleanFormat = stream->GetByte();
  ReadString(stream, kGridFormatTextMax, &f->trueText);
  ReadString(stream, kGridFormatTextMax, &f->falseText);
  ReadString(stream, kGridFormatTextMax, &f->checkBoxTitle);
}

void WriteHeader(VStream* stream, const VGridHeader& h) {
  WriteString(stream, h.name);
  WriteString(stream, h.variableName);
  stream->PutByte(uint8_t(h.variableKind));
  WriteString(stream, h.title);
  stream->PutByte(h.font ? 1 : 0);
  if (h.font) WriteFontRecord(stream, *h.font);
  stream->PutByte(h.iconSource);
  WriteString(stream, h.icon);
  stream->PutByte(uint8_t(h.iconVariableKind));
  stream->PutByte(h.iconPlacement);
  stream->PutWord(h.tipReference);
  stream->PutWord(h.derived[0]);
  stream->PutWord(h.derived[1]);
}

void ReadHeader(VStream* stream, VGridHeader* h) {
  h->ReleaseFontAndPicture();
  ReadString(stream, kGridNameMax, &h->name);
  ReadString(stream, kGridNameMax, &h->variableName);
  h->variableKind = stream->GetByte();
  ReadString(stream, kGridNameMax, &h->title);
  if (stream->GetByte() != 0) {
    auto font = std::make_unique<VGridFont>();
    ReadFontRecord(stream, font.get());
    font->RefreshFromStyleSheet();
    h->font = std::move(font);
  }
  h->iconSource = stream->GetByte();
  ReadString(stream, kGridNameMax, &h->icon);
  h->iconVariableKind = stream->GetByte();
  h->iconPlacement = stream->GetByte();
  h->tipReference = stream->GetWord();
  h->derived[0] = stream->GetWord();
  h->derived[1] = stream->GetWord();
  h->pictureReload = 1;
}

void WriteData(VStream* stream, const VGridVarData& data) {
  stream->PutLong(kGridDataTag);
  WriteString(stream, data.variableName);
  stream->PutByte(uint8_t(data.variableKind));
  stream->PutByte(data.arrayKind);
}

void ReadData(VStream* stream, VGridVarData* data) {
  ReadString(stream, kGridVarNameMax, &data->variableName);
  data->variableKind = int8_t(stream->GetByte());
  data->arrayKind = stream->GetByte();
}

// The event mask: a 32-bit length and that many raw bytes, of which the
// field keeps the first 8; the rest is skipped.
void ReadEventMask(VStream* stream, uint32_t mask[2]) {
  const int32_t length = stream->GetLong();
  if (stream->GetError() != 0) return;
  if (length < 0 || length > BytesLeft(stream)) {
    Damaged(stream);
    return;
  }
  uint8_t raw[8] = {};
  std::memcpy(raw, mask, sizeof raw);
  int32_t kept = std::min(length, 8);
  stream->GetData(raw, &kept);
  if (length > 8) stream->MovePos(length - 8);
  if (stream->GetError() == 0) std::memcpy(mask, raw, sizeof raw);
}

}  // namespace

void WriteFontRecord(VStream* stream, const VGridFont& font) {
  stream->PutWord(font.styleSheetId);
  stream->PutWord(font.family);
  stream->PutWord(font.size);
  stream->PutByte(font.style);
  stream->PutByte(0);  // pad: the record is 16 bytes
  stream->PutLong(font.alignment);
  stream->PutLong(font.color);
}

void ReadFontRecord(VStream* stream, VGridFont* font) {
  font->styleSheetId = stream->GetWord();
  font->family = stream->GetWord();
  font->size = stream->GetWord();
  font->style = stream->GetByte() & (kGridBold | kGridItalic | kGridUnderline);
  stream->GetByte();
  font->alignment = stream->GetLong();
  font->color = stream->GetLong();
}

void WriteColumnRecord(VStream* stream, const VGridColumn& c, int16_t width) {
  WriteString(stream, c.name);
  stream->PutWord(width);
  stream->PutWord(c.minimumWidth);
  stream->PutWord(c.maximumWidth);
  stream->PutByte(c.storedVisibility);
  stream->PutByte(c.resizable);
  stream->PutByte(c.enterable);
  WriteString(stream, c.entryFilter);
  stream->PutWord(c.firstList);
  stream->PutWord(c.secondList);
  stream->PutWord(c.thirdList);
  stream->PutLong(8);
  stream->PutData(c.eventMask, 8);
  stream->PutWord(c.methodNumber);
  const VGridHeader* header = c.GetHeader();
  stream->PutByte(header ? 1 : 0);
  if (header) WriteHeader(stream, *header);
  const VGridVarData* data = c.GetVarData();
  stream->PutByte(data ? 1 : 0);
  if (data) WriteData(stream, *data);
  stream->PutByte(c.font ? 1 : 0);
  if (c.font) WriteFontRecord(stream, *c.font);
  stream->PutByte(c.format ? 1 : 0);
  if (c.format) WriteFormat(stream, *c.format);
  WriteColors(stream, c.colors);
  stream->PutByte(c.cellKind);
}

int32_t ReadColumnRecord(VStream* stream, VGridColumn* c) {
  c->ReleaseParts();
  ReadString(stream, kGridNameMax, &c->name);
  c->width = stream->GetWord();
  c->minimumWidth = stream->GetWord();
  c->maximumWidth = stream->GetWord();
  c->storedVisibility = stream->GetByte();
  c->resizable = stream->GetByte();
  c->enterable = stream->GetByte();
  ReadString(stream, kGridFilterMax, &c->entryFilter);
  c->firstList = stream->GetWord();
  c->secondList = stream->GetWord();
  c->thirdList = stream->GetWord();
  ReadEventMask(stream, c->eventMask);
  c->methodNumber = stream->GetWord();
  if (stream->GetByte() != 0 && stream->GetError() == 0) {
    auto* header = new VGridHeader(c, nullptr);
    c->SetHeader(header);
    ReadHeader(stream, header);
  }
  if (stream->GetByte() != 0 && stream->GetError() == 0) {
    // Another tag creates no data; the reader goes on with the font byte.
    if (stream->GetLong() == kGridDataTag && stream->GetError() == 0) {
      auto data = std::make_unique<VGridVarData>();
      ReadData(stream, data.get());
      c->data = std::move(data);
    }
  }
  if (stream->GetByte() != 0 && stream->GetError() == 0) {
    VGridFont font;
    ReadFontRecord(stream, &font);
    font.RefreshFromStyleSheet();
    c->SetFont(font, kFontMaskAll);
  }
  if (stream->GetByte() != 0 && stream->GetError() == 0) {
    auto format = std::make_unique<VGridFormat>();
    ReadFormat(stream, format.get());
    c->format = std::move(format);
  }
  ReadColors(stream, &c->colors);
  c->cellKind = stream->GetByte();
  return stream->GetError();
}

int32_t WriteGridStream(VStream* stream, const GridWriteSource& source) {
  const GridSettings& s = *source.settings;
  stream->PutLong(int32_t(source.columns.size()));
  for (size_t i = 0; i < source.columns.size(); ++i) {
    WriteColumnRecord(stream, *source.columns[i], source.widths[i]);
  }
  stream->PutWord(s.defaultRowHeight);
  stream->PutWord(s.headerHeight);
  stream->PutByte(s.headersShown);
  stream->PutByte(s.horizontalBars);
  stream->PutByte(s.verticalBars);
  stream->PutByte(s.sortOnHeaderClick);
  stream->PutWord(s.selectionMode);
  stream->PutByte(s.rowDragAllowed);
  WriteFontRecord(stream, s.font);
  WriteColors(stream, s.colors);
  for (const std::string& name : s.rowBindings) WriteString(stream, name);
  stream->PutLong(s.fixedColumns);
  stream->PutByte(s.horizontalLines);
  stream->PutByte(s.verticalLines);
  stream->PutLong(s.horizontalLineColor);
  stream->PutLong(s.verticalLineColor);
  return stream->GetError();
}

int32_t ReadGridStream(VStream* stream, GridSettings* s) {
  const int32_t count = stream->GetLong();
  if (stream->GetError() != 0) return stream->GetError();
  if (count < 0 || count > kGridMaxColumns ||
      int64_t(count) * kMinColumnRecord > BytesLeft(stream)) {
    Damaged(stream);
    return stream->GetError();
  }
  s->columns.clear();
  for (int32_t i = 0; i < count && stream->GetError() == 0; ++i) {
    auto column = std::make_unique<VGridColumn>(0);
    ReadColumnRecord(stream, column.get());
    s->columns.push_back(std::move(column));
  }
  s->defaultRowHeight = stream->GetWord();
  s->headerHeight = stream->GetWord();
  s->headersShown = stream->GetByte();
  s->horizontalBars = stream->GetByte();
  s->verticalBars = stream->GetByte();
  s->sortOnHeaderClick = stream->GetByte();
  s->selectionMode = stream->GetWord();
  s->rowDragAllowed = stream->GetByte();
  ReadFontRecord(stream, &s->font);
  ReadColors(stream, &s->colors);
  for (std::string& name : s->rowBindings) ReadString(stream, kGridVarNameMax + 2, &name);
  s->fixedColumns = stream->GetLong();
  s->horizontalLines = stream->GetByte();
  s->verticalLines = stream->GetByte();
  s->horizontalLineColor = stream->GetLong();
  s->verticalLineColor = stream->GetLong();
  return stream->GetError();
}
