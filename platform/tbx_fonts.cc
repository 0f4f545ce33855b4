// Font faces through fontconfig and FreeType, glyphs cached as bitmaps.
#include "platform/tbx_fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <map>
#include <tuple>
#include <vector>

#include "platform/mac_roman.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_picture_record.h"
#include "platform/tbx_port_state.h"
#include "platform/tbx_procs.h"

namespace {

struct FaceSpec {
  const char* family;
  bool bold, italic;
  const char* package;
};

// Index: family * 4 + bold * 2 + italic.
constexpr std::array<FaceSpec, 12> kFaces = {{
    {"DejaVu Sans", false, false, "fonts-dejavu-core"},
    {"DejaVu Sans", false, true, "fonts-dejavu-extra"},
    {"DejaVu Sans", true, false, "fonts-dejavu-core"},
    {"DejaVu Sans", true, true, "fonts-dejavu-extra"},
    {"DejaVu Serif", false, false, "fonts-dejavu-core"},
    {"DejaVu Serif", false, true, "fonts-dejavu-extra"},
    {"DejaVu Serif", true, false, "fonts-dejavu-core"},
    {"DejaVu Serif", true, true, "fonts-dejavu-extra"},
    {"DejaVu Sans Mono", false, false, "fonts-dejavu-core"},
    {"DejaVu Sans Mono", false, true, "fonts-dejavu-extra"},
    {"DejaVu Sans Mono", true, false, "fonts-dejavu-core"},
    {"DejaVu Sans Mono", true, true, "fonts-dejavu-extra"},
}};

struct Glyph {
  int32_t left = 0, top = 0, width = 0, rows = 0, pitch = 0, advance = 0;
  std::vector<uint8_t> bits;
  bool Ink(int32_t x, int32_t y) const {
    return (bits[size_t(y * pitch + x / 8)] >> (7 - x % 8)) & 1;
  }
};

struct Fonts {
  bool started = false;
  bool failed = false;
  std::string error;
  FT_Library library = nullptr;
  std::array<FT_Face, kFaces.size()> faces{};
  std::map<std::tuple<int, int, char32_t>, Glyph> glyphs;
  size_t glyphBytes = 0;  // the bits the cache holds
};

// The cache starts again when its glyphs pass this many bytes: text sizes
// come from pictures and other outside data too, and one glyph of the
// largest size is tens of kilobytes.
constexpr size_t kGlyphCacheBytes = size_t(4) << 20;

Fonts& State() {
  static Fonts fonts;
  return fonts;
}

// The file of a face by family and style; empty when fontconfig has no face
// of that family and style (its best match would be another face).
std::string FindFace(const FaceSpec& wanted) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(wanted.family));
  FcPatternAddInteger(pattern, FC_WEIGHT, wanted.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, wanted.italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
  FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::string file;
  if (match) {
    FcChar8* family = nullptr;
    FcChar8* path = nullptr;
    int weight = 0, slant = 0, width = 0;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
        FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch &&
        FcPatternGetInteger(match, FC_WIDTH, 0, &width) == FcResultMatch &&
        std::string(reinterpret_cast<const char*>(family)) == wanted.family &&
        (weight >= FC_WEIGHT_BOLD) == wanted.bold && (slant != FC_SLANT_ROMAN) == wanted.italic &&
        width == FC_WIDTH_NORMAL) {
      file = reinterpret_cast<const char*>(path);
    }
    FcPatternDestroy(match);
  }
  return file;
}

// The faces and fontconfig's configuration are released when the program
// ends, so that leak checks see only real leaks.
void Finish() {
  Fonts& f = State();
  f.glyphs.clear();
  for (FT_Face& face : f.faces) {
    if (face) FT_Done_Face(face);
    face = nullptr;
  }
  if (f.library) FT_Done_FreeType(f.library);
  f.library = nullptr;
  FcFini();
}

bool Start() {
  Fonts& f = State();
  if (f.started) return !f.failed;
  f.started = true;
  std::atexit(Finish);
  if (!FcInit() || FT_Init_FreeType(&f.library) != 0) {
    f.failed = true;
    f.error = "the font libraries could not start";
    return false;
  }
  for (size_t i = 0; i < kFaces.size(); ++i) {
    const FaceSpec& wanted = kFaces[i];
    const std::string file = FindFace(wanted);
    if (file.empty() || FT_New_Face(f.library, file.c_str(), 0, &f.faces[i]) != 0) {
      f.failed = true;
      f.error = std::string("font face \"") + wanted.family + (wanted.bold ? " Bold" : "") +
                (wanted.italic ? " Oblique" : "") + "\" not found: install the Debian package " +
                wanted.package;
      return false;
    }
  }
  return true;
}

int FaceIndex(int16_t font, int16_t style) {
  const TbxFontFamily family = TbxFontFamilyOf(font);
  const int base = family == TbxFontFamily::kSerif ? 4 : family == TbxFontFamily::kMono ? 8 : 0;
  return base + ((style & kTbxBold) ? 2 : 0) + ((style & kTbxItalic) ? 1 : 0);
}

