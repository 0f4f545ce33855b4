// Turned text: the text is drawn upright into an offscreen image in the
// current port's font (1 bit for pictures and printing, the port's depth on
// screen; on a printed form at the printer's resolution), the image is
// given a quarter turn and copied onto the port in the foreground colour.  When the area records a
// picture for printing, the text also goes into the picture unturned and invisible between the
// text-begin (150), text-centre (154) and text-end (151) comments, for a printer that turns text
// itself.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "chart/draw/axes/ct_label_text.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/support/ct_bitmaps.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_image_rotation.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_offscreen_images.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_printing.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_regions.h"
#include "platform/tbx_transfer.h"

namespace {

constexpr int16_t kTextBegin = 150, kTextEnd = 151, kTextCentre = 154;

// The text drawn upright at (1, ascent) on white in the port's font, its
// size and ascent already scaled to the resolution.
struct UprightText {
  const unsigned char* text;
  int32_t length;
  int16_t font, size, face, ascent;
  TbxColor48 fore;
  bool coloured;
};

void DrawUpright(void* data) {
  const UprightText* t = static_cast<const UprightText*>(data);
  TbxTextFont(t->font);
  TbxTextSize(t->size);
  TbxTextFace(t->face);
  TbxTextMode(kTbxSrcOr);
  if (t->coloured) TbxRGBForeColor(t->fore);
  TbxPenMoveTo(1, t->ascent);
  TbxStringDraw(reinterpret_cast<const char*>(t->text), t->length);
}

}  // namespace

int32_t CtTurnedTextResolution(const CtArea* area) {
  if (area->kind != 3) return 96;
  int32_t h = 0, v = 0;
  if (!TbxPrinterGetResolution(area->settings.pageSetup, &h, &v) || h <= 0 || v <= 0) return 360;
  return std::clamp<int32_t>(std::max(h, v), 1, 2400);
}

namespace {

// A screen measure at the resolution (unchanged at the screen's).
int16_t Scaled(int32_t v, int32_t resolution) {
  if (resolution == 96) return int16_t(v);
  return int16_t(std::clamp<int64_t>(int64_t(v) * resolution / 96, 1, 4000));
}

// The upright text as an image of w x h pixels at depth (1, or the port's).
bool UprightImage(CtArea* area, const UprightText& text, int16_t w, int16_t h, int16_t depth,
                  TbxPixMap* out) {
  const TbxRect rect{0, 0, h, w};
  if (depth == 1) {
    if (!CtNewBitMap(out, rect)) return false;
  } else if (TbxPixMapNew(out, rect, depth) != kNoErr) {
    return false;
  } else {
    // Zeroed deep pixels are black (direct) or the table's first entry:
    // start from white paper.
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) TbxPixMapSet(out, x, y, depth > 8 ? 0xFFFFFFFFu : 0);
  }
  UprightText copy = text;
  return CtDrawIntoImage(area, out, rect, &DrawUpright, &copy);
}

// The upright image given its quarter turn: 1-bit images bit by bit, deeper
// ones by the image rotation (270 degrees for direction 0, 90 for 1).
bool TurnImage(CtArea* area, const TbxPixMap& upright, int16_t direction, TbxPixMap* out) {
  if (upright.depth == 1) return CtRotateBitMap1(upright, direction, out);
  const TbxFixed angle = TbxFixed(direction == 0 ? 270 : 90) << 16;
  return CtRotateImage(area, angle, upright.bounds, upright, out);
}

void PutBig16(uint8_t* at, int32_t v) {
  at[0] = uint8_t(v >> 8);
  at[1] = uint8_t(v);
}
void PutBig32(uint8_t* at, int32_t v) {
  PutBig16(at, v >> 16);
  PutBig16(at + 2, v);
}

void Comment(int16_t kind, const uint8_t* data, int16_t size) {
  TbxHandle h{};
  if (size > 0) {
    h = CtNewHandleLocked(size);
    if (!h) return;
    std::memcpy(CtHandleData(h), data, size_t(size));
  }
  TbxPictureComment(kind, size, h);
  CtDisposeHandle(h);
}

