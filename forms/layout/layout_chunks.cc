// The object chunks of the drawing, picture, group, text and subform
// objects (doc/formats/form_layout.md gives every payload).  Readers take
// the trailing fields one by one while the chunk lasts; what an older,
// shorter chunk leaves out keeps its default.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "forms/layout/layout_chunk_helpers.h"
#include "forms/layout/layout_editor.h"
#include "forms/layout/layout_io.h"
#include "forms/layout/layout_list_io.h"
#include "forms/layout/layout_objects.h"
#include "platform/tbx_memory.h"

namespace {

constexpr uint32_t kGroupChunk = TbxFourCC("GRUP");
constexpr uint32_t kMembersGroup = TbxFourCC("OBJG");
constexpr uint32_t kPictureChunk = TbxFourCC("PICT");
constexpr uint32_t kLibraryPictureChunk = TbxFourCC("SPIC");
constexpr uint32_t kSubformChunk = TbxFourCC("MULT");

LayoutDrawValues DrawValuesOf(const DrawingObject& o) {
  LayoutDrawValues d;
  std::memcpy(d.fillPattern, o.fillPattern, 8);
  std::memcpy(d.borderPattern, o.borderPattern, 8);
  d.penWidth = o.penWidth;
  d.penHeight = o.penHeight;
  d.foreColor = o.foreColor;
  d.backColor = o.backColor;
  d.filled = o.filled;
  d.hasBorder = o.hasBorder;
  d.hairline = o.hairline;
  return d;
}

void TakeDrawValues(DrawingObject* o, const LayoutDrawValues& d) {
  std::memcpy(o->fillPattern, d.fillPattern, 8);
  std::memcpy(o->borderPattern, d.borderPattern, 8);
  o->penWidth = d.penWidth;
  o->penHeight = d.penHeight;
  o->foreColor = d.foreColor;
  o->backColor = d.backColor;
  o->filled = d.filled;
  o->hasBorder = d.hasBorder;
  o->hairline = d.hairline;
}

// The picture data's size word and frame, turned around on a foreign stream.
void SwapPictureHead(uint8_t* data, int32_t size) {
  if (size <= 10) return;
  for (int i = 0; i < 5; ++i) {
    int16_t v;
    std::memcpy(&v, data + 2 * i, 2);
    v = Swap16(v);
    std::memcpy(data + 2 * i, &v, 2);
  }
}

}  // namespace

// --- Shared pieces ------------------------------------------------------------

void ReadAppearance(ChunkIn& in, LayoutObject* o) {
  int32_t index = 0;
  if (!in.I32(&index)) return;
  o->appearanceIndex = int16_t(index < -3 || index > 7 ? -1 : index);
}

void WriteAppearance(ChunkOut& out, const LayoutObject& o) { out.I32(o.appearanceIndex); }

bool ReadAppearancePair(ChunkIn& in, LayoutObject* o) {
  if (!in.Has(6)) return false;
  ReadAppearance(in, o);
  in.I16(&o->borderStyle);
  return true;
}

void ReadCommonTail(ChunkIn& in, LayoutObject* o) {
  in.U8(&o->layer) && in.U8(&o->rowFilter) && in.U8(&o->hidden) && in.U8(&o->auxFlag);
}

void WriteCommonTail(ChunkOut& out, const LayoutObject& o) {
  out.U8(o.layer);
  out.U8(o.rowFilter);
  out.U8(o.hidden);
  out.U8(o.auxFlag);
}

void WriteName(ChunkOut& out, const LayoutObject& o) { out.PString(o.name, 31); }

bool ReadName(ChunkIn& in, LayoutObject* o) {
  unsigned char n[32];
  if (!in.PString(n, 31)) return false;
  o->SetName(n);
  return true;
}

// --- Rectangles, rounded rectangles, lines, ovals -----------------------------

int16_t DrawingObject::WriteChunk(LayoutWriter& writer) {
  if (int16_t err = writer.WriteDraw(DrawValuesOf(*this))) return err;
  ChunkOut out(writer.swap());
  out.Rect(rect);
  WriteName(out, *this);
  WriteAppearance(out, *this);
  out.I16(borderStyle);
  out.U8(objectOption);
  WriteCommonTail(out, *this);
  return writer.Chunk(ChunkId(), out);
}

int16_t DrawingObject::ReadChunk(LayoutReadState& state, ChunkIn& in) {
  TakeDrawValues(this, state.draw);
  if (!in.Rect(&rect)) return kLayoutDamaged;
  if (!ReadName(in, this)) return 0;
  if (!ReadAppearancePair(in, this)) return 0;
  if (!in.U8(&objectOption)) return 0;
  ReadCommonTail(in, this);
  return 0;
}

// --- Matrix -------------------------------------------------------------------

