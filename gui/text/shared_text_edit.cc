#include "gui/text/shared_text_edit.h"

#include <algorithm>
#include <new>

#include "drawing/painters/vpainter.h"
#include "gui/text/vframe_text_edit.h"
#include "kernel/intl/intl_languages.h"
#include "kernel/values/vstring_kinds.h"
#include "platform/mac_roman.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_ports.h"

namespace {

VFrameTextEdit* gSharedEdit = nullptr;

// Mac Roman bytes as a text, converted here: no international manager is
// needed for them.
VText MacText(const char* bytes) {
  VText t;
  for (; *bytes; ++bytes) t.AppendUniChar(UniChar(tbx::MacRomanToUnicode(uint8_t(*bytes))));
  return t;
}

struct StyleInfo {
  int16_t font = 0;
  int16_t size = 12;
  TbxColor48 color{0, 0, 0};
  bool bold = false, italic = false, underline = false, strikeout = false;
  TbxFontMetrics metrics{};
};

StyleInfo StyleOf(VPainter* painter, bool sizesInPoints) {
  StyleInfo s;
  if (painter != nullptr) {
    const PainterTextStyle& t = painter->GetTextStyle();
    s.font = TbxFontGetNumber(t.fontName.substr(0, 254));
    s.size = t.size;
    if (!sizesInPoints) s.size = int16_t((int32_t(kTbxPixelsPerInch) * t.size + 36) / 72);
    s.color = TbxColor48{uint16_t(((t.rgb >> 16) & 0xFF) * 257),
                         uint16_t(((t.rgb >> 8) & 0xFF) * 257), uint16_t((t.rgb & 0xFF) * 257)};
    s.bold = t.bold;
    s.italic = t.italic;
    s.underline = t.underline;
    s.strikeout = t.strikeout;
    s.metrics = painter->TextMetrics();
    return s;
  }
  int16_t face = 0;
  TbxPortTextSettings(&s.font, &s.size, &face);
  const TbxPortColor fore = TbxPortForeColor();
  s.color = fore.source == TbxColorSource::kRGB ? fore.rgb : TbxColor48{0, 0, 0};
  s.bold = face & 1;
  s.italic = face & 2;
  s.underline = face & 4;
  s.strikeout = face & 8;
  TbxFontGetMetrics(&s.metrics);
  return s;
}

int32_t EditAlignment(int32_t alignment) {
  switch (alignment) {
    case 0: return 1;
    case 1: return 3;
    case 2: return 2;
    default: return 0;
  }
}

bool Wraps(const StyleInfo& s, const VRect& rect, bool oneCentredLine) {
  if (oneCentredLine) return false;
  const int16_t line = int16_t(s.metrics.ascent + s.metrics.descent + s.metrics.leading + 1);
  return rect.GetHeight() > line * 3 / 2;
}

void Configure(VFrameTextEdit* edit, VPainter* painter, const VString& text, int32_t alignment,
               const VRect& rect, bool oneCentredLine, const StyledTextAttributes* attributes,
               bool sizesInPoints) {
  const StyleInfo s = StyleOf(painter, sizesInPoints);
  bool rightToLeft;
  if (attributes != nullptr) {
    edit->SetCharFilter(attributes->language);
    rightToLeft = attributes->definesRightToLeft && attributes->rightToLeft;
  } else {
    edit->SetCharFilter(0);
    rightToLeft = intl::IsRightToLeftLanguage(0);
  }
  edit->SetOption(0x100, rightToLeft);
  const bool wrap = Wraps(s, rect, oneCentredLine);
  edit->SetOption(0x1, wrap);
  edit->SetOption(0x80000, wrap);
  edit->SetPosition(rect.GetLeft(), rect.GetTop(), 0);
  edit->SetSize(rect.GetWidth(), rect.GetHeight(), 0);
  edit->GetNativeEdit()->SetRect(rect);
  edit->SetTextRGBColor(s.color, 0);
  edit->SetFontByNumber(s.font, 0);
  edit->SetFontSize(s.size, 0);
  edit->SetBold(s.bold, 0);
  edit->SetItalic(s.italic, 0);
  edit->SetUnderline(s.underline, 0);
  edit->SetStrikeout(s.strikeout, 0);
  edit->SetAlignmentIfChanged(EditAlignment(alignment), false);
  edit->SetText(text, false);
}

void MoveEdit(VFrameTextEdit* edit, const VRect& rect) {
  edit->SetPosition(rect.GetLeft(), rect.GetTop(), 0);
  edit->SetSize(rect.GetWidth(), rect.GetHeight(), 0);
  edit->GetNativeEdit()->SetRect(rect);
}

// Measures with truncation when asked and the text is too wide: the text
// is cut with an ellipsis to the rectangle's width and measured again.
void MeasureFitting(VFrameTextEdit* edit, const VString& text, const VRect& rect, bool truncate,
                    bool scaled, int32_t* width, int32_t* height) {
  edit->MeasureText(width, height, scaled);
  if (!truncate || *width <= rect.GetWidth()) return;
  VText copy;
  copy.AssignString(text);
  TruncateWithEllipsis(&copy, rect.GetWidth());
  edit->SetText(copy, false);
  edit->MeasureText(width, height, scaled);
}

int32_t ProbeWidth(VFrameTextEdit* edit, const VString& text, int32_t count) {
  VText probe;
  probe.AssignString(text);
  probe.KeepSubString(1, count);
  if (count == 0) probe.MakeEmpty(false);
  edit->SetText(probe, false);
  int32_t w = 0, h = 0;
  edit->MeasureText(&w, &h, false);
  return w;
}

}  // namespace

