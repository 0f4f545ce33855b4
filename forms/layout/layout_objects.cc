// Operations of the layout objects that are not about storage: names,
// colours, patterns, fonts, clones, scaling, sub-object lists.
#include "forms/layout/layout_objects.h"

#include <algorithm>
#include <cstring>

#include "drawing/styles/style_sheets.h"
#include "commands/pictures/picture_library.h"
#include "forms/layout/layout_editor.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_memory.h"

namespace {

int16_t ScaleValue(int16_t v, int16_t percent) { return int16_t(int32_t(v) * percent / 100); }

void ScaleRect(TbxRect* r, int16_t percent) {
  r->top = ScaleValue(r->top, percent);
  r->left = ScaleValue(r->left, percent);
  r->bottom = ScaleValue(r->bottom, percent);
  r->right = ScaleValue(r->right, percent);
}

TbxHandle DuplicateOrNull(TbxHandle h) {
  return h && TbxHandleIsValid(h) ? TbxHandleDuplicate(h) : TbxHandle{};
}

void DisposeIfAny(TbxHandle* h) {
  if (*h && TbxHandleIsValid(*h)) TbxHandleDispose(*h);
  *h = TbxHandle{};
}

}  // namespace

// --- LayoutObject -------------------------------------------------------------

LayoutObject::LayoutObject(LayoutEditor* o) : backColor(0x00FFFFFF), owner(o) {
  if (o) layer = o->current_layer();
}

LayoutObject::~LayoutObject() = default;

void LayoutObject::GetColors3(int32_t* fore, int32_t* back, int32_t* third) const {
  *fore = foreColor;
  *back = backColor;
  *third = 0;
}

void LayoutObject::GetColors(int32_t* fore, int32_t* back) const {
  *fore = foreColor;
  *back = backColor;
}

void LayoutObject::SetColors(int32_t fore, int32_t back) {
  foreColor = fore;
  backColor = back;
}

int16_t LayoutObject::GetBaseline() { return 32000; }

void LayoutObject::GetName(unsigned char out[32]) const {
  const uint8_t n = std::min<uint8_t>(name[0], 31);
  out[0] = n;
  std::memcpy(out + 1, name + 1, n);
}

void LayoutObject::SetName(const unsigned char* pstring) {
  const uint8_t n = std::min<uint8_t>(pstring[0], 31);
  std::memset(name, 0, sizeof name);
  name[0] = n;
  std::memcpy(name + 1, pstring + 1, n);
}

int16_t LayoutObject::WriteWithMethodCode(LayoutWriter& writer) { return WriteChunk(writer); }

void LayoutObject::GetLineHeight(int16_t* height, int16_t* ascent) {
  *height = -1;
  *ascent = -1;
}

void LayoutObject::Scale(int16_t percent, bool) { ScaleRect(&rect, percent); }

LayoutObject* LayoutObject::AppendSubObject(LayoutObject* object) {
  if (!object) return nullptr;
  object->next = nullptr;
  object->previous = lastSubObject;
  object->parentGroup = IsGroup() ? this : nullptr;
  if (lastSubObject) lastSubObject->next = object;
  else firstSubObject = object;
  lastSubObject = object;
  return object;
}

void LayoutObject::RemoveSubObject(LayoutObject* object) {
  for (LayoutObject* o = firstSubObject; o; o = o->next) {
    if (o != object) continue;
    if (o->previous) o->previous->next = o->next;
    if (o->next) o->next->previous = o->previous;
    if (firstSubObject == o) firstSubObject = o->next;
    if (lastSubObject == o) lastSubObject = o->previous;
    delete o;
    return;
  }
}

void LayoutObject::SetLookIndex(int16_t index) {
  if (index == appearanceIndex) return;
  appearanceIndex = index;
  if (borderStyle < 0) borderStyle = 0;
}

int16_t LayoutObject::GetOwnerNumber() const { return owner ? owner->form_number() : 1; }

void LayoutObject::CopyBaseTo(LayoutObject* c) const {
  c->rect = rect;
  c->foreColor = foreColor;
  c->backColor = backColor;
  c->appearanceIndex = appearanceIndex;
  c->borderStyle = borderStyle;
  c->objectOption = objectOption;
  std::memcpy(c->name, name, sizeof name);
  c->owner = owner;
  c->layer = layer;
  c->selected = selected;
  c->rowFilter = rowFilter;
  c->copyByte = copyByte;
  c->hidden = hidden;
  c->auxFlag = auxFlag;
  c->themes.themes = themes.themes;
}

LayoutObject* LayoutObject::FinishClone(LayoutObject* copy) {
  if (copy && copy->owner) copy->owner->MakeNameUnique(copy);
  return copy;
}

// --- DrawingObject ------------------------------------------------------------

