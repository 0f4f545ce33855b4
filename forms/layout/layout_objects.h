// The layout object model: the second form of a form beside its runtime
// records.  A stored form ('FOQz' chunk data, or the older flat records) is
// read into layout objects; the structure check reads, checks and rewrites
// them, and the form loader turns them into object records.  Layout objects
// draw nothing: the live objects do.
//
// Each object sits in one list (a page, a group's members, a grid's
// sub-objects) through next/previous; the list's owner deletes it.  Handles
// held by an object (picture, text, entry information, default style) are its
// own and freed with it.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/values/vvalue_cleared.h"
#include "platform/tbx_types.h"

class LayoutEditor;
class LayoutWriter;
struct LayoutReadState;
class ChunkIn;
class ChunkOut;

// Tool kinds answered by GetToolKind.
enum LayoutToolKind : int16_t {
  kToolRect = 1,
  kToolRoundRect = 2,
  kToolOval = 3,
  kToolLine = 4,
  kToolPicture = 5,
  kToolLibraryPicture = 6,
  kToolText = 7,
  kToolGroupBox = 8,
  kToolMatrix = 9,
  kToolGroup = 10,
  kToolSubform = 11,
  kToolField = 12,
};

// The theme list of a layout object: 32-bit theme numbers.
class CThemesEditable : public VObject {
 public:
  std::vector<int32_t> themes;
};

class LayoutObject : public VObjectCleared {
 public:
  LayoutObject() = default;
  explicit LayoutObject(LayoutEditor* owner);
  ~LayoutObject() override;
  LayoutObject(const LayoutObject&) = delete;
  LayoutObject& operator=(const LayoutObject&) = delete;

  virtual int16_t GetToolKind() const = 0;
  // Reads an older flat record from data (available bytes): the bytes it
  // took, or -1 for a damaged record; with fewer bytes than the class's
  // minimum nothing is read (layout_flat.cc says what is answered).
  virtual int32_t ReadRecordData(const uint8_t* data, int32_t available) = 0;
  // Reads the class's chunk payload; 0 or a negative error.
  virtual int16_t ReadChunk(LayoutReadState& state, ChunkIn& in) = 0;
  // A new runtime object record (the caller's), or null when memory runs out.
  virtual TbxHandle MakeObjectRecord() = 0;
  void GetColors3(int32_t* fore, int32_t* back, int32_t* third) const;
  void GetColors(int32_t* fore, int32_t* back) const;
  LayoutObject* Next() const { return next; }
  LayoutObject* Previous() const { return previous; }
  virtual int16_t GetBaseline();
  virtual TbxRect GetBounds() const { return rect; }
  void GetName(unsigned char out[32]) const;
  void SetName(const unsigned char* pstring);
  virtual void AfterRead(int16_t /*version*/) {}
  // Writes the class's chunks (and the property chunks before them).
  virtual int16_t WriteChunk(LayoutWriter& writer) = 0;
  virtual int16_t WriteWithMethodCode(LayoutWriter& writer);
  virtual uint8_t GetObjectType() const = 0;
  virtual bool IsGroup() const { return false; }
  virtual bool IsMatrix() const { return false; }
  virtual bool IsEditable() const { return false; }
  virtual bool IsField() const { return false; }
  virtual bool IsVariable() const { return false; }
  virtual bool IsSubForm() const { return false; }
  virtual bool IsFrame() const { return false; }
  virtual void GetLineHeight(int16_t* height, int16_t* ascent);
  virtual void CollectFonts(std::vector<int16_t>& /*fonts*/) const {}
  void SetColors3(int32_t fore, int32_t back) { SetColors(fore, back); }
  void SetColors(int32_t fore, int32_t back);
  virtual void GetPattern(uint8_t* /*pattern*/, uint8_t* /*flag*/) const {}
  virtual void SetPattern(const uint8_t* /*pattern*/, uint8_t /*flag*/) {}
  virtual void SetBorderPattern(const uint8_t* /*pattern*/, uint8_t /*flag*/) {}
  virtual void SetPenSize(int16_t /*width*/, int16_t /*height*/) {}
  virtual void SetSubformOption(uint8_t /*option*/) {}
  virtual void SetFontStyle(int16_t /*bits*/, int16_t /*mask*/) {}
  virtual void SetFont(int16_t /*id*/) {}
  virtual void SetFontSize(int16_t /*size*/) {}
  virtual void SetJustification(int16_t /*justification*/) {}
  virtual void SetStyleSheet(int16_t /*id*/) {}
  // A deep copy; with an owner its name is made unique among the owner's.
  virtual LayoutObject* Clone() const = 0;
  virtual void Scale(int16_t percent, bool scalePictures);
  virtual bool IsGrid() const { return false; }
  virtual bool IsGridSubObject() const { return false; }
  virtual int16_t GetSubObjectKind() const { return -1; }
  virtual void SyncView() {}
  virtual int32_t GetAuxiliaryValue() const { return 0; }

