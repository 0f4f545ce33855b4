// Painters: what the framework draws through.
//
// A painter draws into one port (a window's, an offscreen world's) in its own
// coordinates: the port's local coordinates moved by the painter's origin
// stack.  It carries its own drawing state (pen size, pen, fill and back
// colours, line style, patterns, clip, text style) and puts it into the port
// for each call, so that painters on one port do not disturb one another;
// after a call the port's clip, colours and text settings are as they were
// and its pen is the default one (1 by 1, copy, black pattern).
//
// Colours by index come from the painter's colour table (the look of an
// appearance index, looks/look_handler.h).  Line styles decide the mode of
// lines and filled shapes: 0 copy, 1 and 8 mask (only the pattern's ink is
// drawn), 2 not-XOR: the pixels under the pattern's ink are inverted, so a
// second identical drawing leaves no trace.  Pattern kinds: 3 grey, 5 and 6
// (and any other) solid.
//
// Buffering: between BeginBuffering and EndBuffering the painter draws into
// an offscreen world holding a copy of the port's pixels; FlushRegion copies
// a region of it onto the port and nothing else reaches the port.
//
// Not thread-safe.  May yield: no.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "drawing/geometry/vgeometry.h"
#include "drawing/looks/look_handler.h"
#include "kernel/values/object.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_ports.h"

enum PainterLineStyle : int16_t {
  kLineCopy = 0,
  kLineMask = 1,
  kLineNotXor = 2,
  kLineMask8 = 8,
};

enum PainterPatternKind : int16_t {
  kPatternGrey = 3,
  kPatternSolid5 = 5,
  kPatternSolid = 6,
};

// The style a painter draws text in.
struct PainterTextStyle {
  std::string fontName = "Sans";
  int16_t size = 12;
  uint32_t rgb = 0x000000;
  bool bold = false, italic = false, underline = false, strikeout = false;
};

// What a painter needs of a frame of a window to clip to it: the frame's
// rectangle in its own coordinates, (0, 0, width, height).  The windows'
// frames answer it.
class IFramePlace {
 public:
  virtual ~IFramePlace() = default;
  virtual VRect GetLocalBounds() const = 0;
};

class PainterDeviceScope;

class VPainter : public VObject {
 public:
  // A painter on port (0: one that draws nothing).
  explicit VPainter(TbxPort port);
  ~VPainter() override;
  VPainter(const VPainter&) = delete;
  VPainter& operator=(const VPainter&) = delete;

  // The port drawing goes to now: the buffer while buffering.
  TbxPort GetPort() const { return buffer_ ? buffer_ : port_; }
  // The port the painter was made for.
  TbxPort GetTargetPort() const { return port_; }

  // --- State ------------------------------------------------------------------
  void SetPenSize(double size);
  void SetPenColorIndex(int32_t index) { pen_ = GetTableColor(index); }
  void SetFillColorIndex(int32_t index) { fill_ = GetTableColor(index); }
  void SetBackColorIndex(int32_t index) { back_ = GetTableColor(index); }
  void SetPenColorRGB(uint32_t rgb) { pen_ = rgb & 0xFFFFFF; }
  void SetFillColorRGB(uint32_t rgb) { fill_ = rgb & 0xFFFFFF; }
  void SetPenColorRGB3(uint8_t r, uint8_t g, uint8_t b) { pen_ = Rgb3(r, g, b); }
  void SetFillColorRGB3(uint8_t r, uint8_t g, uint8_t b) { fill_ = Rgb3(r, g, b); }
  uint32_t GetPenColor() const { return pen_; }
  uint32_t GetFillColor() const { return fill_; }
  uint32_t GetBackColor() const { return back_; }
  // Colour n of the painter's look.
  uint32_t GetTableColor(int32_t index) const;
  // Answers the previous style.
  int16_t SetLineStyle(int16_t style);
  void SetPenPattern(int16_t kind) { penPattern_ = kind; }
  void SetFillPattern(int16_t kind) { fillPattern_ = kind; }
  // Selects the look of an appearance index; answers the previous index.
  int16_t SetColorTable(int16_t appearanceIndex);
  int16_t GetColorTableIndex() const { return tableIndex_; }
  // Pen 1, black pen, white fill and back, copy, solid patterns, no clip,
  // origin 0, default text style.
  void Reset();