int16_t MatrixObject::WriteChunk(LayoutWriter& writer) {
  if (int16_t err = writer.WriteDraw(DrawValuesOf(*this))) return err;
  ChunkOut out(writer.swap());
  out.Rect(rect);
  WriteName(out, *this);
  WriteAppearance(out, *this);
  out.I16(borderStyle);
  out.U8(objectOption);
  out.I16(rowCount);
  out.I16(columnCount);
  WriteCommonTail(out, *this);
  return writer.Chunk(ChunkId(), out);
}

int16_t MatrixObject::ReadChunk(LayoutReadState& state, ChunkIn& in) {
  TakeDrawValues(this, state.draw);
  if (!in.Rect(&rect) || !ReadName(in, this) || !ReadAppearancePair(in, this) ||
      !in.U8(&objectOption) || !in.I16(&rowCount) || !in.I16(&columnCount))
    return kLayoutDamaged;
  ReadCommonTail(in, this);
  return 0;
}

// --- Pictures -----------------------------------------------------------------

int16_t ImageObject::WriteChunk(LayoutWriter& writer) {
  ChunkOut out(writer.swap());
  out.Rect(rect);
  const int32_t size = picture && TbxHandleIsValid(picture) ? TbxHandleGetSize(picture) : 0;
  out.I32(size);
  if (size > 0) {
    const size_t at = out.bytes.size();
    out.Bytes(TbxHandleDeref(picture), size);
    if (writer.swap()) SwapPictureHead(out.bytes.data() + at, size);
  }
  WriteName(out, *this);
  out.U8(transparent);
  out.U8(objectOption);
  out.U8(pictureFormat);
  WriteAppearance(out, *this);
  out.I16(borderStyle);
  WriteCommonTail(out, *this);
  out.U8(pictureOption);
  return writer.Chunk(kPictureChunk, out);
}

int16_t ImageObject::ReadChunk(LayoutReadState&, ChunkIn& in) {
  int32_t size = 0;
  if (!in.Rect(&rect) || !in.I32(&size)) return kLayoutDamaged;
  if (size == 0) return 0;
  if (size < 0 || !in.Has(size)) return kLayoutDamaged;
  const TbxHandle h = TbxHandleNew(size);
  if (!h) return TbxMemoryError() ? TbxMemoryError() : OSErr(kLayoutNoMemory);
  auto* data = static_cast<uint8_t*>(TbxHandleDeref(h));
  in.Bytes(data, size);
  if (in.swap()) SwapPictureHead(data, size);
  SetPicture(h);
  if (!ReadName(in, this) || !in.U8(&transparent) || !in.U8(&objectOption) ||
      !in.U8(&pictureFormat) || !ReadAppearancePair(in, this))
    return 0;
  ReadCommonTail(in, this);
  in.U8(&pictureOption);
  return 0;
}

int16_t LibraryImageObject::WriteChunk(LayoutWriter& writer) {
  ChunkOut out(writer.swap());
  out.Rect(rect);
  out.I16(libraryPictureId);
  out.PString(libraryPictureName, 31);
  WriteName(out, *this);
  out.U8(transparent);
  out.U8(objectOption);
  out.U8(pictureFormat);
  WriteAppearance(out, *this);
  out.I16(borderStyle);
  WriteCommonTail(out, *this);
  out.U8(pictureOption);
  return writer.Chunk(kLibraryPictureChunk, out);
}

int16_t LibraryImageObject::ReadChunk(LayoutReadState&, ChunkIn& in) {
  unsigned char n[32];
  if (!in.Rect(&rect) || !in.I16(&libraryPictureId) || !in.PString(n, 31)) return kLayoutDamaged;
  SetLibraryPictureName(n);
  if (!ReadName(in, this) || !in.U8(&transparent)) return kLayoutDamaged;
  if (!in.U8(&objectOption) || !in.U8(&pictureFormat) || !ReadAppearancePair(in, this)) return 0;
  ReadCommonTail(in, this);
  in.U8(&pictureOption);
  return 0;
}

// --- Groups -------------------------------------------------------------------

int16_t GroupObject::WriteChunk(LayoutWriter& writer) {
  ChunkOut out(writer.swap());
  out.Rect(rect);
  WriteName(out, *this);
  WriteAppearance(out, *this);
  out.I16(borderStyle);
  out.U8(objectOption);
  WriteCommonTail(out, *this);
  if (int16_t err = writer.Chunk(kGroupChunk, out)) return err;
  IFFContext* parent = writer.context();
  IFFContext members;
  if (int16_t err =
          IFFPushGroup(parent, kIFFForm, kIFFUnknownSize, int32_t(kMembersGroup), &members))
    return err;
  writer.set_context(&members);
  const int16_t err = WriteLayoutList(writer, firstSubObject, true);
  writer.set_context(parent);
  if (err) return err;
  return IFFPopGroup(&members);
}

int16_t GroupObject::ReadChunk(LayoutReadState&, ChunkIn& in) {
  if (!in.Rect(&rect)) return kLayoutDamaged;
  if (!ReadName(in, this) || !ReadAppearancePair(in, this) || !in.U8(&objectOption)) return 0;
  ReadCommonTail(in, this);
  return 0;
}

