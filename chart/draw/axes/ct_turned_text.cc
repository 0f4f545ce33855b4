// Turned text: the text is drawn upright into a 1-bit offscreen image in
// the current port's font, the image is given a quarter turn and copied
// onto the port in the foreground colour.  When the area records a picture
// for printing, the text also goes into the picture unturned and invisible
// between the text-begin (150), text-centre (154) and text-end (151)
// comments, for a printer that turns text itself.
#include <cstdint>
#include <cstring>

#include "chart/draw/axes/ct_label_text.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_image_rotation.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_regions.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFu;
constexpr int16_t kTextBegin = 150, kTextEnd = 151, kTextCentre = 154;

// The text drawn upright at (1, ascent) as a 1-bit image w x h.
bool UprightImage(const unsigned char* text, int32_t length, int16_t w, int16_t h, int16_t ascent,
                  TbxPixMap* out) {
  int16_t font = 0, size = 0, face = 0;
  TbxPortTextSettings(&font, &size, &face);
  const TbxPort saved = TbxPortGet();
  TbxPort scratch = 0;
  if (TbxOffscreenNew(TbxRect{0, 0, h, w}, 1, &scratch) != 0 || scratch == 0) return false;
  TbxPortSet(scratch);
  TbxTextFont(font);
  TbxTextSize(size);
  TbxTextFace(face);
  TbxPenMoveTo(1, ascent);
  TbxStringDraw(reinterpret_cast<const char*>(text), length);
  bool made = TbxPixMapNew(out, TbxRect{0, 0, h, w}, 1) == 0;
  if (const TbxRaster* r = TbxPortRaster(scratch); made && r != nullptr) {
    std::memset(out->data.data(), 0, out->data.size());
    for (int32_t y = 0; y < r->height && y < h; ++y)
      for (int32_t x = 0; x < r->width && x < w; ++x)
        if ((r->At(x, y) & kWhite) != kWhite) TbxPixMapSet(out, x, y, 1);
  }
  TbxPortSet(saved);
  TbxPortDispose(scratch);
  return made;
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
  TbxPixMap upright, turned;
  if (UprightImage(text, length, w, lineHeight, ascent, &upright) &&
      CtRotateBitMap1(upright, direction, &turned)) {
    const int16_t left = int16_t(CtFixedRound(centreH - (TbxFixed(lineHeight) << 15)));
    const int16_t top = int16_t(CtFixedRound(centreV - (TbxFixed(w) << 15)));
    const TbxRect dst{top, left, int16_t(top + w), int16_t(left + lineHeight)};
    TbxPixelsCopy(TbxPixelSourceOfMap(turned), turned.bounds, dst, 1, nullptr);
  }
  (void)fore;
  if (printing) {
    const int16_t startH = int16_t(CtFixedRound(centreH - (TbxFixed(w) << 15)) + 1);
    const int16_t startV = int16_t(CtFixedRound(centreV - (TbxFixed(lineHeight) << 15)) + ascent);
    UnturnedForPrinter(centreH, centreV, startH, startV, text, length);
  }
}
