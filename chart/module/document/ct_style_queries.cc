#include "chart/module/document/ct_style_queries.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_text_attachment_list.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_text_edit.h"

namespace {

const uint8_t* Bytes(TbxHandle object) { return static_cast<const uint8_t*>(CtHandleData(object)); }

// One attribute: which kinds have it and how it is read and compared.
template <class T>
struct Attribute {
  bool (*applies)(uint8_t kind);
  T (*read)(TbxHandle object);
  bool (*equal)(const T& a, const T& b);
  bool recursive;
};

template <class T>
int16_t Walk(const Attribute<T>& a, TbxHandle list, T* value) {
  bool have = false;
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle o = CtListAt(list, i);
    const uint8_t kind = CtObjectKindOf(o);
    T v{};
    if (kind == kCtGroup && a.recursive) {
      const int16_t r = Walk(a, CtObjectHandleField(o, kCtGroupMembers), &v);
      if (r == kCtStyleMixed) return kCtStyleMixed;
      if (r == kCtStyleAbsent) continue;
    } else if (kind != 0 && a.applies(kind)) {
      v = a.read(o);
    } else {
      continue;
    }
    if (!have) {
      *value = v;
      have = true;
    } else if (!a.equal(*value, v)) {
      return kCtStyleMixed;
    }
  }
  return have ? kCtStyleCommon : kCtStyleAbsent;
}

template <class T>
int16_t Query(const Attribute<T>& a, TbxHandle list, T mixed, T* out) {
  T v{};
  const int16_t r = Walk(a, list, &v);
  *out = r == kCtStyleCommon ? v : mixed;
  return r;
}

template <class T>
bool Same(const T& a, const T& b) {
  return a == b;
}

bool StylesEqual(const CtFillStyle& a, const CtFillStyle& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == kCtStyleSolid) return CtStyleIntensity(a) == CtStyleIntensity(b);
  if (a.kind == kCtStylePattern) return std::memcmp(a.pattern, b.pattern, 8) == 0;
  return true;
}

bool AnyKind(uint8_t) { return true; }
bool NotGroup(uint8_t k) { return k != kCtGroup; }
bool Filled(uint8_t k) {
  return k == kCtBitmap || k == kCtRectangle || k == kCtPolygon || k == kCtOval;
}
bool Lined(uint8_t k) { return k == kCtText || (k >= kCtRectangle && k <= kCtLine); }
bool IsLine(uint8_t k) { return k == kCtLine; }
bool IsRectangle(uint8_t k) { return k == kCtRectangle; }
bool IsText(uint8_t k) { return k == kCtText; }

int32_t LineAt(TbxHandle o) { return CtObjectKindOf(o) == kCtText ? kCtTextFrame : kCtShapeLine; }

CtFillStyle FillOf(TbxHandle o) {
  if (CtObjectKindOf(o) == kCtBitmap) {
    // A bitmap's copy: solid, its transparency value as the intensity.
    CtFillStyle s = CtSolidFill(CtLoad<uint32_t>(Bytes(o), kCtBitmapColor), 0);
    CtSetStyleIntensity(&s, CtLoad<int16_t>(Bytes(o), kCtBitmapTransparency));
    return s;
  }
  return CtLoad<CtFillStyle>(Bytes(o), kCtShapeFill);
}

int16_t RotationOf(TbxHandle o) {
  const int16_t r = CtObjectOf(o)->rotation;
  return r < 0 ? int16_t(r + 360) : r;
}

CtFillStyle Mixed255() {
  CtFillStyle s{};
  s.kind = 255;
  return s;
}

}  // namespace

int16_t CtQueryRotation(CtArea*, TbxHandle list, int16_t* out) {
  return Query<int16_t>({NotGroup, RotationOf, Same<int16_t>, true}, list, 0, out);
}

int16_t CtQueryUserValue(CtArea*, TbxHandle list, int32_t* out) {
  return Query<int32_t>(
      {AnyKind, [](TbxHandle o) { return CtObjectOf(o)->userValue; }, Same<int32_t>, false}, list,
      0, out);
}

int16_t CtQueryObjectType(CtArea*, TbxHandle list, int16_t* out) {
  return Query<int16_t>(
      {AnyKind, [](TbxHandle o) { return CtObjectTypeCode(nullptr, o); }, Same<int16_t>, false},
      list, 0, out);
}

int16_t CtQueryFillStyle(CtArea*, TbxHandle list, CtFillStyle* out) {
  return Query<CtFillStyle>({Filled, FillOf, StylesEqual, true}, list, Mixed255(), out);
}

int16_t CtQueryFillColor(CtArea*, TbxHandle list, int32_t* out) {
  return Query<int32_t>(
      {Filled, [](TbxHandle o) { return int32_t(FillOf(o).color); }, Same<int32_t>, true}, list, -3,
      out);
}

int16_t CtQueryLineStyle(CtArea*, TbxHandle list, CtFillStyle* out) {
  return Query<CtFillStyle>(
      {Lined, [](TbxHandle o) { return CtLoad<CtFillStyle>(Bytes(o), LineAt(o)); }, StylesEqual,
       true},
      list, Mixed255(), out);
}