// --- Static texts and group boxes ---------------------------------------------

int16_t TextObject::WriteChunk(LayoutWriter& writer) {
  LayoutFontValues font{fontId, fontSize, justification, face, styleSheet, lineHeight};
  if (int16_t err = writer.WriteFont(font)) return err;
  ChunkOut out(writer.swap());
  out.Rect(rect);
  out.Bytes(fillPattern, 8);
  out.U8(filled);
  const int32_t length = text && TbxHandleIsValid(text) ? TbxHandleGetSize(text) : 0;
  out.I32(length);
  if (length > 0) out.Bytes(TbxHandleDeref(text), length);
  WriteName(out, *this);
  out.U8(objectOption);
  out.I32(foreColor);
  out.I32(backColor);
  WriteAppearance(out, *this);
  out.I16(borderStyle);
  WriteCommonTail(out, *this);
  if (int16_t err = writer.Chunk(ChunkId(), out)) return err;
  writer.AddFont(fontId);
  return 0;
}

int16_t TextObject::ReadChunk(LayoutReadState& state, ChunkIn& in) {
  const LayoutFontValues& f = state.font;
  fontId = f.fontId;
  fontSize = f.fontSize;
  justification = f.justification;
  face = f.face;
  styleSheet = f.styleSheet;
  foreColor = state.draw.foreColor;
  backColor = state.draw.backColor;
  int32_t length = 0;
  if (!in.Rect(&rect) || !in.Bytes(fillPattern, 8) || !in.U8(&filled) || !in.I32(&length))
    return kLayoutDamaged;
  if (length < 0 || !in.Has(length)) return kLayoutDamaged;
  if (OSErr err = SetText(in.Here(), length)) return err;
  in.Skip(length);
  if (styleSheet >= 0 && GetObjectType() == 5 && f.lineHeight > 0) {
    // Keep the text's height in lines (fractions too) under the style
    // sheet's current line height.  A height recorded in the current line
    // height stays as it is, so what this program writes reads back the same.
    int16_t g, ascent;
    GetLineHeight(&g, &ascent);
    const int32_t H = rect.bottom - rect.top;
    if (g != f.lineHeight) {
      const double scaled = std::trunc(double(H) / f.lineHeight * g);
      rect.bottom = int16_t(rect.top + int32_t(std::clamp(scaled, -32768.0, 32767.0)));
    }
  }
  int16_t ascent;
  GetLineHeight(&lineHeight, &ascent);
  if (!ReadName(in, this) || !in.U8(&objectOption)) return 0;
  if (in.Has(8)) {
    in.I32(&foreColor);
    in.I32(&backColor);
  }
  if (!ReadAppearancePair(in, this)) return 0;
  ReadCommonTail(in, this);
  return 0;
}

// --- Subforms -----------------------------------------------------------------

int16_t SubFormObject::WriteChunk(LayoutWriter& writer) {
  ChunkOut out(writer.swap());
  out.Rect(rect);
  WriteName(out, *this);
  WriteAppearance(out, *this);
  out.I16(borderStyle);
  out.I16(subformFlags);
  out.I16(subformSource);
  out.PString(listFormName, 31);
  out.PString(detailFormName, 31);
  out.U8(objectOption);
  out.U8(subformOption);
  out.U8(layer);
  out.U8(rowFilter);
  out.U8(scrollOption);
  out.U8(borderOption);
  out.U8(uint8_t(selectionMode));
  out.U8(hidden);
  out.U8(auxFlag);
  return writer.Chunk(kSubformChunk, out);
}

int16_t SubFormObject::ReadChunk(LayoutReadState& state, ChunkIn& in) {
  unsigned char list[32], detail[32];
  if (!in.Rect(&rect) || !ReadName(in, this) || !ReadAppearancePair(in, this) ||
      !in.I16(&subformFlags) || !in.I16(&subformSource) || !in.PString(list, 31) ||
      !in.PString(detail, 31))
    return kLayoutDamaged;
  std::memcpy(listFormName, list, size_t(list[0]) + 1);
  std::memcpy(detailFormName, detail, size_t(detail[0]) + 1);
  if (subformSource < 0 && state.tableCount > 0 && -int32_t(subformSource) > state.tableCount)
    subformSource = 1;
  const bool complete =
      in.U8(&objectOption) && in.U8(&subformOption) && in.U8(&layer) && in.U8(&rowFilter);
  uint8_t mode = 0;
  if (complete && in.U8(&scrollOption) && in.U8(&borderOption) && in.U8(&mode)) {
    selectionMode = mode;
    in.U8(&hidden) && in.U8(&auxFlag);
  } else if (complete) {
    DeriveOptionsFromFlags();
  }
  if (scrollOption != 0 && scrollOption != 12 && scrollOption != 30) scrollOption = 12;
  if (borderOption != 0 && borderOption != 14) borderOption = 14;
  subformFlags = int16_t(subformFlags | 0x200);
  return 0;
}