  // --- Shapes (painter coordinates) -------------------------------------------
  // The outline from (x1, y1) to (x2, y2) included: one line when the two
  // points share a row or a column.
  void FrameRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // The outline of a left, top, width, height rectangle; a line for a width
  // or height of 0.
  void FrameRectWH(int32_t left, int32_t top, int32_t width, int32_t height);
  void FrameShape(const VShape& shape);
  // The shape filled with the fill colour and pattern.
  void FillShape(const VShape& shape);
  // A solid rectangle of the fill colour, edges included.
  void PaintRect(int32_t left, int32_t top, int32_t width, int32_t height);
  // Filled with the brush, then outlined with the pen.
  void DrawRect(int32_t left, int32_t top, int32_t width, int32_t height);
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // (left, top) to (left + dx1, top + dy1), then on by (dx2, dy2).
  void DrawTwoLines(int32_t left, int32_t top, int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2);
  void InvertRegion(const VRegion& region);
  // Whether any of it lies in the clip and on the port.
  bool IsRectVisible(const VShape& shape) const;

  // --- Clip and origin ----------------------------------------------------------
  void PushClip();
  // Back to the clip of the matching PushClip; nothing without one.
  void PopClip();
  // The clip becomes the shape (intersect: the part of it in the clip).
  void ClipToShape(const VShape& shape, bool intersect = true);
  void SetClipRegion(const VRegion& region);
  // The clip becomes the part of the frame's rectangle in it, the origin
  // standing at the frame's left-top (as while the frame draws).
  void ClipToFrame(const IFramePlace& frame);
  // Moves the origin by (dx, dy) (painter coordinates (0, 0) become the old
  // (dx, dy)); RestoreOrigin undoes the last move.
  void MoveOrigin(int32_t dx, int32_t dy);
  void RestoreOrigin();
  VPoint GetOrigin() const { return origin_; }
  int32_t ClipDepth() const { return int32_t(clipStack_.size()); }
  int32_t OriginDepth() const { return int32_t(originStack_.size()); }

  // --- Text -----------------------------------------------------------------------
  void SetFontName(const std::string& name) { text_.fontName = name; }
  void SetFontSize(int16_t size) { text_.size = size; }
  void SetBold(bool on) { text_.bold = on; }
  void SetItalic(bool on) { text_.italic = on; }
  void SetUnderline(bool on) { text_.underline = on; }
  void SetStrikeout(bool on) { text_.strikeout = on; }
  void SetTextColorRGB(uint32_t rgb) { text_.rgb = rgb & 0xFFFFFF; }
  const PainterTextStyle& GetTextStyle() const { return text_; }
  // Draws text with its baseline at y, starting at x.
  virtual void DrawText(int32_t x, int32_t y, const std::string& text);
  int32_t TextWidth(const std::string& text) const;
  // Ascent, descent, widest character and leading of the text style.
  TbxFontMetrics TextMetrics() const;

  // --- Device context ---------------------------------------------------------
  // What native drawing outside the painter's calls (a text edit drawing
  // itself) draws through: the port drawing goes to now, and the painter's
  // origin in it.  PrepareDeviceContext makes the port current with the
  // painter's clip, colours and text style; ReleaseDeviceContext puts the
  // port and what it had back.  They pair; a second Prepare before the
  // Release does nothing.
  TbxPort GetDeviceContext() const { return GetPort(); }
  VPoint GetDeviceOffset() const { return origin_; }
  bool PrepareDeviceContext();
  void ReleaseDeviceContext();

  // --- Pictures and elements --------------------------------------------------
  // Draws a picture into the rectangle.  A picture that cannot be read to
  // its end draws nothing of itself: the placeholder outline instead.
  void DrawPicture(TbxHandle picture, const VShape& frame);
  // Lets the look draw appearance element `element` in `state` over the
  // rectangle; when it does not draw that element, the rectangle's outline in
  // colour index 10 with the text (when given) centred in it.
  void DrawPlaceholder(int16_t element, int16_t state, int32_t left, int32_t top, int32_t width,
                       int32_t height, const char* text);

