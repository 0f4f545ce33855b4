// NativeTextEdit: the program's own styled text editor, drawn on the
// platform's fonts and ports.  The frames of the windowing layer
// (VFrameTextEdit, vframe_text_edit.h) show and edit text through it.
//
// Text is UTF-16, at most 32000 units; a paragraph ends with CR (13): LF and
// CR LF are taken as CR.  Each character has a character format (face name,
// size in points, bold, italic, underline, strikeout, colour as a COLORREF
// 0x00BBGGRR); each paragraph an alignment (0 left, 1 left, 2 centre, 3
// right: 1 is the edit's "left" of the forms, both draw flush left, 3 flush
// right).  Sizes in points become pixels at 96 pixels per inch
// (points x 96 / 72), times the zoom; the platform's fonts draw a size in
// pixels.  Characters outside Mac Roman draw as '?'.
//
// Options 1-23 (14 is not supported): 1 word wrap, 10 password (every
// character drawn as a bullet), 15 spelling mode, 23 no drawing; the others
// are stored and answered.  Creation flags: bit n switches option n on.
//
// Positions count UTF-16 units.  A change (typing, delete, insert, cut,
// paste, a format change of a range) can be undone and redone; a run of
// typing is one change.  Layout is kept line by line and an edit lays out
// again only from the line before the change until the lines meet the old
// ones again.
//
// Coordinates: the edit's rectangle is in its port's (window) coordinates;
// points given to the mouse and CharFromPoint are in the same coordinates.
// Not thread-safe (the program's drawing thread).  May yield: no.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/values/vshape.h"
#include "platform/tbx_caret.h"
#include "platform/tbx_types.h"

using TbxPort = uint32_t;

constexpr int32_t kNativeTextMaxChars = 32000;
// The background of a new edit: none (what lies under the edit shows).
constexpr uint32_t kNativeNoBackground = 0xFFFFFFFF;

struct NativeCharFormat {
  std::string face = "Arial";
  int16_t points = 10;
  bool bold = false, italic = false, underline = false, strikeout = false;
  uint32_t color = 0x000000;  // COLORREF
  friend bool operator==(const NativeCharFormat&, const NativeCharFormat&) = default;
};

// Which fields a format change sets.
enum NativeFormatMask : uint32_t {
  kFormatFace = 1,
  kFormatSize = 2,
  kFormatBold = 4,
  kFormatItalic = 8,
  kFormatUnderline = 16,
  kFormatStrikeout = 32,
  kFormatColor = 64,
};

// The kinds of dropped data: 1 rich text, 2 zero-terminated UTF-16, 3 and 4
// zero-terminated 8-bit text (Mac Roman).
enum NativeDropKind : int32_t {
  kDropRichText = 1,
  kDropUnicodeText = 2,
  kDropMacText = 3,
  kDropMacText2 = 4,
};

class NativeTextEdit;
// Called for a drop: (edit, host, kind, data, length, drop point, value,
// the drop event's three modifier bytes) -> non-zero when it took the drop.
using NativeDropRoutine = int32_t (*)(NativeTextEdit* edit, void* host, int32_t kind,
                                      const void* data, int32_t length, VPoint point, uint8_t value,
                                      const uint8_t* eventBytes);

// A run of rich text read from a buffer.
struct NativeRichText {
  std::u16string text;
  std::vector<NativeCharFormat> formats;  // one a character
};

// Reads rich text: plain text, groups, \b \i \ul \ulnone \strike \fs (half
// points) \cf (the colour table) \f (the font table) \par \line \tab \u (with
// \uc) and \'hh (Windows-1252); other control words and the destinations
// ({\*...}, info, pictures, style sheets) are skipped.  Groups nest at most
// 64 deep: deeper text is skipped.  Control words are at most 32 letters and
// their parameters at most 10 digits (longer ones are cut).  Stops at the
// end of the buffer or of the outer group, and at 32000 characters.  False
// when the buffer does not begin with "{\rtf".
bool ReadRichTextBuffer(const uint8_t* data, int32_t length, const NativeCharFormat& base,
                        NativeRichText* out);

class NativeTextEdit {
 public:
  // An edit of rect (port coordinates) in the port of window (0: none yet;
  // the edit then draws only where told), with creation flags (bit n:
  // option n) and inner margins left/right (h) and top/bottom (v).
  NativeTextEdit(const VRect& rect, TbxPort port, uint32_t flags, int32_t marginH, int32_t marginV);
  ~NativeTextEdit();
  NativeTextEdit(const NativeTextEdit&) = delete;
  NativeTextEdit& operator=(const NativeTextEdit&) = delete;

  // --- Options --------------------------------------------------------------
  // Options 1-23 but 14; others are ignored and answer 1.
  int32_t SetOption(int32_t option, bool on);
  bool GetOption(int32_t option) const;
  // Shows or hides the control window; redraws when asked.
  void ShowNativeWindow(bool show, bool redraw);
  bool IsNativeWindowShown() const { return shown_; }
  void SetFilterByte(uint8_t value) { filterByte_ = value; }
  uint8_t GetFilterByte() const { return filterByte_; }
  void SetComposing(bool on) { composing_ = on; }

