// VFrameTextEdit: the frame that shows and edits styled text through a
// NativeTextEdit (native_text_edit.h) it owns.
//
// The frame translates its place, size, drawing, keys, mouse, focus and the
// clipboard into calls of the native edit, and offers the styling calls the
// forms, the grid's cell editor and the styled-text drawing use.  Text
// crosses as UTF-16, through the frame's character filter (a VIntlMgr).
//
// Option bits: bits 0-17 stand for native options 1-18 (bit i, option
// i + 1; 0x2000, option 14, is not supported), 0x40000 shows or hides the
// native window, bits 19-23 stand for native options 19-23 (bit i, option
// i).  Any other value is no option: SetOption does nothing, GetOption
// answers 0.  Option 10 (0x200) is on exactly while font 102 is chosen by
// SetFontByNumber; 0x800000 (option 23) suspends drawing.
//
// Style scopes: 0 the whole text (and the default format), 1 the
// selection; any other scope does nothing.
//
// Every editing operation sets the modified flag; caret moves by the
// navigation characters (IsNavigationChar) do not.  The frame's drawing
// goes to the native edit through the painter's device context.
//
// GUI thread only.  May yield: no (a click tracks the held mouse).
#pragma once

#include <cstdint>
#include <string>

#include "gui/frames/vframe.h"
#include "gui/text/native_text_edit.h"

class VIntlMgr;
class VKeySwitch;
class VString;
class VFrameTextEdit;

// True for the characters 1, 4, 11, 12 and 28-31 (Home, End, Page Up, Page
// Down and the arrows).
bool IsNavigationChar(uint16_t character);

// The data of a drop into a text-edit frame: the character under the drop
// point, a copy of the data (with two 0 bytes after it), its length and kind
// (1 rich text, 2 zero-terminated UTF-16, 3 and 4 zero-terminated 8-bit
// text; 3 when made), the drop handler's value and three bytes of the drop
// event (its bytes 6, 7 and 8).
class VFrameTextEditDropInfo {
 public:
  VFrameTextEditDropInfo() = default;
  ~VFrameTextEditDropInfo();
  VFrameTextEditDropInfo(const VFrameTextEditDropInfo&) = delete;
  VFrameTextEditDropInfo& operator=(const VFrameTextEditDropInfo&) = delete;

  // Replaces the data with a copy of length bytes and two 0 bytes; false
  // (the record emptied) when no memory could be had.
  bool SetData(const void* data, int32_t length, int32_t kind);
  // The dropped text: kinds 3 and 4 as 8-bit text, 2 as UTF-16, 1 read as
  // rich text by a hidden native edit.
  void GetText(VString* out) const;

  const uint8_t* GetData() const { return data_; }
  int32_t GetLength() const { return length_; }
  int32_t GetKind() const { return kind_; }
  int32_t charIndex = 0;
  uint8_t value = 0;
  uint8_t eventBytes[3] = {0, 0, 0};

 private:
  uint8_t* data_ = nullptr;
  int32_t length_ = 0;
  int32_t kind_ = kDropMacText;
};

// (edit, edit, drop info, callback object) -> 32-bit.
using VFrameTextEditDropCallback = int32_t (*)(VFrameTextEdit* edit, VFrameTextEdit* same,
                                               VFrameTextEditDropInfo* info, void* object);

class VFrameTextEdit : public VFrame {
 public:
  // On parent and rect (the parent's coordinates; null: 0, 0 and the
  // parent's size), with creation flags (the option bits) and margins
  // (h, v; null: none).  The native edit lives in the parent's window.
  VFrameTextEdit(VView* parent, uint32_t flags, const VRect* rect, const VPoint* margins);
  ~VFrameTextEdit() override;

  NativeTextEdit* GetNativeEdit() const { return native_; }

  // --- Options ------------------------------------------------------------------
  void SetOption(uint32_t bit, bool on);
  bool GetOption(uint32_t bit) const;
  void SetStyleFlags(uint32_t flags);
  void SetCharFilter(int32_t language);
  int32_t GetLanguage() const;

  // --- Character and paragraph format (scope 0 or 1) ------------------------------
  void SetFontName(const char* name, int16_t scope);
  void SetFontByNumber(int16_t font, int16_t scope);
  void SetFontSize(int16_t size, int16_t scope);
  void SetBold(bool on, int16_t scope);
  void SetItalic(bool on, int16_t scope);
  void SetUnderline(bool on, int16_t scope);
  void SetStrikeout(bool on, int16_t scope);
  void SetTextColor(uint32_t colorRef, int16_t scope);
  void SetTextRGBColor(const TbxColor48& color, int16_t scope);
  void SetBackgroundColor(uint32_t colorRef);
  void SetBackgroundRGBColor(const TbxColor48& color);
  void SetAlignment(int32_t alignment, bool selectionOnly);
  void SetAlignmentIfChanged(int32_t alignment, bool selectionOnly);
  int32_t GetCachedAlignment() const { return cachedAlignment_; }
  // Inner margins (left, top, right, bottom); null: none.
  void SetMargins(const TbxRect* rect);