int16_t CtQueryLineColor(CtArea*, TbxHandle list, int32_t* out) {
  return Query<int32_t>(
      {Lined, [](TbxHandle o) { return int32_t(CtLoad<CtFillStyle>(Bytes(o), LineAt(o)).color); },
       Same<int32_t>, true},
      list, -3, out);
}

int16_t CtQueryLineWidth(CtArea*, TbxHandle list, int16_t* out) {
  return Query<int16_t>(
      {Lined, [](TbxHandle o) { return CtLoad<int16_t>(Bytes(o), LineAt(o) + 14); }, Same<int16_t>,
       true},
      list, -1, out);
}

int16_t CtQueryArrows(CtArea*, TbxHandle list, int16_t* out) {
  return Query<int16_t>(
      {IsLine,
       [](TbxHandle o) {
         return int16_t(Bytes(o)[kCtLineArrowKind] << 8 | Bytes(o)[kCtLineArrowEnds]);
       },
       Same<int16_t>, true},
      list, -1, out);
}

int16_t CtQueryCornerRadius(CtArea*, TbxHandle list, int32_t* out) {
  return Query<int32_t>(
      {IsRectangle, [](TbxHandle o) { return CtLoad<int32_t>(Bytes(o), kCtRectRadius); },
       Same<int32_t>, true},
      list, -1, out);
}

namespace {

// The styles of every text object merged field by field.
void MergeTextStyles(TbxHandle list, bool* any, CtTextStyleQuery* s, int16_t* commonFace) {
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle o = CtListAt(list, i);
    const uint8_t kind = CtObjectKindOf(o);
    if (kind == kCtGroup) {
      MergeTextStyles(CtObjectHandleField(o, kCtGroupMembers), any, s, commonFace);
      continue;
    }
    if (kind != kCtText) continue;
    CtTextStyleQuery t{};
    CtTextStyleOf(nullptr, true, &t, CtLoad<TbxTextEdit>(Bytes(o), kCtTextEdit));
    if (!*any) {
      *s = t;
      *commonFace = t.face == int16_t(0x8000) ? 0 : t.face;
      *any = true;
      continue;
    }
    if (s->font != t.font) s->font = -1;
    if (s->size != t.size) s->size = -1;
    if (s->color != t.color) s->color = -3;
    *commonFace = int16_t(*commonFace & (t.face == int16_t(0x8000) ? 0 : t.face));
  }
}

}  // namespace

int16_t CtQueryTextStyle(CtArea*, TbxHandle list, CtTextStyleQuery* out) {
  bool any = false;
  int16_t face = 0;
  CtTextStyleQuery s{-1, -1, int16_t(0x8000), -3};
  MergeTextStyles(list, &any, &s, &face);
  if (!any) {
    *out = {-1, -1, int16_t(0x8000), -3};
    return kCtStyleAbsent;
  }
  s.face = face != 0 ? face : int16_t(0x8000);
  *out = s;
  return kCtStyleCommon;
}

int16_t CtQueryTextAlignment(CtArea*, TbxHandle list, int16_t* out) {
  return Query<int16_t>({IsText,
                         [](TbxHandle o) {
                           const auto edit = CtLoad<TbxTextEdit>(Bytes(o), kCtTextEdit);
                           return edit != 0 ? TbxTextEditGetAlign(edit) : int16_t(0);
                         },
                         Same<int16_t>, true},
                        list, -128, out);
}

namespace {

// The format texts of a text object's attachments: one when all agree.
int16_t ObjectFormats(TbxHandle object, std::string* out) {
  const TbxHandle list = CtObjectHandleField(object, kCtTextAttachments);
  bool have = false;
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const std::string f = CtGetAttachmentFormat(CtListAt(list, i));
    if (have && f != *out) return kCtStyleMixed;
    *out = f;
    have = true;
  }
  return have ? kCtStyleCommon : kCtStyleAbsent;
}

int16_t WalkFormats(TbxHandle list, std::string* out, bool* have) {
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle o = CtListAt(list, i);
    const uint8_t kind = CtObjectKindOf(o);
    std::string f;
    int16_t r = kCtStyleAbsent;
    if (kind == kCtGroup) {
      bool inner = false;
      r = WalkFormats(CtObjectHandleField(o, kCtGroupMembers), &f, &inner);
      if (r != kCtStyleMixed) r = inner ? kCtStyleCommon : kCtStyleAbsent;
    } else if (kind == kCtText) {
      r = ObjectFormats(o, &f);
    }
    if (r == kCtStyleMixed) return kCtStyleMixed;
    if (r == kCtStyleAbsent) continue;
    if (*have && f != *out) return kCtStyleMixed;
    *out = f;
    *have = true;
  }
  return kCtStyleCommon;
}

}  // namespace

int16_t CtQueryAttachmentFormat(CtArea*, TbxHandle list, TbxPString out) {
  std::string format;
  bool have = false;
  int16_t r = WalkFormats(list, &format, &have);
  if (r == kCtStyleCommon && !have) r = kCtStyleAbsent;
  out[0] = 0;
  if (r == kCtStyleCommon) {
    out[0] = uint8_t(std::min<size_t>(format.size(), 255));
    std::memcpy(out + 1, format.data(), out[0]);
  }
  return r;
}
