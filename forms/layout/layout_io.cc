#include "forms/layout/layout_io.h"

#include <algorithm>
#include <cstring>

#include "forms/layout/layout_objects.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/clipboard_glue_colors.h"

namespace {

constexpr uint32_t kFontChunk = TbxFourCC("FONT");
constexpr uint32_t kDrawChunk = TbxFourCC("DRAW");
constexpr uint32_t kThemesChunk = TbxFourCC("Thm#");
// A white stored by older writers as the colour index pair it was.
constexpr int32_t kOldWhite = int32_t(0xFFFF00FF);

}  // namespace

LayoutReadState::~LayoutReadState() {
  if (pendingEntryInfo && TbxHandleIsValid(pendingEntryInfo)) TbxHandleDispose(pendingEntryInfo);
}

int16_t LayoutWriter::WriteFont(const LayoutFontValues& font, bool force) {
  LayoutFontValues f = font;
  // Without a style sheet its line height means nothing.
  if (f.styleSheet < 0) f.lineHeight = 0;
  bool same = fontWritten_ && f.justification == lastFont_.justification &&
              f.face == lastFont_.face && f.styleSheet == lastFont_.styleSheet &&
              f.lineHeight == lastFont_.lineHeight;
  if (same && f.styleSheet < 0)
    same = f.fontId == lastFont_.fontId && f.fontSize == lastFont_.fontSize;
  if (same && !force) return 0;
  ChunkOut out(swap_);
  out.I16(f.fontId);
  out.I16(f.fontSize);
  out.I16(f.justification);
  out.I16(f.face);
  out.I16(f.styleSheet);
  out.I16(f.lineHeight);
  lastFont_ = f;
  fontWritten_ = true;
  return Chunk(kFontChunk, out);
}

int16_t LayoutWriter::WriteDraw(const LayoutDrawValues& draw, bool force) {
  if (drawWritten_ && draw == lastDraw_ && !force) return 0;
  ChunkOut out(swap_);
  out.Bytes(draw.fillPattern, 8);
  out.Bytes(draw.borderPattern, 8);
  out.I16(draw.penWidth);
  out.I16(draw.penHeight);
  out.I32(draw.foreColor);
  out.I32(draw.backColor);
  out.U8(draw.filled);
  out.U8(draw.hasBorder);
  out.U8(draw.hairline);
  out.U8(0);
  lastDraw_ = draw;
  drawWritten_ = true;
  return Chunk(kDrawChunk, out);
}

void LayoutWriter::AddFont(int16_t font) {
  if (std::find(fonts_.begin(), fonts_.end(), font) == fonts_.end()) fonts_.push_back(font);
}

void ReadFontChunk(ChunkIn& in, LayoutFontValues* font) {
  const bool short_ = in.Remaining() <= 8;
  in.I16(&font->fontId);
  in.I16(&font->fontSize);
  in.I16(&font->justification);
  in.I16(&font->face);
  if (short_) {
    font->styleSheet = -1;
    font->lineHeight = 0;
    return;
  }
  in.I16(&font->styleSheet);
  in.I16(&font->lineHeight);
}

void ReadDrawChunk(ChunkIn& in, LayoutDrawValues* draw) {
  const bool indexes = in.Remaining() != 32;
  in.Bytes(draw->fillPattern, 8);
  in.Bytes(draw->borderPattern, 8);
  in.I16(&draw->penWidth);
  in.I16(&draw->penHeight);
  if (indexes) {
    // Older writers stored two 16-bit colour indexes.
    int16_t fore = 0, back = 0;
    if (in.I16(&fore) && in.I16(&back)) {
      ColorIndexesToRGB(fore, back, &draw->foreColor, &draw->backColor);
    }
  } else {
    in.I32(&draw->foreColor);
    in.I32(&draw->backColor);
  }
  if (draw->foreColor == kOldWhite) draw->foreColor = 0x00FFFFFF;
  if (draw->backColor == kOldWhite) draw->backColor = 0x00FFFFFF;
  in.U8(&draw->filled);
  in.U8(&draw->hasBorder);
  in.U8(&draw->hairline);
}

int16_t WriteThemes(LayoutWriter& writer, const LayoutObject& object) {
  const std::vector<int32_t>& list = object.themes.themes;
  if (list.empty()) return 0;
  ChunkOut out(writer.swap());
  out.I32(int32_t(list.size()));
  for (auto it = list.rbegin(); it != list.rend(); ++it) out.I32(*it);
  return writer.Chunk(kThemesChunk, out);
}

int16_t ReadThemes(ChunkIn& in, LayoutObject* object) {
  int32_t count = 0;
  if (!in.I32(&count) || count < 0 || count > in.Remaining() / 4) return kLayoutDamaged;
  std::vector<int32_t> read(static_cast<size_t>(count));
  for (int32_t& t : read) in.I32(&t);
  // Stored last element first: put back in the list's order.
  std::vector<int32_t>& list = object->themes.themes;
  list.insert(list.end(), read.rbegin(), read.rend());
  return 0;
}