void DrawingObject::GetPattern(uint8_t* pattern, uint8_t* flag) const {
  std::memcpy(pattern, fillPattern, 8);
  *flag = filled;
}

void DrawingObject::SetPattern(const uint8_t* pattern, uint8_t flag) {
  std::memcpy(fillPattern, pattern, 8);
  filled = flag;
}

void DrawingObject::SetBorderPattern(const uint8_t* pattern, uint8_t flag) {
  std::memcpy(borderPattern, pattern, 8);
  hasBorder = flag;
}

// A zero size means the thinnest line: a 1 x 1 pen drawn as a hairline.
void DrawingObject::SetPenSize(int16_t width, int16_t height) {
  if (width != 0 && height != 0) {
    penWidth = width;
    penHeight = height;
    hairline = 0;
  } else {
    penWidth = 1;
    penHeight = 1;
    hairline = 1;
  }
}

void DrawingObject::CopyDrawingTo(DrawingObject* c) const {
  CopyBaseTo(c);
  std::memcpy(c->fillPattern, fillPattern, 8);
  std::memcpy(c->borderPattern, borderPattern, 8);
  c->penWidth = penWidth;
  c->penHeight = penHeight;
  c->hasBorder = hasBorder;
  c->filled = filled;
  c->hairline = hairline;
}

LayoutObject* RectObject::Clone() const {
  auto* c = new RectObject();
  CopyDrawingTo(c);
  return FinishClone(c);
}
LayoutObject* RoundRectObject::Clone() const {
  auto* c = new RoundRectObject();
  CopyDrawingTo(c);
  return FinishClone(c);
}
LayoutObject* OvalObject::Clone() const {
  auto* c = new OvalObject();
  CopyDrawingTo(c);
  return FinishClone(c);
}
LayoutObject* LineObject::Clone() const {
  auto* c = new LineObject();
  CopyDrawingTo(c);
  return FinishClone(c);
}
LayoutObject* MatrixObject::Clone() const {
  auto* c = new MatrixObject();
  CopyDrawingTo(c);
  c->rowCount = rowCount;
  c->columnCount = columnCount;
  return FinishClone(c);
}

// --- ImageObject --------------------------------------------------------------

ImageObject::~ImageObject() { DisposeIfAny(&picture); }

void ImageObject::SetPicture(TbxHandle handle) {
  if (handle == picture) return;
  DisposeIfAny(&picture);
  picture = handle;
}

void ImageObject::GetPattern(uint8_t* pattern, uint8_t* flag) const {
  std::memset(pattern, 0xFF, 8);
  *flag = transparent ? 0 : 1;
}

void ImageObject::SetPattern(const uint8_t*, uint8_t flag) { transparent = flag ? 0 : 1; }

// Without scaling pictures, a picture only moves: its top-left corner is
// scaled and its size kept.
void ImageObject::Scale(int16_t percent, bool scalePictures) {
  if (scalePictures) {
    LayoutObject::Scale(percent, true);
    return;
  }
  const int16_t height = int16_t(rect.bottom - rect.top), width = int16_t(rect.right - rect.left);
  rect.top = ScaleValue(rect.top, percent);
  rect.left = ScaleValue(rect.left, percent);
  rect.bottom = int16_t(rect.top + height);
  rect.right = int16_t(rect.left + width);
}

void ImageObject::CopyImageTo(ImageObject* c) const {
  CopyBaseTo(c);
  c->transparent = transparent;
  c->pictureFormat = pictureFormat;
  c->pictureOption = pictureOption;
}

LayoutObject* ImageObject::Clone() const {
  auto* c = new ImageObject();
  CopyImageTo(c);
  c->picture = DuplicateOrNull(picture);
  return FinishClone(c);
}

// A library picture is shared by reference: the copy has no handle and
// starts unused.
LayoutObject* LibraryImageObject::Clone() const {
  auto* c = new LibraryImageObject();
  CopyImageTo(c);
  std::memcpy(c->libraryPictureName, libraryPictureName, 32);
  c->libraryPictureId = libraryPictureId;
  c->pictureUseCount = 0;
  return FinishClone(c);
}

bool LibraryImageObject::GetLibraryPictureRef(int16_t* id, unsigned char* name) const {
  *id = libraryPictureId;
  std::memcpy(name, libraryPictureName, 32);
  return true;
}

void LibraryImageObject::AcquirePicture() {
  ++pictureUseCount;
  if (picture) return;
  int16_t id = libraryPictureId;
  if (libraryPictureName[0]) {
    const int16_t named = FindLibraryPictureByName(libraryPictureName);
    if (named > 0) id = named;
  }
  TbxHandle h;
  if (LibraryPicture(id, &h) == 0) picture = h;
}

