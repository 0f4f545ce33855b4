// Fonts of the drawing layer: FreeType over the DejaVu faces.
//
// Every font number maps to one of three families, DejaVu Sans, Serif or
// Sans Mono (found by family name through fontconfig), or to the bullet font
// 102, which draws each character as a bullet.  Glyphs are rendered hinted,
// one bit a pixel, at 72 pixels per inch, so a text size is a pixel size;
// bold and italic use the bold and oblique faces, the other style bits are
// drawn here.  Rendered glyphs are cached by face, size and character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/tbx_ports.h"
#include "platform/tbx_types.h"

enum TbxTextStyleBits : int16_t {
  kTbxBold = 1,
  kTbxItalic = 2,
  kTbxUnderline = 4,
  kTbxOutline = 8,
  kTbxShadow = 16,
  kTbxCondense = 32,
  kTbxExtend = 64,
};

enum class TbxFontFamily : uint8_t { kSans, kSerif, kMono, kBullets };

constexpr int16_t kTbxSystemFont = 0;
constexpr int16_t kTbxApplFont = 1;
constexpr int16_t kTbxBulletFont = 102;

// Finds and opens every face.  False with a message naming the missing face
// and the Debian package that has it: drawing never substitutes a face.
bool TbxFontsStart(std::string* error);

TbxFontFamily TbxFontFamilyOf(int16_t font);
// The number of a font name (Mac Roman, at most 254 characters; unknown
// names are the application font).
int16_t TbxFontGetNumber(const std::string& name);
std::string TbxFontGetName(int16_t font);
int16_t TbxFontGetAppFont();
// Whether the font is drawn as designed at size: the faces are outlines, so
// every size of a known font is (false for an unknown font or size 0 or less).
bool TbxFontIsReal(int16_t font, int16_t size);

// Metrics of a font, size and style (what TbxFontGetMetrics answers for
// the current port's text settings).
TbxFontMetrics TbxFontMetricsOf(int16_t font, int16_t size, int16_t face);
// Width in pixels of length bytes of Mac Roman text.
int16_t TbxTextWidthOf(int16_t font, int16_t size, int16_t face, const char* text, int32_t length);

// Width of text in the current port's font, size and style.
int16_t TbxStringWidth(const char* text, int32_t length);
// Draws text at the pen in the current port's settings and text mode; the pen
// moves by its width.
void TbxStringDraw(const char* text, int32_t length);
void TbxCharDraw(char c);

namespace tbx {
// The bytes of glyph bits the cache holds (at most 4 MB).
size_t GlyphCacheBytes();
}  // namespace tbx

// Screen resolution the program converts points with.
constexpr int16_t kTbxPixelsPerInch = 96;
