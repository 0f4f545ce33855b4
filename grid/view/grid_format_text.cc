#include "grid/view/grid_format_text.h"

#include "grid/view/grid_view.h"

namespace {

// Format masks of the column's own format.
enum : int32_t {
  kMaskAlpha = 0x01,
  kMaskNumber = 0x02,
  kMaskDate = 0x04,
  kMaskTime = 0x08,
  kMaskPicture = 0x10,
  kMaskBooleanTexts = 0xE0,
  kMaskCheckBox = 0x120,
};

// The language's picture format codes and the grid's, both ways.
uint8_t PictureFormatOfCode(uint8_t code) {
  switch (code) {
    case 1: return 2;
    case 2: return 5;
    case 5: return 4;
    case 6: return 6;
    case 7: return 3;
    default: return 1;
  }
}

uint8_t CodeOfPictureFormat(uint8_t format) {
  switch (format) {
    case 1: return 4;
    case 2: return 1;
    case 3: return 7;
    case 4: return 5;
    case 6: return 6;
    default: return 2;
  }
}

uint8_t FirstCode(const std::string& text) { return text.empty() ? 0 : uint8_t(text[0]); }

}  // namespace

void SetColumnFormatText(VGridView* view, int32_t column, const std::string& text) {
  VGridColumn* c = view->GetColumn(column);
  if (c == nullptr) return;
  VGridFormat f;
  c->GetEffectiveFormat(&f);
  int32_t mask = 0;
  switch (view->GetColumnValueKind(column)) {
    case kValueKindBoolean: {
      const size_t semicolon = text.find(';');
      if (semicolon == std::string::npos) {
        f.SetBooleanFormat(2);
        f.SetCheckBoxTitle(text);
        mask = kMaskCheckBox;
      } else {
        f.SetBooleanFormat(1);
        f.SetTrueText(text.substr(0, semicolon));
        f.SetFalseText(text.substr(semicolon + 1));
        mask = kMaskBooleanTexts;
      }
      break;
    }
    case kValueKindWord:
    case kValueKindLong:
    case kValueKindReal:
    case kValueKindTime:
      if (text.size() == 1 && FirstCode(text) >= 1 && FirstCode(text) <= 5) {
        // A time code on a number column shows its numbers as times.
        if (VGridVarData* data = c->GetVarData()) data->arrayKind = 5;
        f.SetTimeFormat(FirstCode(text));
        mask = kMaskTime;
      } else if (view->GetColumnValueKind(column) == kValueKindTime) {
        f.SetTimeFormat(FirstCode(text));
        mask = kMaskTime;
      } else {
        f.SetNumberFormat(text);
        mask = kMaskNumber;
      }
      break;
    case kValueKindDate:
      f.SetDateFormat(FirstCode(text));
      mask = kMaskDate;
      break;
    case kValueKindString:
      f.alphaFormat = text.substr(0, kGridFormatTextMax);
      mask = kMaskAlpha;
      break;
    case kValueKindImage:
      f.SetPictureFormat(PictureFormatOfCode(FirstCode(text)));
      mask = kMaskPicture;
      break;
    default: return;
  }
  view->SetColumnFormat(column, f, mask);
}

std::string GetColumnFormatText(VGridView* view, int32_t column) {
  VGridColumn* c = view->GetColumn(column);
  if (c == nullptr) return "";
  VGridFormat f;
  c->GetEffectiveFormat(&f);
  std::string out;
  switch (view->GetColumnValueKind(column)) {
    case kValueKindBoolean:
      out = f.GetBooleanFormat() == 1 ? f.trueText + ";" + f.falseText : f.checkBoxTitle;
      break;
    case kValueKindWord:
    case kValueKindLong:
    case kValueKindReal: out = f.numberFormat; break;
    case kValueKindTime: out = std::string(1, char(f.GetTimeFormat())); break;
    case kValueKindDate: out = std::string(1, char(f.GetDateFormat())); break;
    case kValueKindString: out = f.alphaFormat; break;
    case kValueKindImage:
      out = std::string(1, char(CodeOfPictureFormat(f.GetPictureFormat())));
      break;
    default: break;
  }
  return out.substr(0, 255);
}