void LibraryImageObject::ReleasePicture() {
  if (--pictureUseCount > 0) return;
  pictureUseCount = 0;
  DisposeIfAny(&picture);
}

void LibraryImageObject::SetLibraryPictureName(const unsigned char* pstring) {
  const uint8_t n = std::min<uint8_t>(pstring[0], 31);
  std::memset(libraryPictureName, 0, 32);
  libraryPictureName[0] = n;
  std::memcpy(libraryPictureName + 1, pstring + 1, n);
}

// --- GroupObject --------------------------------------------------------------

GroupObject::~GroupObject() { DeleteLayoutList(firstSubObject); }

LayoutObject* GroupObject::Clone() const {
  auto* c = new GroupObject();
  CopyBaseTo(c);
  for (LayoutObject* m = firstSubObject; m; m = m->next) c->AppendSubObject(m->Clone());
  return FinishClone(c);
}

// The members' common pattern; flag 255 when they differ.
void GroupObject::GetPattern(uint8_t* pattern, uint8_t* flag) const {
  bool first = true;
  *flag = 0;
  for (LayoutObject* m = firstSubObject; m; m = m->next) {
    uint8_t p[8] = {0}, f = 0;
    m->GetPattern(p, &f);
    if (first) {
      std::memcpy(pattern, p, 8);
      *flag = f;
      first = false;
    } else if (std::memcmp(pattern, p, 8) != 0 || f != *flag || (f & 0x80)) {
      *flag = 255;
    }
    if (f & 0x80) *flag = 255;
  }
}

void GroupObject::SetPattern(const uint8_t* pattern, uint8_t flag) {
  for (LayoutObject* m = firstSubObject; m; m = m->next) m->SetPattern(pattern, flag);
}
void GroupObject::SetBorderPattern(const uint8_t* pattern, uint8_t flag) {
  for (LayoutObject* m = firstSubObject; m; m = m->next) m->SetBorderPattern(pattern, flag);
}
void GroupObject::SetPenSize(int16_t width, int16_t height) {
  for (LayoutObject* m = firstSubObject; m; m = m->next) m->SetPenSize(width, height);
}
void GroupObject::SetFontStyle(int16_t bits, int16_t mask) {
  for (LayoutObject* m = firstSubObject; m; m = m->next) m->SetFontStyle(bits, mask);
}
void GroupObject::SetFont(int16_t id) {
  for (LayoutObject* m = firstSubObject; m; m = m->next) m->SetFont(id);
}
void GroupObject::SetFontSize(int16_t size) {
  for (LayoutObject* m = firstSubObject; m; m = m->next) m->SetFontSize(size);
}
void GroupObject::SetJustification(int16_t j) {
  for (LayoutObject* m = firstSubObject; m; m = m->next) m->SetJustification(j);
}
void GroupObject::SetStyleSheet(int16_t id) {
  for (LayoutObject* m = firstSubObject; m; m = m->next) m->SetStyleSheet(id);
}
void GroupObject::Scale(int16_t percent, bool scalePictures) {
  LayoutObject::Scale(percent, scalePictures);
  for (LayoutObject* m = firstSubObject; m; m = m->next) m->Scale(percent, scalePictures);
}
void GroupObject::CollectFonts(std::vector<int16_t>& fonts) const {
  for (LayoutObject* m = firstSubObject; m; m = m->next) m->CollectFonts(fonts);
}

// --- TextObject ---------------------------------------------------------------

TextObject::~TextObject() { DisposeIfAny(&text); }

void TextObject::CopyTextTo(TextObject* c) const {
  CopyBaseTo(c);
  std::memcpy(c->fillPattern, fillPattern, 8);
  c->fontId = fontId;
  c->fontSize = fontSize;
  c->justification = justification;
  c->face = face;
  c->styleSheet = styleSheet;
  c->lineHeight = lineHeight;
  c->text = DuplicateOrNull(text);
  c->filled = filled;
  c->copyByte2 = copyByte2;
}

LayoutObject* TextObject::Clone() const {
  auto* c = new TextObject();
  CopyTextTo(c);
  return FinishClone(c);
}
LayoutObject* GroupBoxObj::Clone() const {
  auto* c = new GroupBoxObj();
  CopyTextTo(c);
  return FinishClone(c);
}

void TextObject::GetLineHeight(int16_t* height, int16_t* ascent) {
  StyleSheetEntry entry;
  int16_t font = fontId, size = fontSize, style = face;
  if (styleSheet >= 0 && StyleSheetLookup(styleSheet, &entry)) {
    font = entry.font;
    size = entry.size;
    style = entry.face;
  }
  const TbxFontMetrics m = TbxFontMetricsOf(font, size, style);
  *height = int16_t(m.ascent + m.descent + m.leading + 1);
  *ascent = int16_t(m.ascent + m.leading);
}