// The begin comment: justification 1, flip 0, the angle, line 1, comment 0
// and the angle in 16.16.
void TextBegin(int16_t angle) {
  uint8_t data[12] = {};
  PutBig16(data, 1);
  PutBig16(data + 2, 0);
  PutBig16(data + 4, angle);
  data[6] = 1;
  data[7] = 0;
  PutBig32(data + 8, int32_t(angle) << 16);
  Comment(kTextBegin, data, sizeof data);
}

// The unturned text, invisible: the clip is empty while it is drawn.
void UnturnedForPrinter(TbxFixed centreH, TbxFixed centreV, int16_t startH, int16_t startV,
                        const unsigned char* text, int32_t length) {
  const TbxRegion clip = TbxPortGetClip();
  TbxPortSetClip(TbxRegion{});
  TbxPenMoveTo(startH, startV);
  TbxLine(0, 0);
  uint8_t data[8];
  PutBig32(data, centreV - (TbxFixed(startV) << 16));
  PutBig32(data + 4, centreH - (TbxFixed(startH) << 16));
  Comment(kTextCentre, data, sizeof data);
  TbxPenMoveTo(startH, startV);
  TbxStringDraw(reinterpret_cast<const char*>(text), length);
  TbxPortSetClip(clip);
  Comment(kTextEnd, nullptr, 0);
}

}  // namespace

void CtDrawTurnedText(CtArea* area, int16_t direction, TbxFixed centreH, TbxFixed centreV,
                      int16_t ascent, int16_t textWidth, int16_t lineHeight, int32_t length,
                      const unsigned char* text) {
  if (length <= 0 || lineHeight <= 0 || textWidth < 0) return;
  const TbxPortColor fore = TbxPortForeColor();
  const bool printing =
      area->editor.recordingPicture && (area->kind == 3 || area->templateFlags[1] != 0);
  if (printing) TextBegin(direction == 0 ? 90 : 270);
  const int16_t w = int16_t(textWidth + 2);
  // Drawn for a picture or printing: a 1-bit image; on a direct-colour
  // screen one of the port's depth (the module's colour port's), in the
  // foreground colour.
  const int32_t resolution = CtTurnedTextResolution(area);
  const int16_t portDepth = TbxPortDepth(TbxPortGet());
  const bool deep = !area->editor.recordingPicture && gCtGlobals != nullptr &&
                    gCtGlobals->colorDrawing && portDepth >= 16 &&
                    portDepth == gCtGlobals->scratchDepth;
  UprightText upright{text, length, 0, 0, 0, Scaled(ascent, resolution), fore.rgb, deep};
  TbxPortTextSettings(&upright.font, &upright.size, &upright.face);
  upright.size = Scaled(upright.size, resolution);
  if (fore.source == TbxColorSource::kClassic)
    upright.fore = TbxColor48FromArgb(TbxArgbFromClassic(fore.index));
  else if (fore.source == TbxColorSource::kPalette)
    upright.fore = TbxColor48FromArgb(TbxArgbFromPaletteEntry(fore.index));
  TbxPixMap image, turned;
  if (UprightImage(area, upright, Scaled(w, resolution), Scaled(lineHeight, resolution),
                   deep ? portDepth : int16_t(1), &image) &&
      TurnImage(area, image, direction, &turned)) {
    const int16_t left = int16_t(CtFixedRound(centreH - (TbxFixed(lineHeight) << 15)));
    const int16_t top = int16_t(CtFixedRound(centreV - (TbxFixed(w) << 15)));
    const TbxRect dst{top, left, int16_t(top + w), int16_t(left + lineHeight)};
    CtCopyImageToPort(area, turned, turned.bounds, dst, kTbxSrcOr, nullptr);
  }
  if (printing) {
    const int16_t startH = int16_t(CtFixedRound(centreH - (TbxFixed(w) << 15)) + 1);
    const int16_t startV = int16_t(CtFixedRound(centreV - (TbxFixed(lineHeight) << 15)) + ascent);
    UnturnedForPrinter(centreH, centreV, startH, startV, text, length);
  }
}
