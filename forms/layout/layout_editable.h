// Editable layout objects: fields of a table, variable objects and frames
// (the layout grid's base).  They carry a font, entry settings, a method, an
// event mask and an entry information record (entry_info.h).
#pragma once

#include "forms/layout/layout_objects.h"

class EditableObject : public LayoutObject {
 public:
  EditableObject() = default;
  explicit EditableObject(LayoutEditor* owner);
  ~EditableObject() override;
  bool IsEditable() const override { return true; }
  TbxRect GetBounds() const override;
  int16_t WriteWithMethodCode(LayoutWriter& writer) override;
  void GetLineHeight(int16_t* height, int16_t* ascent) override;
  void CollectFonts(std::vector<int16_t>& fonts) const override;
  void GetPattern(uint8_t* pattern, uint8_t* flag) const override;
  void SetPattern(const uint8_t* pattern, uint8_t flag) override;
  void SetFontStyle(int16_t bits, int16_t mask) override;
  void SetFont(int16_t id) override;
  void SetFontSize(int16_t size) override;
  void SetJustification(int16_t justification) override;
  void SetStyleSheet(int16_t id) override;
  void Scale(int16_t percent, bool scalePictures) override;

  // The entry filter (into the entry information record) and list ids.
  void SetEntryFilter(const unsigned char* pstring);
  void SetChoiceList(int16_t id);
  void SetSecondListId(int16_t id);
  void SetThirdListId(int16_t id);
  void GetEntryFilter(unsigned char out[256]) const;
  int16_t GetChoiceListId() const;
  int16_t GetSecondListId() const;
  int16_t GetThirdListId() const;
  int16_t GetStyleSheet() const { return styleSheet; }
  void SetEventMask(uint32_t first, uint32_t second) {
    eventMask[0] = first;
    eventMask[1] = second;
  }
  // Takes the record (a different previous one is freed).
  void SetEntryInfo(TbxHandle handle);
  // The entry information record, made when missing (null when memory runs out).
  TbxHandle AttachEntryInfo();
  // The value type shown (fields: their field's type, 5 for others) and the
  // one-byte format of the choice text read as format indexes and text.
  virtual int16_t GetDataType() const { return 5; }
  virtual int16_t GetFormatIndexA() const;
  virtual int16_t GetFormatIndexB() const;
  virtual int16_t GetFormatIndexThird() const;
  virtual bool GetFormatText(unsigned char out[256]) const;
  // The name of what the object shows: a field's name (from its table, empty
  // when the owner cannot tell), a variable's name with its prefix.
  virtual void GetSourceName(unsigned char out[256]) const { out[0] = 0; }
  // The sub-kind whose default event mask an object without one takes.
  virtual int32_t EventMaskKind() const { return 0; }

  int16_t fontId = 0;
  int16_t face = 0;
  int16_t fontSize = 12;
  int16_t justification = 0;
  int16_t styleSheet = -1;
  int16_t lineHeight = 0;
  uint8_t entryOption = 0;
  uint8_t focusable = 1;
  uint8_t focusOption = 1;
  uint8_t draggable = 0;
  uint8_t droppable = 0;
  uint8_t verticalScrollBar = 0;
  uint8_t lineOption = 1;
  uint8_t horizontalScrollBar = 0;
  uint8_t extraOption1 = 0;
  uint8_t extraOption2 = 0;
  int16_t methodNumber = 0;
  int16_t headerWord = 0;
  int16_t tipIdCheck = 0;
  int16_t tipIdHigh = 0;
  int16_t tipIdLow = 0;
  TbxHandle entryInfo;
  uint32_t eventMask[2] = {0, 0};
  unsigned char choiceText[256] = {0};
  int32_t languageId = 0;
  uint8_t transparent = 0;

