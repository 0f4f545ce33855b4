#include "forms/layout/layout_frame.h"

#include "forms/layout/layout_chunk_helpers.h"
#include "forms/layout/layout_io.h"
#include "forms/records/form_records.h"
#include "language/forms/object_records.h"

namespace {

constexpr uint32_t kGridChunk = TbxFourCC("GDTL");
constexpr int32_t kListBoxRecordSize = 122;

}  // namespace

VLayoutFrame::VLayoutFrame(LayoutEditor* owner) : EditableObject(owner) {}

int16_t VLayoutFrame::ReadFramePart(ChunkIn& in) {
  unsigned char n[32];
  int16_t appearance = 0;
  if (!in.Rect(&rect) || !in.PString(n, 31) || !in.I16(&appearance) || !in.I16(&borderStyle) ||
      !in.U8(&objectOption) || !in.U8(&layer) || !IFFReadText(in, &viewName) || !in.U8(&viewKind))
    return kLayoutDamaged;
  SetName(n);
  appearanceIndex = appearance < -3 || appearance > 7 ? int16_t(-1) : appearance;
  if (viewKind != 1 && viewKind != 2) viewKind = 1;
  return 0;
}

void VLayoutFrame::WriteFramePart(ChunkOut& out) const {
  out.Rect(rect);
  WriteName(out, *this);
  out.I16(appearanceIndex);
  out.I16(borderStyle);
  out.U8(objectOption);
  out.U8(layer);
  IFFWriteText(out, viewName);
  out.U8(viewKind);
}

int16_t VLayoutFrame::ReadChunk(LayoutReadState&, ChunkIn& in) { return ReadFramePart(in); }

int16_t VLayoutFrame::WriteChunk(LayoutWriter& writer) {
  ChunkOut out(writer.swap());
  WriteFramePart(out);
  return writer.Chunk(kGridChunk, out);
}

TbxHandle VLayoutFrame::MakeObjectRecord() {
  const TbxHandle r = NewObjectRecord(kFormObjListBox, kListBoxRecordSize);
  if (!r) return r;
  ObjPut16(r, kObjRect, rect.top);
  ObjPut16(r, kObjRect + 2, rect.left);
  ObjPut16(r, kObjRect + 4, rect.bottom);
  ObjPut16(r, kObjRect + 6, rect.right);
  unsigned char n[32] = {0};
  GetName(n);
  ObjPutBytes(r, kObjName, n, 32);
  ObjPut32(r, kGridBorder, borderStyle);
  return r;
}

LayoutObject* VLayoutFrame::Clone() const {
  auto* c = new VLayoutFrame();
  CopyEditableTo(c);
  c->viewName = viewName;
  c->viewKind = viewKind;
  return FinishClone(c);
}

std::string VLayoutFrame::GetSourceName() const {
  std::string s = viewKind == 2 ? "<>" : "";
  for (uint16_t u : viewName) s += char(u < 256 ? u : '?');
  return s;
}
