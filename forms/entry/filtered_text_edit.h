// VFilteredTextEdit: the text edit of an entry area of a form and of a list
// box cell.  It applies an entry filter (entry_filter.h) to what is typed,
// clicked, pasted and set: with a mask the text is the template and keys
// type over its placeholder positions; with a set-only filter characters
// outside the set are dropped; without one it is the plain text edit, held
// to kEntryTextLimit characters.
//
// The filter is the edit's own (SetFormat parses and owns it) or, when an
// owner keeps one, the owner's (SetOwnerFilter: the handle slot is read on
// every use, so a filter compiled again later is seen).
//
// Results of HandleKeyDown: the text edit's own, 1 when a masked key was not
// taken (or the length limit refused it, with a beep), 2 when the caret left
// the mask (the entry is complete).
// GUI thread only.  May yield: no.
#pragma once

#include <cstdint>
#include <string>

#include "gui/text/vframe_text_edit.h"
#include "platform/tbx_types.h"

class VFormObject;

// The font fields a list box hands its cell editors: family number, size,
// style bits (1 bold, 2 italic, 4 underline), colour (negative: black) and
// alignment (0 default, 1 left, 2 right, 3 centred).
struct EditFontFields {
  int16_t family = 0;
  int16_t size = 12;
  uint8_t style = 0;
  int32_t color = 0;
  int32_t alignment = 0;
};

class VFilteredTextEdit : public VFrameTextEdit {
 public:
  VFilteredTextEdit(VView* parent, uint32_t options, const VRect* rect, const VPoint* margins,
                    VFormObject* owner);
  ~VFilteredTextEdit() override;

  // Parses filter (a length-prefixed text; empty: no filter of its own) and
  // shows its template when it has one.
  void SetFormat(TbxConstPString filter);
  // The owner's parsed filter slot (not owned; null: the edit's own).
  void SetOwnerFilter(const TbxHandle* slot, TbxConstPString templ);
  // The next SetText writes 1 there when it laid its value into a mask, else
  // 0, and forgets the pointer.
  void SetResultFlag(uint8_t* flag) { resultFlag_ = flag; }
  // Filtering off passes everything as the plain text edit does.
  void SetFiltering(bool on) { filtering_ = on; }
  VFormObject* owner() const { return owner_; }

  TbxHandle Filter() const;
  const std::string& Template() const { return template_; }
  // The text of the placeholder positions with a mask, else the whole text
  // (Mac Roman); its length.
  int32_t GetValueText(std::string* out);
  // The whole text as Mac Roman bytes, and replacing it unfiltered.
  std::string AllText();
  void SetAllText(const std::string& text);
  // SetText of a value given as Mac Roman bytes.
  void SetValueBytes(const std::string& value);
  void MarkModified() { SetModified(true); }
  // A press and release at point (the coordinates of the native edit's
  // rectangle), the caret snapped into the mask.
  void ClickAt(TbxPoint point, int16_t clicks, bool shift);

  // The grid font's fields the mask selects (0x02 family, 0x04 size, 0x08
  // bold, 0x10 italic, 0x20 underline, 0x40 colour, 0x80 alignment), each
  // for the whole text.
  void ApplyGridFont(const EditFontFields& font, uint32_t mask);

  int16_t HandleKeyDown(const VKeySwitch& key) override;
  void Paste() override;
  void InsertText(const VString& value, int32_t position, bool move, bool copy) override;
  void HandleMouse(int32_t kind, int32_t message, const VPoint& position, bool shift) override;
  void SetText(const VString& value, bool selectionOnly) override;

 private:
  int16_t MaskedKeyDown(uint8_t key);
  int16_t UnmaskedKeyDown(const VKeySwitch& key, uint8_t c);
  // Replaces the selection with bytes (already filtered), cut so that the
  // text stays within the limit (a beep when cut).
  void ReplaceSelectionBytes(const std::string& bytes);
  void SelectOne(int32_t at);

  VFormObject* owner_ = nullptr;
  TbxHandle own_{};
  const TbxHandle* ownerSlot_ = nullptr;
  std::string template_;
  uint8_t* resultFlag_ = nullptr;
  bool filtering_ = true;
};

// The filtered edits' rules on a platform text-edit record: a taken key
// replaces the character at the caret, the caret shown as a one-character
// selection.  1 when the caret left the mask, else 0.
uint8_t FilteredTextEditKey(uint8_t key, int16_t modifiers, uint32_t te, TbxHandle filter);
void FilteredTextEditClick(TbxPoint local, bool extend, uint32_t te, TbxHandle filter);