  // --- Formats ----------------------------------------------------------------
  // Scope false: the default format and the whole text; true: the selection
  // (an empty selection: the format the next typed text takes).
  void SetCharFormat(const NativeCharFormat& format, uint32_t mask, bool selection);
  // The default format, or the format of the selection's first character.
  NativeCharFormat GetCharFormat(bool selection) const;
  void SetBackgroundColor(uint32_t colorRef);
  uint32_t GetBackgroundColor() const { return background_; }
  // Alignment 0-3 (others 0) of every paragraph, or of those the selection
  // touches.
  void SetAlignment(int32_t alignment, bool selection);
  int32_t GetAlignment(int32_t position) const;
  void SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);

  // --- Text -------------------------------------------------------------------
  // Replaces the whole text (or the selection) with text, cut at the limit;
  // undo is kept.  The replaced range's new text is selected when the
  // selection was replaced, else the caret goes to the start.
  void SetText(const std::u16string& text, bool selection);
  const std::u16string& GetText() const { return text_; }
  int32_t GetTextLength() const { return int32_t(text_.size()); }
  // Units [start, end) (end -1 or beyond: to the end).
  std::u16string GetTextRange(int32_t start, int32_t end) const;
  // The range into a new handle as UTF-16 (no terminator); 0 when none.
  TbxHandle GetTextRangeHandle(int32_t start, int32_t end) const;
  // Reads rich text into the selection; false when it is not rich text.
  bool ReadRichText(const uint8_t* data, int32_t length, bool selection);
  // Replaces the selection with text in one change: the inserted text ends
  // selected when select is set, else the caret follows it.
  void ReplaceSelection(const std::u16string& text, bool select);

  // --- Selection ------------------------------------------------------------
  void GetSelection(int32_t* start, int32_t* end) const;
  void SetSelection(int32_t start, int32_t end);
  void SelectAll() { SetSelection(0, -1); }
  int32_t CharFromPoint(int32_t h, int32_t v);
  // The position's top-left in port coordinates and its line's height.
  VPoint PointFromChar(int32_t position, int32_t* lineHeight);
  void ScrollToSelection(bool toEnd);
  int32_t GetFirstVisibleChar();
  void MoveCaret(int32_t position);
  int32_t GetScrollTop() const { return scrollV_; }
  // Shows the text from top pixels down (within the text's height), as a
  // scroll bar beside the edit asks.
  void SetScrollTop(int32_t top);
  // The height the text shows in: the rectangle less the top and bottom
  // margins (at least 1).
  int32_t GetViewHeight() const;

  // --- Messages -------------------------------------------------------------
  void Cut();
  void Copy();
  void Paste();
  void Undo();
  bool CanUndo() const { return undoDepth_ > 0; }
  void Redo();
  bool CanRedo() const { return undoDepth_ < int32_t(undo_.size()); }
  // An edit that only lays text out (the shared edit) keeps no changes.
  void SetUndoEnabled(bool on) {
    undoEnabled_ = on;
    if (!on) {
      undo_.clear();
      undoDepth_ = 0;
    }
  }
  void Clear() { ReplaceSelection(std::u16string(), false); }

  // --- Frame ----------------------------------------------------------------
  void SetRect(const VRect& rect);
  const VRect& GetRect() const { return rect_; }
  void SetPort(TbxPort port) { port_ = port; }
  TbxPort GetPort() const { return port_; }
  // Draws into the edit's port at its rectangle; nothing without a port.
  void Draw();
  // Draws into the current port at rect (its coordinates); the text is laid
  // out for rect's width.
  void DrawAt(const VRect& rect);
  // The size the text takes with the margins, at the current zoom.
  void GetNaturalSize(int32_t* width, int32_t* height);
  void SetZoom(int32_t numerator, int32_t denominator);
  void GetZoom(int32_t* numerator, int32_t* denominator) const;
  void Activate();
  void Deactivate();
  bool IsActive() const { return active_; }
  void SetActiveByte(bool on) { activeByte_ = on; }

  // --- Events ---------------------------------------------------------------
  // A key: the framework key code (key_switch.h) and the UTF-16 character
  // (0 for control keys); modifiers: command (Control), shift.  True when
  // the edit did something with it.
  bool KeyDown(uint16_t key, uint16_t character, bool command, bool shift);
  // The button goes down at point (port coordinates) with the click count;
  // moves while it is held; goes up.
  void MouseDown(int32_t h, int32_t v, bool shift, int16_t clickCount);
  void MouseMove(int32_t h, int32_t v);
  void MouseUp(int32_t h, int32_t v);
  // The idle step: an active edit's caret (no selection) shows or hides as
  // the caret time asks (tbx_caret.h); the host redraws it when it did.
  void OnIdle();
  // Whether the caret is in its shown phase (drawn while active with no
  // selection).
  bool CaretShown() const { return blink_.Shown(); }

  // --- Drops ----------------------------------------------------------------
  void SetDropRoutine(NativeDropRoutine routine, void* host) {
    dropRoutine_ = routine;
    dropHost_ = host;
  }
  NativeDropRoutine GetDropRoutine() const { return dropRoutine_; }
  // Called whenever what the edit shows changed (its host redraws).
  void SetChangeRoutine(void (*routine)(void* host), void* host) {
    changeRoutine_ = routine;
    changeHost_ = host;
  }
  // Data dropped at point: the drop routine's answer when it takes it; else
  // the text is inserted at the character under the point and 1 answered.
  int32_t Drop(int32_t kind, const void* data, int32_t length, VPoint point, uint8_t value,
               const uint8_t* eventBytes);
  // The text of dropped data of a kind (rich text read through a reader).
  static std::u16string TextOfDrop(int32_t kind, const void* data, int32_t length);

  // The number of laid-out lines.
  int32_t LayoutLineCount();

 private:
  struct Line {
    int32_t start = 0, length = 0;  // CR included
    int32_t top = 0;
    int32_t height = 0, ascent = 0;
    int32_t width = 0;  // of the drawn characters
    uint8_t align = 0;  // its paragraph's, from the paragraph's first character
  };
  struct Change {
    int32_t position = 0;
    std::u16string oldText, newText;
    std::vector<uint16_t> oldFormats, newFormats;
    std::vector<uint8_t> oldAlign, newAlign;
    int32_t selBefore[2] = {0, 0}, selAfter[2] = {0, 0};
    bool typing = false;
  };

  // The one place text and formats change: [position, position + count)
  // becomes text with formats and alignments; recorded for undo unless
  // replaying.
  void Apply(int32_t position, int32_t count, const std::u16string& text,
             const std::vector<uint16_t>& formats, const std::vector<uint8_t>& align, bool typing,
             int32_t selStart, int32_t selEnd);
  void Record(Change change);
  void Replace(int32_t position, int32_t count, const std::u16string& text,
               const std::vector<uint16_t>& formats, const std::vector<uint8_t>& align);
  uint16_t FormatIndex(const NativeCharFormat& format);
  uint16_t InsertFormatAt(int32_t position) const;
  uint8_t ParagraphAlignAt(int32_t position) const;
  uint8_t NeighbourAlign(int32_t position) const;
  std::u16string Normalise(const std::u16string& text) const;
  void InsertTyped(char16_t c);
  void DeleteKey(bool forward, bool word);

  // Layout.
  void EnsureLayout();
  void Relayout(int32_t position, int32_t oldCount, int32_t newCount);
  int32_t LayoutWidth() const;
  int32_t LayoutLine(int32_t start, uint8_t previousAlign, Line* line);
  int32_t CharWidth(int32_t position);
  int32_t PixelSize(const NativeCharFormat& format) const;
  void LineMetrics(uint16_t format, int32_t* ascent, int32_t* height);
  int32_t LineIndexOf(int32_t position);
  int32_t LineOffset(const Line& line) const;  // the alignment's shift
  int32_t XOfPosition(const Line& line, int32_t position);
  int32_t PositionInLine(const Line& line, int32_t x);
  int32_t ContentHeight();
  void DrawLines(const VRect& at);
  void Invalidate();

  int32_t WordStart(int32_t position) const;
  int32_t WordEnd(int32_t position) const;
  void MoveSelection(int32_t to, bool extend);

  VRect rect_;
  TbxPort port_ = 0;
  bool options_[24] = {};
  bool shown_ = false;
  uint8_t filterByte_ = 0;
  bool composing_ = false;
  int32_t margin_[4] = {0, 0, 0, 0};  // left, top, right, bottom
  uint32_t background_ = kNativeNoBackground;
  int32_t zoomNum_ = 1, zoomDen_ = 1;
  bool active_ = false, activeByte_ = false;
  // Placed again, shown at once, by every change the host is told of.
  tbx::CaretBlink blink_;

  std::u16string text_;
  std::vector<uint16_t> fmt_;   // a format index a character
  std::vector<uint8_t> align_;  // each character's paragraph alignment
  std::vector<NativeCharFormat> formats_;
  uint16_t defaultFormat_ = 0;
  int32_t pendingFormat_ = -1;  // for the next typed text at an empty selection
  uint8_t defaultAlign_ = 0;
  int32_t anchor_ = 0, caret_ = 0;

  std::vector<Change> undo_;
  int32_t undoDepth_ = 0;  // changes in undo_ that are done
  bool replaying_ = false;
  bool undoEnabled_ = true;

  std::vector<Line> lines_;
  bool layoutValid_ = false;
  int32_t layoutWidth_ = 0;
  std::vector<std::vector<int16_t>> widthCache_;  // by format: 256 Mac Roman widths
  int32_t scrollV_ = 0, scrollH_ = 0;
  bool dragging_ = false;
  int32_t dragWordStart_ = -1, dragWordEnd_ = -1;

  NativeDropRoutine dropRoutine_ = nullptr;
  void* dropHost_ = nullptr;
  void (*changeRoutine_)(void*) = nullptr;
  void* changeHost_ = nullptr;
};

// The Mac Roman byte of a UTF-16 unit; '?' for one Mac Roman lacks.
uint8_t MacRomanOfUnit(char16_t unit);
