#include "chart/module/dialogs/ct_object_dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/module/dialogs/ct_dialog_previews.h"
#include "chart/module/dialogs/ct_dialog_support.h"
#include "chart/module/host/ct_host_helpers.h"
#include "chart/module/host/ct_host_services.h"
#include "platform/tbx_resources.h"

namespace {

constexpr int16_t kLineWidthTitle = 28, kRoundTitle = 34, kAlignTitle = 16, kSizeTitle = 22;
constexpr int16_t kFieldTitle = 36, kFormatTitle = 21;
constexpr int16_t kEventChanged = 20;
constexpr int32_t kUnitsPerPixel = 1024;
constexpr int16_t kFormatCount = 29;
// The user areas "us1" of the forms.
constexpr int16_t kRoundPreviewW = 336, kRoundPreviewH = 90;
constexpr int16_t kAlignPreviewW = 376, kAlignPreviewH = 90;

// Whole pixels of a 16-bit document length, rounded half away from zero.
int32_t Pixels(int16_t units) {
  return units >= 0 ? (units + kUnitsPerPixel / 2) / kUnitsPerPixel
                    : -((-units + kUnitsPerPixel / 2) / kUnitsPerPixel);
}

int16_t Units(int32_t pixels) {
  return int16_t(std::clamp<int32_t>(pixels, 0, kCtMaxPenPixels) * kUnitsPerPixel);
}

// Runs the loop of a dialog whose one variable is read back on acceptance.
bool AskLong(const char* form, int16_t titleItem, const char* variable, int32_t* value) {
  CtDialog d;
  CtHostSetDialogLong(d.context(), variable, *value);
  if (!d.Open(form, titleItem)) return false;
  while (d.Step()) {
  }
  if (d.cancelled()) return false;
  *value = CtHostGetDialogLong(d.dialog(), variable);
  return true;
}

}  // namespace

bool CtLineWidthDialog(int16_t* width) {
  int32_t pixels = Pixels(*width);
  if (!AskLong("ct_LineWidth", kLineWidthTitle, "vWidth", &pixels)) return false;
  *width = Units(pixels);
  return true;
}

bool CtRoundCornersDialog(int16_t* radius) {
  int32_t preview = Pixels(*radius);
  CtDialog d;
  CtHostSetDialogLong(d.context(), "vRound", preview);
  if (!d.Open("ct_RoundCorners", kRoundTitle)) return false;
  auto show = [&] {
    const int16_t radius = int16_t(std::clamp<int32_t>(preview, 0, kCtMaxPenPixels));
    CtShowPreview(d.dialog(), "us1", kRoundPreviewW, kRoundPreviewH,
                  [radius](const TbxRect& r) { CtDrawRoundPreview(r, radius); });
    CtHostRedrawObject(d.dialog(), "us1");
  };
  show();
  while (d.Step()) {
    if (d.Raised(kEventChanged, "vRound")) {
      preview = CtHostGetDialogLong(d.dialog(), "vRound");
      show();
    }
  }
  if (d.cancelled()) return false;
  *radius = Units(preview);
  return true;
}

void CtAlignPreviewRects(const TbxRect& area, int16_t horizontal, int16_t vertical, TbxRect* first,
                         TbxRect* second) {
  const int16_t w = int16_t(area.right - area.left), h = int16_t(area.bottom - area.top);
  // A wide low one and a narrow high one.
  const int16_t w1 = int16_t(w * 4 / 10), h1 = int16_t(h * 3 / 10);
  const int16_t w2 = int16_t(w * 2 / 10), h2 = int16_t(h * 5 / 10);
  const int16_t inset = int16_t(std::max(2, w / 20));
  auto place = [&](int16_t choice, int16_t lo, int16_t hi, int16_t size1, int16_t size2, int16_t* a,
                   int16_t* b) {
    switch (choice) {
      case 1: *a = *b = int16_t(lo + inset); break;
      case 2: *a = int16_t((lo + hi - size1) / 2), *b = int16_t((lo + hi - size2) / 2); break;
      case 3: *a = int16_t(hi - inset - size1), *b = int16_t(hi - inset - size2); break;
      default: *a = int16_t(lo + inset), *b = int16_t(hi - inset - size2); break;
    }
  };
  int16_t l1 = 0, l2 = 0, t1 = 0, t2 = 0;
  place(horizontal, area.left, area.right, w1, w2, &l1, &l2);
  place(vertical, area.top, area.bottom, h1, h2, &t1, &t2);
  *first = TbxRect{t1, l1, int16_t(t1 + h1), int16_t(l1 + w1)};
  *second = TbxRect{t2, l2, int16_t(t2 + h2), int16_t(l2 + w2)};
}