  // --- Buffering --------------------------------------------------------------
  // Drawing goes to a copy of the port from now on; false when the copy cannot
  // be made (drawing then goes to the port).  A second Begin while buffering
  // keeps the buffer.
  virtual bool BeginBuffering(const VShape& area);
  // Copies the region (painter coordinates) of the buffer onto the port; ends
  // the buffering unless keepBuffering.
  virtual void FlushRegion(const VRegion& region, bool keepBuffering);
  virtual void FlushAll();
  // Flushes everything and draws into the port again.
  virtual void EndBuffering();
  bool IsBuffering() const { return buffer_ != 0; }

  // Copies srcRect of source onto the rectangle (painter coordinates),
  // scaled when the sizes differ, colours as they are.
  void CopyPixels(const TbxPixelSource& source, const TbxRect& srcRect, const VShape& destination,
                  int16_t mode = 0, const TbxPixMap* mask = nullptr);

 protected:
  // False for a painter that only measures.
  virtual bool Draws() const { return port_ != 0; }
  // Port coordinates of a painter rectangle.
  TbxRect ToPort(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
  friend class PainterPortScope;

 private:
  static uint32_t Rgb3(uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
  }
  void PaintPortRect(const TbxRect& rect, uint32_t color, int16_t pattern);
  void FramePortRect(const TbxRect& rect);
  // The pen's colour, mode, pattern and size into the current port.
  void ApplyPen() const;

  TbxPort port_;
  TbxPort buffer_ = 0;
  int16_t penSize_ = 1;
  uint32_t pen_ = 0x000000, fill_ = 0xFFFFFF, back_ = 0xFFFFFF;
  int16_t lineStyle_ = kLineCopy;
  int16_t penPattern_ = kPatternSolid, fillPattern_ = kPatternSolid;
  int16_t tableIndex_ = kDefaultAppearanceIndex;
  VPoint origin_;
  std::vector<VPoint> originStack_;
  std::optional<TbxRegion> clip_;  // port coordinates; none: the port's own
  std::vector<std::optional<TbxRegion>> clipStack_;
  PainterTextStyle text_;
  PainterDeviceScope* deviceScope_ = nullptr;
};

// A painter on the port of a window.
class VScreenPainter : public VPainter {
 public:
  explicit VScreenPainter(TbxPort windowPort) : VPainter(windowPort) {}
};

// A painter that only measures: text widths and metrics answer, nothing is
// drawn.
class VComputingPainter : public VPainter {
 public:
  VComputingPainter() : VPainter(0) {}

 protected:
  bool Draws() const override { return false; }
};

// Saves the current port's fore and back colours; restores them at its end.
class ColorSaver {
 public:
  ColorSaver();
  ~ColorSaver();
  ColorSaver(const ColorSaver&) = delete;
  ColorSaver& operator=(const ColorSaver&) = delete;

 private:
  TbxPort port_;
  TbxPortColor fore_, back_;
};

// Saves the current port's clip; clips to rectangles within it; restores it
// (at the latest at its end).
class ClipSaver {
 public:
  ClipSaver();
  ~ClipSaver() { Restore(); }
  ClipSaver(const ClipSaver&) = delete;
  ClipSaver& operator=(const ClipSaver&) = delete;
  // The clip becomes the part of rect in the saved clip.
  void ClipToRect(const TbxRect& rect);
  // Clips to the last rectangle again (after something else changed the clip).
  void Apply();
  void Restore();

 private:
  TbxPort port_;
  TbxRegion saved_;
  TbxRect last_{};
  bool restored_ = false;
};

// Saves the current port's text font, size and face; restores them at its end.
class FontSaver {
 public:
  FontSaver();
  ~FontSaver();
  FontSaver(const FontSaver&) = delete;
  FontSaver& operator=(const FontSaver&) = delete;

 private:
  TbxPort port_;
  int16_t font_, size_, face_;
};