int16_t PixelSize(int16_t size) { return size <= 0 ? 12 : std::min<int16_t>(size, 512); }

const Glyph* GlyphOf(int face, int16_t size, char32_t c) {
  Fonts& f = State();
  const auto key = std::make_tuple(face, int(size), c);
  if (auto it = f.glyphs.find(key); it != f.glyphs.end()) return &it->second;
  FT_Face ft = f.faces[size_t(face)];
  Glyph glyph;
  if (FT_Set_Pixel_Sizes(ft, 0, FT_UInt(size)) == 0 &&
      FT_Load_Char(ft, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0 &&
      ft->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
    const FT_Bitmap& bm = ft->glyph->bitmap;
    glyph.left = ft->glyph->bitmap_left;
    glyph.top = ft->glyph->bitmap_top;
    glyph.width = int32_t(bm.width);
    glyph.rows = int32_t(bm.rows);
    glyph.pitch = std::abs(bm.pitch);
    glyph.advance = int32_t((ft->glyph->advance.x + 32) >> 6);
    glyph.bits.assign(bm.buffer, bm.buffer + size_t(glyph.pitch) * bm.rows);
  }
  // Callers use one glyph at a time, so emptying the cache here leaves no
  // glyph they still hold.
  if (f.glyphBytes + glyph.bits.size() > kGlyphCacheBytes) {
    f.glyphs.clear();
    f.glyphBytes = 0;
  }
  f.glyphBytes += glyph.bits.size();
  return &f.glyphs.emplace(key, std::move(glyph)).first->second;
}

char32_t CharOf(int16_t font, unsigned char c) {
  return TbxFontFamilyOf(font) == TbxFontFamily::kBullets ? U'\u2022' : tbx::MacRomanToUnicode(c);
}

// The advance of one character with the style's width changes.
int32_t Advance(const Glyph& g, int16_t style) {
  int32_t a = g.advance;
  if (style & (kTbxOutline | kTbxShadow)) a += 1;
  if (style & kTbxShadow) a += 1;
  if (style & kTbxCondense) a -= 1;
  if (style & kTbxExtend) a += 1;
  return std::max(a, 0);
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool TbxFontsStart(std::string* error) {
  const bool ok = Start();
  if (!ok && error) *error = State().error;
  return ok;
}

TbxFontFamily TbxFontFamilyOf(int16_t font) {
  switch (font) {
    case kTbxBulletFont: return TbxFontFamily::kBullets;
    case 4:   // monaco
    case 22:  // courier
      return TbxFontFamily::kMono;
    case 2:   // new york
    case 20:  // times
      return TbxFontFamily::kSerif;
    default: return TbxFontFamily::kSans;
  }
}

namespace {
const std::pair<const char*, int16_t> kNames[] = {
    {"chicago", 0},  {"geneva", 3},  {"new york", 2},
    {"monaco", 4},   {"times", 20},  {"helvetica", 21},
    {"courier", 22}, {"symbol", 23}, {"bullets", kTbxBulletFont},
    {"sans", 3},     {"serif", 20},  {"mono", 4},
};
}  // namespace

int16_t TbxFontGetNumber(const std::string& name) {
  const std::string lower = Lower(name.substr(0, 254));
  for (const auto& [n, number] : kNames) {
    if (lower == n) return number;
  }
  if (lower.find("mono") != std::string::npos || lower.find("courier") != std::string::npos)
    return 22;
  if (lower.find("serif") != std::string::npos && lower.find("sans") == std::string::npos)
    return 20;
  return TbxFontGetAppFont();
}

std::string TbxFontGetName(int16_t font) {
  for (const auto& [n, number] : kNames) {
    if (number == font) {
      std::string name = n;
      for (size_t i = 0; i < name.size(); ++i) {
        if (i == 0 || name[i - 1] == ' ')
          name[i] = char(std::toupper(static_cast<unsigned char>(name[i])));
      }
      return name;
    }
  }
  return font == kTbxApplFont ? "Geneva" : "";
}

int16_t TbxFontGetAppFont() { return 3; }

bool TbxFontIsReal(int16_t font, int16_t size) {
  if (size <= 0) return false;
  for (const auto& entry : kNames)
    if (entry.second == font) return true;
  return false;
}

TbxFontMetrics TbxFontMetricsOf(int16_t font, int16_t size, int16_t style) {
  if (!Start()) return TbxFontMetrics{12, 3, 14, 1};
  FT_Face ft = State().faces[size_t(FaceIndex(font, style))];
  FT_Set_Pixel_Sizes(ft, 0, FT_UInt(PixelSize(size)));
  const FT_Size_Metrics& m = ft->size->metrics;
  TbxFontMetrics out;
  out.ascent = int16_t((m.ascender + 63) >> 6);
  out.descent = int16_t((-m.descender + 63) >> 6);
  out.widMax = int16_t((m.max_advance + 32) >> 6);
  out.leading = int16_t(std::max<FT_Pos>(0, ((m.height + 32) >> 6) - out.ascent - out.descent));
  return out;
}

int16_t TbxTextWidthOf(int16_t font, int16_t size, int16_t style, const char* text,
                       int32_t length) {
  if (!text || length <= 0 || !Start()) return 0;
  const int face = FaceIndex(font, style);
  int32_t width = 0;
  for (int32_t i = 0; i < length; ++i) {
    width += Advance(*GlyphOf(face, PixelSize(size), CharOf(font, uint8_t(text[i]))), style);
  }
  return int16_t(std::min<int32_t>(width, INT16_MAX));
}

int16_t TbxStringWidth(const char* text, int32_t length) {
  const tbx::PortRecord* p = tbx::CurrentPortRecord();
  if (!p) return 0;
  return TbxTextWidthOf(p->txFont, p->txSize, p->txFace, text, length);
}

namespace {

// Ink pixels of a glyph drawn with its left edge origin at (h, baseline v).
void AddGlyph(TbxRegionBuilder& ink, const Glyph& g, int32_t h, int32_t v) {
  for (int32_t y = 0; y < g.rows; ++y) {
    int32_t x = 0;
    while (x < g.width) {
      if (!g.Ink(x, y)) {
        ++x;
        continue;
      }
      const int32_t start = x;
      while (x < g.width && g.Ink(x, y)) ++x;
      ink.AddSpan(v - g.top + y, h + g.left + start, h + g.left + x);
    }
  }
}

}  // namespace

namespace {

// Draws text at the pen in size pixels; the pen moves by its width.
void DrawGlyphs(tbx::PortRecord* p, const char* text, int32_t length, int16_t size) {
  const int16_t style = p->txFace;
  const int face = FaceIndex(p->txFont, style);
  TbxRegionBuilder ink;
  const int32_t h0 = p->pen.h, v = p->pen.v;
  int32_t h = h0;
  for (int32_t i = 0; i < length; ++i) {
    const Glyph& g = *GlyphOf(face, size, CharOf(p->txFont, uint8_t(text[i])));
    AddGlyph(ink, g, h, v);
    h += Advance(g, style);
  }
  TbxRegion area = ink.Build();
  if (style & (kTbxOutline | kTbxShadow)) {
    // Outline: the ring around the glyphs; shadow: the ring shifted once more.
    const TbxRegion grown = TbxRegionInset(area, -1, -1);
    TbxRegion ring = TbxRegionDiff(grown, area);
    if (style & kTbxShadow) {
      ring = TbxRegionDiff(TbxRegionUnion(ring, TbxRegionOffset(ring, 1, 1)), area);
    }
    area = ring;
  }
  if (style & kTbxUnderline) {
    area = TbxRegionUnion(area, TbxRegion::FromRect(TbxRect{int16_t(v + 1), int16_t(h0),
                                                            int16_t(v + 2), int16_t(h)}));
  }
  const TbxPattern solid{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  // Only the ink is drawn: the text mode's rule on a solid pattern.
  if (p->txMode != kTbxRecordOnlyMode)
    tbx::PaintRegion(*p, area, solid, int16_t((p->txMode & 7) | 8));
  p->pen.h = int16_t(std::clamp<int32_t>(h, INT16_MIN, INT16_MAX));
}

// The text size scaled by numer / denom (vertically), within the sizes drawn.
int16_t ScaledSize(int16_t size, TbxPoint numer, TbxPoint denom) {
  const int32_t pixels = PixelSize(size);
  if (numer.v == denom.v || numer.v <= 0 || denom.v <= 0) return int16_t(pixels);
  return PixelSize(int16_t(std::clamp<int32_t>(pixels * numer.v / denom.v, 1, 512)));
}

}  // namespace

void TbxStdText(int16_t byteCount, const char* text, TbxPoint numer, TbxPoint denom) {
  tbx::PortRecord* p = tbx::CurrentPortRecord();
  if (!p || !text || byteCount <= 0 || !Start()) return;
  if (tbx::PictureRecordingOn(*p)) {
    // Recorded, not drawn; the pen still moves past the text.
    tbx::RecordText(*p, text, byteCount, numer, denom);
    const int32_t width = TbxTextWidthOf(p->txFont, p->txSize, p->txFace, text, byteCount);
    p->pen.h = int16_t(std::clamp<int32_t>(p->pen.h + width, INT16_MIN, INT16_MAX));
    return;
  }
  DrawGlyphs(p, text, byteCount, ScaledSize(p->txSize, numer, denom));
}

void TbxStringDraw(const char* text, int32_t length) {
  if (!text) return;
  // The text procedure takes at most 32767 bytes a call.
  for (int32_t done = 0; done < length;) {
    const int16_t piece = int16_t(std::min<int32_t>(length - done, INT16_MAX));
    tbx::CurrentProcs().text(piece, text + done, TbxPoint{1, 1}, TbxPoint{1, 1});
    done += piece;
  }
}

void TbxCharDraw(char c) { TbxStringDraw(&c, 1); }

namespace tbx {
size_t GlyphCacheBytes() { return State().glyphBytes; }
}  // namespace tbx