bool CtAlignObjectsDialog(int16_t* horizontal, int16_t* vertical) {
  int16_t h = 0, v = 0;
  CtDialog d;
  if (!d.Open("ct_AlignObjects", kAlignTitle)) return false;
  auto show = [&] {
    CtShowPreview(d.dialog(), "us1", kAlignPreviewW, kAlignPreviewH,
                  [h, v](const TbxRect& r) { CtDrawAlignPreview(r, h, v); });
  };
  show();
  while (d.Step()) {
    const int16_t hh = CtHitSuffix(d.hit(), "h@");
    const int16_t vv = CtHitSuffix(d.hit(), "v@");
    if (hh >= 1 && hh <= 3) h = hh;
    if (vv >= 1 && vv <= 3) v = vv;
    show();
    CtHostRedrawObject(d.dialog(), "us1");
  }
  if (d.cancelled()) return false;
  *horizontal = h;
  *vertical = v;
  return true;
}

bool CtFontSizeDialog(int16_t* size) {
  int32_t value = *size;
  if (!AskLong("ct_FontSize", kSizeTitle, "vSize", &value)) return false;
  *size = int16_t(std::clamp<int32_t>(value, 1, 32767));
  return true;
}

bool CtChooseFieldDialog(bool pictures, int16_t* table, int16_t* field) {
  // Subtable and BLOB fields are never listed; pictures unless allowed.
  const char withPictures[] = {7, 30, 0};
  const char withoutPictures[] = {7, 30, 3, 0};
  const char* leftOut = pictures ? withPictures : withoutPictures;
  const bool visible = CtHostHasVirtualStructure();
  CtDialog d;
  if (!d.Open("ct_ChooseField", kFieldTitle)) return false;
  const int32_t dialog = d.dialog();
  auto tableOf = [visible](int32_t n) {
    return n < 1     ? int16_t(0)
           : visible ? CtHostVirtualToTable(int16_t(n))
                     : CtVisibleTableNumber(int16_t(n));
  };
  int16_t chosenTable = tableOf(1), chosenField = 0;
  CtHostRetainDialog(dialog);
  CtHostFillTableList(dialog, "vListTables", visible);
  CtHostSetDialogLong(dialog, "vListTables", 1);
  CtHostFillFieldList(chosenTable, dialog, "vListFields", leftOut, visible);
  CtHostSetDialogLong(dialog, "vListFields", 0);
  CtHostEnableObject(dialog, "vOK", false);
  CtHostReleaseDialog(dialog);
  while (d.Step()) {
    CtHostRetainDialog(dialog);
    if (d.Hit("vListTables")) {
      const int16_t t = tableOf(CtHostGetDialogLong(dialog, "vListTables"));
      if (t > 0 && t != chosenTable) {
        chosenTable = t;
        CtHostFillFieldList(chosenTable, dialog, "vListFields", leftOut, visible);
      }
      CtHostSetDialogLong(dialog, "vListFields", 0);
      chosenField = 0;
    }
    if (d.Hit("vListFields")) {
      const int32_t n = CtHostGetDialogLong(dialog, "vListFields");
      chosenField = n >= 1 ? CtListedFieldNumber(chosenTable, int16_t(n), leftOut) : 0;
      if (chosenField < 0) chosenField = 0;
    }
    CtHostEnableObject(dialog, "vOK", chosenField > 0);
    CtHostReleaseDialog(dialog);
  }
  if (d.cancelled() || chosenField <= 0 || chosenTable <= 0) return false;
  *table = chosenTable;
  *field = chosenField;
  return true;
}

bool CtFieldFormatDialog(TbxPString format, int16_t* dateFormat, int16_t* timeFormat) {
  CtDialog d;
  const int32_t context = d.context();
  CtHostNewFixedArray(context, "vList");
  for (int16_t i = 1; i <= kFormatCount; ++i) {
    uint8_t text[256] = {0};
    TbxStringListGetItem(text, kCtFormatList, i);
    CtHostAppendToArray(context, "vList", kFormatCount, text);
  }
  CtHostSetDialogLong(context, "vList", 0);
  CtHostSetDialogString(context, "vFormat", format);  // the format it starts from
  if (!d.Open("ct_FieldFormat", kFormatTitle)) return false;
  const int32_t dialog = d.dialog();
  int32_t chosen = 0;
  while (d.Step()) {
    if (!d.Hit("vList")) continue;
    chosen = CtHostGetDialogLong(dialog, "vList");
    uint8_t text[256] = {0};
    if (chosen >= 1) CtHostGetArrayString(dialog, "vList", chosen, text);
    CtHostSetDialogString(dialog, "vFormat", text);
  }
  if (d.cancelled()) return false;
  CtHostGetDialogString(dialog, "vFormat", format);
  *dateFormat = int16_t(chosen >= 19 && chosen <= 24 ? chosen - 18 : 0);
  *timeFormat = int16_t(chosen >= 25 && chosen <= 29 ? chosen - 24 : 0);
  return true;
}