  // Sub-object list (members of a group).
  LayoutObject* GetFirstSubObject() const { return firstSubObject; }
  LayoutObject* GetLastSubObject() const { return lastSubObject; }
  void SetFirstSubObject(LayoutObject* o) { firstSubObject = o; }
  void SetLastSubObject(LayoutObject* o) { lastSubObject = o; }
  LayoutObject* AppendSubObject(LayoutObject* object);
  void RemoveSubObject(LayoutObject* object);
  void SetLookIndex(int16_t index);
  // The number its owner keeps (the form's number); 1 without owner.
  int16_t GetOwnerNumber() const;

  // Fields, in the model's order.
  LayoutObject* next = nullptr;
  LayoutObject* previous = nullptr;
  LayoutObject* parentGroup = nullptr;
  TbxRect rect{0, 0, 0, 0};
  int32_t foreColor = 0;
  int32_t backColor = 0;
  int16_t appearanceIndex = 0;
  int16_t borderStyle = 0;
  uint8_t objectOption = 0;
  unsigned char name[32] = {0};
  LayoutEditor* owner = nullptr;
  uint8_t layer = 0;
  uint8_t selected = 0;
  uint8_t rowFilter = 0;
  uint8_t copyByte = 0;
  uint8_t hidden = 0;
  uint8_t auxFlag = 0;
  CThemesEditable themes;
  LayoutObject* firstSubObject = nullptr;
  LayoutObject* lastSubObject = nullptr;

 protected:
  // Copies the base fields into a fresh clone (lists and links left null).
  void CopyBaseTo(LayoutObject* copy) const;
  // Makes the clone's name unique among its owner's objects.
  static LayoutObject* FinishClone(LayoutObject* copy);
};

class DrawingObject : public LayoutObject {
 public:
  using LayoutObject::LayoutObject;
  int32_t ReadRecordData(const uint8_t* data, int32_t available) override;
  int16_t ReadChunk(LayoutReadState& state, ChunkIn& in) override;
  int16_t WriteChunk(LayoutWriter& writer) override;
  TbxHandle MakeObjectRecord() override;
  void GetPattern(uint8_t* pattern, uint8_t* flag) const override;
  void SetPattern(const uint8_t* pattern, uint8_t flag) override;
  void SetBorderPattern(const uint8_t* pattern, uint8_t flag) override;
  void SetPenSize(int16_t width, int16_t height) override;
  virtual uint32_t ChunkId() const = 0;

  uint8_t fillPattern[8] = {0};
  uint8_t borderPattern[8] = {0};
  int16_t penWidth = 1;
  int16_t penHeight = 1;
  uint8_t hasBorder = 1;
  uint8_t filled = 0;
  uint8_t hairline = 0;

 protected:
  void CopyDrawingTo(DrawingObject* copy) const;
};