void MakeSharedTextEdit() {
  if (gSharedEdit != nullptr) return;
  const VRect empty;
  const VPoint margins{1, 1};
  gSharedEdit = new (std::nothrow) VFrameTextEdit(nullptr, 68, &empty, &margins);
  if (gSharedEdit != nullptr && gSharedEdit->GetNativeEdit() == nullptr) {
    delete gSharedEdit;
    gSharedEdit = nullptr;
  }
  if (gSharedEdit != nullptr) gSharedEdit->GetNativeEdit()->SetUndoEnabled(false);
}

void FreeSharedTextEdit() {
  delete gSharedEdit;
  gSharedEdit = nullptr;
}

VFrameTextEdit* SharedTextEdit() { return gSharedEdit; }

int32_t DrawStyledTextInRect(VPainter* painter, const VString& text, int32_t alignment,
                             int32_t verticalPlacement, const VRect& rect, bool truncate,
                             bool scaled, bool oneCentredLine,
                             const StyledTextAttributes* attributes, bool sizesInPoints) {
  VFrameTextEdit* edit = gSharedEdit;
  if (edit == nullptr) return 0;
  Configure(edit, painter, text, alignment, rect, oneCentredLine, attributes, sizesInPoints);
  int32_t width = 0, height = 0;
  MeasureFitting(edit, text, rect, truncate, scaled, &width, &height);
  VRect drawing(rect.GetLeft(), rect.GetTop(), rect.GetWidth(), rect.GetHeight());
  if (oneCentredLine) {
    drawing = VRect(rect.GetLeft(), rect.GetTop() + rect.GetHeight() / 2 - height / 2 - 1,
                    rect.GetWidth(), height);
    MoveEdit(edit, drawing);
  } else if (verticalPlacement == 1) {
    drawing.Move(0, (rect.GetHeight() - height) / 2 + 1);
  } else if (verticalPlacement == 2) {
    drawing.Move(0, rect.GetHeight() - height);
  }
  return edit->RenderToMetafile(painter, drawing, scaled);
}

void MeasureStyledText(VPainter* painter, const VString& text, int32_t alignment, const VRect& rect,
                       bool truncate, int32_t* width, int32_t* height, bool oneCentredLine,
                       bool sizesInPoints, bool scaled) {
  *width = *height = 0;
  VFrameTextEdit* edit = gSharedEdit;
  if (edit == nullptr) return;
  Configure(edit, painter, text, alignment, rect, oneCentredLine, nullptr, sizesInPoints);
  int32_t w = 0, h = 0;
  MeasureFitting(edit, text, rect, truncate, scaled, &w, &h);
  if (oneCentredLine) {
    MoveEdit(edit, VRect(rect.GetLeft(), rect.GetTop() + rect.GetHeight() / 2 - h / 2,
                         rect.GetWidth(), h));
    edit->MeasureText(&w, &h, scaled);
  }
  *width = w;
  *height = h;
}

bool MeasureToolTipText(const std::string& text, int16_t* width, int16_t* height) {
  if (gSharedEdit == nullptr) return false;
  const VText value = MacText(text.c_str());
  int32_t w = 0, h = 0;
  MeasureStyledText(nullptr, value, 0, VRect(0, 0, 400, 10000), false, &w, &h, false, true, false);
  *width = int16_t(std::min<int32_t>(w, INT16_MAX));
  *height = int16_t(std::min<int32_t>(h, INT16_MAX));
  return true;
}

// A binary search on the number of characters kept: a probe of p
// characters fits when it measures at most width less the ellipsis's width.
// The first probe is half the text; while more than one count is open, a
// fitting probe raises the low end, a failing one lowers the high end, and
// the next probe halves what is open.  When one count is left, the last
// probe was of the low count: it is kept when it fitted, else the high
// count is (so that a width narrower than the ellipsis still keeps one
// character).  The shared edit keeps the last probe's text.
void TruncateWithEllipsis(VString* text, int32_t width) {
  VFrameTextEdit* edit = gSharedEdit;
  if (edit == nullptr || text == nullptr) return;
  const VText ellipsis = MacText("...");
  edit->SetText(ellipsis, false);
  int32_t ellipsisWidth = 0, h = 0;
  edit->MeasureText(&ellipsisWidth, &h, false);
  const int32_t room = width - ellipsisWidth;
  const int32_t length = text->GetLength();
  int32_t n = 0;
  if (length > 0) {
    int32_t lo = 0, hi = length;
    int32_t p = hi / 2;
    bool fits = ProbeWidth(edit, *text, p) <= room;
    while (hi - lo > 1) {
      if (fits) lo = p;
      else hi = p;
      if (hi - lo <= 1) break;
      p = (lo + hi) / 2;
      fits = ProbeWidth(edit, *text, p) <= room;
    }
    n = fits && p == lo ? lo : hi;
  }
  if (length > n) text->KeepSubString(1, n);
  if (n == 0) text->MakeEmpty(false);
  for (int i = 0; i < 3; ++i) text->AppendUniChar('.');
}