  // --- Text and selection --------------------------------------------------------
  void GetSelection(int32_t* start, int32_t* end) const;
  void SetSelection(int32_t start, int32_t end);
  void SelectAll();
  void SetSelectionStart(int32_t position, bool skip);
  // The character under a point of the frame (frame coordinates).
  int32_t CharFromPoint(int32_t h, int32_t v);
  void ScrollToSelection(bool toEnd);
  int32_t GetFirstVisibleChar();
  void SetFilterFlag(uint8_t value);
  bool IsModified() const { return modified_; }
  void SetModified(bool on) { modified_ = on; }

  // --- The added virtual operations, in their order --------------------------------
  // The characters [start, end) (end -1: to the end) into value; their number.
  virtual int32_t GetText(VString* value, int32_t start, int32_t end);
  virtual void Cut();
  virtual void Copy();
  virtual void Paste();
  virtual void Undo();
  virtual bool CanUndo();
  virtual void Redo();
  virtual bool CanRedo();
  virtual void Clear();
  virtual void InsertText(const VString& value, int32_t position, bool move, bool copy);
  // A mouse event: kind 0 down, 1 move, 2 up; message: the click count for
  // a press; position in frame coordinates.
  virtual void HandleMouse(int32_t kind, int32_t message, const VPoint& position, bool shift);
  virtual void SetActive(bool on);
  virtual void AfterChange() {}
  virtual void SetText(const VString& value, bool selectionOnly);
  // Checks the spelling of the whole text in the "Spelling" dialog
  // (spell_checker.h); nothing without a spelling session.
  void CheckSpelling();

  // --- VFrame ------------------------------------------------------------------------
  void SetPosition(int32_t left, int32_t top, int16_t redraw) override;
  void SetSize(int32_t width, int32_t height, int16_t redraw) override;
  void ComputeWindowPosition(bool scrolled) override;
  void DrawContent(VPainter* painter) override;
  int16_t HandleKeyDown(const VKeySwitch& key) override;
  bool DoClick(VClic& click) override;
  void Idle() override;
  void OnIdle(bool flag) override;
  void FocusLost(VFrame* newFocus) override;
  void FocusGained() override;
  // Text dragged onto the edit ('RTF ', 'utxt' or 'TEXT' of the drag's
  // scrap) goes to the native edit's drop at the point.
  bool Drop(VDragger* drag, const VPoint& point, DragDropInfo* info) override;

  // --- Drawing and measuring the text (points, 1/72 inch) -------------------------------
  // Draws into the painter (moved by its offset) or, without one, into the
  // current port at rect; the native edit's answer, 1 when drawn.
  int32_t RenderToMetafile(VPainter* painter, const VRect& rect, bool scaled);
  void MeasureText(int32_t* width, int32_t* height, bool scaled);

  // --- Drops ----------------------------------------------------------------------------
  VFrameTextEditDropCallback SetDropCallback(VFrameTextEditDropCallback callback, void* object);

 private:
  static int32_t TextEditDropHandler(NativeTextEdit* edit, void* host, int32_t kind,
                                     const void* data, int32_t length, VPoint point, uint8_t value,
                                     const uint8_t* eventBytes);
  void ApplyFormat(const NativeCharFormat& format, uint32_t mask, int16_t scope);
  std::u16string ToUnits(const VString& value) const;
  void UpdateNativeRect();
  void Changed();

  NativeTextEdit* native_ = nullptr;
  int32_t savedOption7_ = 0;
  bool modified_ = false;
  VFrameTextEditDropCallback dropCallback_ = nullptr;
  void* callbackObject_ = nullptr;
  int32_t cachedAlignment_ = -1;
  VIntlMgr* charFilter_ = nullptr;
  // The last press, for double clicks when the system counts none.
  uint32_t lastClickTicks_ = 0;
  int32_t lastClickH_ = -10000, lastClickV_ = -10000;
  int16_t lastClickCount_ = 0;
};

// Suspends an edit's drawing (option 23) for its lifetime; nothing for a
// null edit.
class VNoDrawFrameTextEdit {
 public:
  explicit VNoDrawFrameTextEdit(VFrameTextEdit* edit);
  ~VNoDrawFrameTextEdit();
  VNoDrawFrameTextEdit(const VNoDrawFrameTextEdit&) = delete;
  VNoDrawFrameTextEdit& operator=(const VNoDrawFrameTextEdit&) = delete;

 private:
  VFrameTextEdit* edit_;
  bool was_ = false;
};