class RectObject : public DrawingObject {
 public:
  using DrawingObject::DrawingObject;
  int16_t GetToolKind() const override { return kToolRect; }
  uint8_t GetObjectType() const override { return 2; }
  uint32_t ChunkId() const override { return TbxFourCC("RECT"); }
  LayoutObject* Clone() const override;
};
class RoundRectObject : public RectObject {
 public:
  using RectObject::RectObject;
  int16_t GetToolKind() const override { return kToolRoundRect; }
  uint8_t GetObjectType() const override { return 3; }
  uint32_t ChunkId() const override { return TbxFourCC("RRCT"); }
  LayoutObject* Clone() const override;
};
class OvalObject : public DrawingObject {
 public:
  using DrawingObject::DrawingObject;
  int16_t GetToolKind() const override { return kToolOval; }
  uint8_t GetObjectType() const override { return 4; }
  uint32_t ChunkId() const override { return TbxFourCC("OVAL"); }
  LayoutObject* Clone() const override;
};
class LineObject : public DrawingObject {
 public:
  using DrawingObject::DrawingObject;
  int16_t GetToolKind() const override { return kToolLine; }
  uint8_t GetObjectType() const override { return 6; }
  uint32_t ChunkId() const override { return TbxFourCC("LINE"); }
  TbxHandle MakeObjectRecord() override;
  LayoutObject* Clone() const override;
};
class MatrixObject : public DrawingObject {
 public:
  MatrixObject() = default;
  explicit MatrixObject(LayoutEditor* owner) : DrawingObject(owner) {}
  int16_t GetToolKind() const override { return kToolMatrix; }
  uint8_t GetObjectType() const override { return 19; }
  uint32_t ChunkId() const override { return TbxFourCC("GRID"); }
  bool IsMatrix() const override { return true; }
  int32_t ReadRecordData(const uint8_t* data, int32_t available) override;
  int16_t ReadChunk(LayoutReadState& state, ChunkIn& in) override;
  int16_t WriteChunk(LayoutWriter& writer) override;
  TbxHandle MakeObjectRecord() override;
  LayoutObject* Clone() const override;
  int16_t rowCount = 2;
  int16_t columnCount = 2;
};

class ImageObject : public LayoutObject {
 public:
  using LayoutObject::LayoutObject;
  ~ImageObject() override;
  int16_t GetToolKind() const override { return kToolPicture; }
  uint8_t GetObjectType() const override { return 10; }
  int32_t ReadRecordData(const uint8_t* data, int32_t available) override;
  int16_t ReadChunk(LayoutReadState& state, ChunkIn& in) override;
  int16_t WriteChunk(LayoutWriter& writer) override;
  TbxHandle MakeObjectRecord() override;
  LayoutObject* Clone() const override;
  void GetPattern(uint8_t* pattern, uint8_t* flag) const override;
  void SetPattern(const uint8_t* pattern, uint8_t flag) override;
  void Scale(int16_t percent, bool scalePictures) override;
  // Takes the picture (the object owns it afterwards).
  void SetPicture(TbxHandle handle);
  // A library picture's reference (false for a plain picture), and taking
  // and giving back its picture (nothing for a plain one).
  virtual bool GetLibraryPictureRef(int16_t* /*id*/, unsigned char* /*name*/) const {
    return false;
  }
  virtual void AcquirePicture() {}
  virtual void ReleasePicture() {}

  TbxHandle picture;
  int32_t secondWord = 0;
  uint8_t transparent = 0;
  uint8_t pictureFormat = 0;
  uint8_t pictureOption = 0;

 protected:
  void CopyImageTo(ImageObject* copy) const;
};

class LibraryImageObject : public ImageObject {
 public:
  using ImageObject::ImageObject;
  int16_t GetToolKind() const override { return kToolLibraryPicture; }
  int16_t ReadChunk(LayoutReadState& state, ChunkIn& in) override;
  int16_t WriteChunk(LayoutWriter& writer) override;
  TbxHandle MakeObjectRecord() override;
  LayoutObject* Clone() const override;
  bool GetLibraryPictureRef(int16_t* id, unsigned char* name) const override;
  // One more user: the picture is loaded from the structure's library (by
  // name when the name is found there, else by id) when not held yet.
  void AcquirePicture() override;
  // One user less: at none the picture is let go.
  void ReleasePicture() override;
  void SetLibraryPictureName(const unsigned char* pstring);

  unsigned char libraryPictureName[32] = {0};
  int16_t libraryPictureId = 0;
  int16_t pictureUseCount = 0;
};