 protected:
  void CopyEditableTo(EditableObject* copy) const;
  // The property chunks before the object chunk: 'DRAW' (the colours),
  // 'FONT' and, with an entry information record, 'SATT'.
  int16_t WriteEditableProperties(LayoutWriter& writer);
  // The editable header (16 bytes) and the padded choice text.
  void WriteEditableHeader(ChunkOut& out) const;
  // Takes the pending record, font and colours, then reads the header.
  int16_t ReadEditableHead(LayoutReadState& state, ChunkIn& in);
  // The appearance pair and name that follow the class part.
  void WriteAppearanceAndName(ChunkOut& out) const;
  // Reads them; false when the chunk ends first (appearance pair 0).
  bool ReadAppearanceAndName(ChunkIn& in);
  // The focus and drag byte: bit 0 focusable, 1 focus option, 2 draggable,
  // 3 droppable.
  uint8_t FocusDragByte() const;
  void SetFocusDragByte(uint8_t b);
  int32_t StoredTipId() const;
  void SetStoredTipId(int32_t id);
  // The event mask block: its length (8) and both words.
  void WriteMaskBlock(ChunkOut& out) const;
  bool ReadMaskBlock(ChunkIn& in, bool* hadMask);
  // Steps 7 and 8 of reading: the default mask, scroll bars make it opaque.
  void FinishEditableRead(bool hadMask);
};

class FieldObject : public EditableObject {
 public:
  using EditableObject::EditableObject;
  int16_t GetToolKind() const override { return kToolField; }
  uint8_t GetObjectType() const override { return 1; }
  bool IsField() const override { return true; }
  int32_t ReadRecordData(const uint8_t* data, int32_t available) override;
  int16_t ReadChunk(LayoutReadState& state, ChunkIn& in) override;
  int16_t WriteChunk(LayoutWriter& writer) override;
  TbxHandle MakeObjectRecord() override;
  LayoutObject* Clone() const override;
  void AfterRead(int16_t version) override;
  int16_t GetDataType() const override;
  void GetSourceName(unsigned char out[256]) const override;
  int16_t GetFormatIndexA() const override;
  int16_t GetFormatIndexB() const override;
  int16_t GetFormatIndexThird() const override;
  bool GetFormatText(unsigned char out[256]) const override;

  int16_t fieldNumber = 0;
  int16_t tableNumber = 0;
  uint8_t fieldFlag = 0;
  uint8_t fieldOption = 0;
};

class VarObject : public EditableObject {
 public:
  VarObject() = default;
  // Named with item 67 of list 803 and a running number.
  explicit VarObject(LayoutEditor* owner);
  ~VarObject() override;
  int16_t GetToolKind() const override;
  uint8_t GetObjectType() const override { return 9; }
  bool IsVariable() const override { return true; }
  int32_t ReadRecordData(const uint8_t* data, int32_t available) override;
  int16_t ReadChunk(LayoutReadState& state, ChunkIn& in) override;
  int16_t WriteChunk(LayoutWriter& writer) override;
  TbxHandle MakeObjectRecord() override;
  LayoutObject* Clone() const override;
  void AfterRead(int16_t version) override;
  int32_t EventMaskKind() const override { return subKind; }
  void GetSourceName(unsigned char out[256]) const override { GetVariableName(out); }
  // The name with the interprocess prefix when the flag is set.
  void GetVariableName(unsigned char out[32]) const;
  // A leading interprocess prefix is removed and kept in the flag.
  void SetVariableName(const unsigned char* pstring);
  void SetSubKind(int32_t kind) { subKind = kind == 15 ? 0 : kind; }

  unsigned char variableName[32] = {0};
  int32_t subKind = 0;
  int32_t secondarySubKind = 0;
  uint8_t shortcutCharacter = 0;
  uint8_t shortcutKeyCode = 0;
  int16_t shortcutModifiers = 0;
  uint8_t spareOption1 = 0;
  uint8_t displayOption = 0;
  uint8_t spareOption2 = 0;
  uint8_t interprocess = 0;
  uint8_t option2 = 0;
  TbxHandle defaultStyle;
  uint8_t option1 = 0;
  uint8_t option3 = 0;
  uint8_t option4 = 0;

  // The focus fields of the record, by sub-kind.
  void PutVariableFocus(TbxHandle record);

 private:
  // Rebuilds a bevel button's items (step 2 of reading).
  void NormalizeBevelItems();
  void AdaptHeightToStyleSheet(int16_t recorded);
};

// The interprocess prefix of a variable name.
constexpr unsigned char kInterprocessPrefix = '<';