int16_t TextObject::GetBaseline() {
  int16_t height, ascent;
  GetLineHeight(&height, &ascent);
  return int16_t(rect.top + ascent);
}

void TextObject::CollectFonts(std::vector<int16_t>& fonts) const {
  if (styleSheet < 0 && std::find(fonts.begin(), fonts.end(), fontId) == fonts.end())
    fonts.push_back(fontId);
}

void TextObject::GetPattern(uint8_t* pattern, uint8_t* flag) const {
  std::memcpy(pattern, fillPattern, 8);
  *flag = filled;
}
void TextObject::SetPattern(const uint8_t* pattern, uint8_t flag) {
  std::memcpy(fillPattern, pattern, 8);
  filled = flag;
}
void TextObject::SetFontStyle(int16_t bits, int16_t mask) {
  face = int16_t((face & ~mask) | (bits & mask));
}
void TextObject::SetFont(int16_t id) {
  fontId = id;
  styleSheet = -1;
}
void TextObject::SetFontSize(int16_t size) {
  fontSize = size;
  styleSheet = -1;
}
void TextObject::SetJustification(int16_t j) { justification = j; }

// The height keeps its number of lines when the line height changes.
void TextObject::SetStyleSheet(int16_t id) {
  int16_t ascent;
  if (styleSheet < 0) GetLineHeight(&lineHeight, &ascent);
  const int16_t h = lineHeight;
  styleSheet = id;
  StyleSheetEntry entry;
  if (StyleSheetLookup(id, &entry)) {
    fontId = entry.font;
    fontSize = entry.size;
  }
  int16_t g;
  GetLineHeight(&g, &ascent);
  if (g != h && h > 0) {
    const int16_t H = int16_t(rect.bottom - rect.top);
    rect.bottom = int16_t(rect.top + g * (H / h) + H % h);
  }
  lineHeight = g;
}

void GroupBoxObj::SetStyleSheet(int16_t id) {
  styleSheet = id;
  StyleSheetEntry entry;
  if (StyleSheetLookup(id, &entry)) {
    fontId = entry.font;
    fontSize = entry.size;
  }
  int16_t ascent;
  GetLineHeight(&lineHeight, &ascent);
}

void TextObject::Scale(int16_t percent, bool scalePictures) {
  LayoutObject::Scale(percent, scalePictures);
  if (styleSheet < 0) fontSize = ScaleValue(fontSize, percent);
}

OSErr TextObject::SetTextFromString(const unsigned char* pstring) {
  return SetText(pstring + 1, pstring[0]);
}

OSErr TextObject::SetText(const void* bytes, int32_t length) {
  if (length < 0) return kParamErr;
  if (text && TbxHandleIsValid(text)) {
    TbxHandleSetSize(text, length);
  } else {
    text = TbxHandleNew(length);
  }
  const OSErr err = TbxMemoryError();
  if (err != 0 || !text) return err ? err : OSErr(kMemFullErr);
  if (length > 0) std::memcpy(TbxHandleDeref(text), bytes, size_t(length));
  return 0;
}

OSErr GroupBoxObj::SetText(const void* bytes, int32_t length) {
  const OSErr err = TextObject::SetText(bytes, length);
  titleMeasure = 0;
  return err;
}

// --- SubFormObject ------------------------------------------------------------

TbxRect SubFormObject::GetBounds() const {
  TbxRect r = rect;
  r.right = int16_t(r.right + 16);
  return r;
}

LayoutObject* SubFormObject::Clone() const {
  auto* c = new SubFormObject();
  CopyBaseTo(c);
  c->subformFlags = subformFlags;
  c->subformSource = subformSource;
  std::memcpy(c->listFormName, listFormName, 32);
  std::memcpy(c->detailFormName, detailFormName, 32);
  c->subformOption = subformOption;
  c->scrollOption = scrollOption;
  c->borderOption = borderOption;
  c->selectionMode = selectionMode;
  return FinishClone(c);
}

// Older subforms kept their scrolling, border and selection in the flags.
void SubFormObject::DeriveOptionsFromFlags() {
  const int32_t f = uint16_t(subformFlags);
  int32_t kept = (f & 0xE000) | 0x200;
  scrollOption = borderOption = 0;
  selectionMode = 0;
  if (f & 0x800) {
    kept = (f & 0xE000) | 0x1A00;
    if (f & 0x1000) {
      scrollOption = 12;
      borderOption = 14;
    }
  } else if (f & 0x400) {
    borderOption = 0;
    scrollOption = (f & 0x1000) ? 30 : 0;
    selectionMode = 1;
  }
  subformFlags = int16_t(kept);
}