class GroupObject : public LayoutObject {
 public:
  using LayoutObject::LayoutObject;
  ~GroupObject() override;
  int16_t GetToolKind() const override { return kToolGroup; }
  uint8_t GetObjectType() const override { return 18; }
  bool IsGroup() const override { return true; }
  int32_t ReadRecordData(const uint8_t* data, int32_t available) override;
  int16_t ReadChunk(LayoutReadState& state, ChunkIn& in) override;
  // Writes 'GRUP' and the members' 'OBJG' group.
  int16_t WriteChunk(LayoutWriter& writer) override;
  TbxHandle MakeObjectRecord() override;
  LayoutObject* Clone() const override;
  void GetPattern(uint8_t* pattern, uint8_t* flag) const override;
  void SetPattern(const uint8_t* pattern, uint8_t flag) override;
  void SetBorderPattern(const uint8_t* pattern, uint8_t flag) override;
  void SetPenSize(int16_t width, int16_t height) override;
  void SetFontStyle(int16_t bits, int16_t mask) override;
  void SetFont(int16_t id) override;
  void SetFontSize(int16_t size) override;
  void SetJustification(int16_t justification) override;
  void SetStyleSheet(int16_t id) override;
  void Scale(int16_t percent, bool scalePictures) override;
  void CollectFonts(std::vector<int16_t>& fonts) const override;
};

class TextObject : public LayoutObject {
 public:
  TextObject() = default;
  explicit TextObject(LayoutEditor* owner) : LayoutObject(owner) {}
  ~TextObject() override;
  int16_t GetToolKind() const override { return kToolText; }
  uint8_t GetObjectType() const override { return 5; }
  virtual uint32_t ChunkId() const { return TbxFourCC("TEXT"); }
  int32_t ReadRecordData(const uint8_t* data, int32_t available) override;
  int16_t ReadChunk(LayoutReadState& state, ChunkIn& in) override;
  int16_t WriteChunk(LayoutWriter& writer) override;
  TbxHandle MakeObjectRecord() override;
  LayoutObject* Clone() const override;
  int16_t GetBaseline() override;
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
  // The text from a length-prefixed string or from bytes; the memory error.
  OSErr SetTextFromString(const unsigned char* pstring);
  virtual OSErr SetText(const void* bytes, int32_t length);

  uint8_t fillPattern[8] = {0};
  int16_t fontId = 0;
  int16_t fontSize = 12;
  int16_t justification = 0;
  int16_t face = 0;
  int16_t styleSheet = -1;
  int16_t lineHeight = 0;
  TbxHandle text;
  uint8_t filled = 0;
  uint8_t copyByte2 = 0;

 protected:
  void CopyTextTo(TextObject* copy) const;
};

class GroupBoxObj : public TextObject {
 public:
  using TextObject::TextObject;
  int16_t GetToolKind() const override { return kToolGroupBox; }
  uint8_t GetObjectType() const override { return 20; }
  uint32_t ChunkId() const override { return TbxFourCC("GRPB"); }
  TbxHandle MakeObjectRecord() override;
  LayoutObject* Clone() const override;
  void SetStyleSheet(int16_t id) override;
  OSErr SetText(const void* bytes, int32_t length) override;
  int16_t titleMeasure = 0;
};

class SubFormObject : public LayoutObject {
 public:
  using LayoutObject::LayoutObject;
  int16_t GetToolKind() const override { return kToolSubform; }
  uint8_t GetObjectType() const override { return 11; }
  bool IsSubForm() const override { return true; }
  TbxRect GetBounds() const override;
  int32_t ReadRecordData(const uint8_t* data, int32_t available) override;
  int16_t ReadChunk(LayoutReadState& state, ChunkIn& in) override;
  int16_t WriteChunk(LayoutWriter& writer) override;
  TbxHandle MakeObjectRecord() override;
  LayoutObject* Clone() const override;
  void SetSubformOption(uint8_t option) override { subformOption = option; }
  // The options an older chunk or record leaves to the flags.
  void DeriveOptionsFromFlags();

  int16_t subformFlags = 0;
  int16_t subformSource = 0;
  unsigned char listFormName[32] = {0};
  unsigned char detailFormName[32] = {0};
  uint8_t subformOption = 0;
  uint8_t scrollOption = 0;
  uint8_t borderOption = 0;
  int32_t selectionMode = 0;
};
