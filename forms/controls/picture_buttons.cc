#include "forms/controls/picture_buttons.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "commands/builtin/resource_file_commands.h"
#include "drawing/painters/vpainter.h"
#include "forms/context/form_context.h"
#include "forms/controls/tab_control.h"
#include "forms/entry/saisierec.h"
#include "language/values/value_cell.h"
#include "language/variables/variable_access.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/runtime/string_lists.h"

namespace {

constexpr int16_t kClickEvent = 4, kDoubleClickEvent = 13;
constexpr uint8_t kPictureButtonKind = 27;
constexpr uint32_t kStepTicks = 7;
constexpr uint32_t kKeyShowTicks = 3;
constexpr TbxPattern kGrey{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};

int32_t Field(const std::string& s, int32_t low, int32_t high, int32_t otherwise) {
  if (s.empty()) return otherwise;
  const long n = std::strtol(s.c_str(), nullptr, 10);
  return int32_t(std::clamp<long>(n, low, high));
}

// The next field of text, taken out with its separator.
std::string TakeField(std::string* text, const std::string& separator) {
  const size_t at = text->find(separator);
  std::string field = text->substr(0, at);
  text->erase(0, at == std::string::npos ? text->size() : at + separator.size());
  return field;
}

bool IsValidPicture(TbxHandle h) {
  TbxRect frame;
  return h && TbxHandleIsValid(h) && TbxPictureGetFrame(h, &frame);
}

}  // namespace

// ---- the block ----

void VPictureButtonInfoBlock::Parse(const std::string& format, bool menu) {
  picture = mask = TbxHandle{};
  ticks = 0;
  if (format.empty()) {
    parsed = 1;
    return;
  }
  const std::string sep = ParameterSeparator();
  std::string rest = format;
  columns = Field(TakeField(&rest, sep), 0, 256, 0);
  rows = Field(TakeField(&rest, sep), 0, 256, 0);
  const std::string reference = TakeField(&rest, sep);
  if (!rest.empty()) {
    if (menu) {
      hMargin = Field(TakeField(&rest, sep), 0, 1000, hMargin);
      vMargin = Field(TakeField(&rest, sep), 0, 1000, vMargin);
      if (!rest.empty()) options = Field(TakeField(&rest, sep), 0, 0xFFFF, options);
    } else {
      options = Field(TakeField(&rest, sep), 0, 0xFFFF, options);
      ticks = Field(TakeField(&rest, sep), 0, 36000, ticks);
    }
  }
  variable.clear();
  if (!reference.empty() && (reference[0] == ':' || reference[0] == '?')) {
    const long id = std::strtol(reference.c_str() + 1, nullptr, 10);
    if (id >= INT16_MIN && id <= INT16_MAX) {
      if (reference[0] == ':') {
        // The application's chain: its top file made current for the fetch.
        const int16_t saved = TbxResourceFileCurrent();
        UseTopResourceFile();
        picture = TbxResourceGet(TbxFourCC("PICT"), int16_t(id));
        mask = TbxResourceGet(TbxFourCC("MASK"), int16_t(id));
        TbxResourceFileUse(saved);
      } else {
        picture = PseudoGetResource(TbxFourCC("PICT"), int16_t(id), true);
        mask = PseudoGetResource(TbxFourCC("MASK"), int16_t(id), true);
      }
    }
  } else if (!reference.empty()) {
    variable = reference.substr(0, 255);
    ResolvePictureVariable();
  }
  parsed = 1;
}

void VPictureButtonInfoBlock::ResolvePictureVariable() {
  if (variable.empty()) return;
  const std::string prefix = IndStringText(104, 39);
  std::string name = variable;
  int16_t kind = kVarProcess;
  if (!prefix.empty() && name.compare(0, prefix.size(), prefix) == 0) {
    name.erase(0, prefix.size());
    kind = kVarInterprocess;
  }
  if (name.size() > 31) name.resize(31);
  unsigned char p[32];
  p[0] = uint8_t(name.size());
  std::memcpy(p + 1, name.data(), name.size());
  ValueCell v;
  picture = TbxHandle{};
  if (GetVariableValue(nullptr, kind, p, &v, nullptr, nullptr, nullptr) && v.type == kValPicture)
    picture = CellStorage(v);
}

void VPictureButtonInfoBlock::CopyFrom(const VPictureButtonInfoBlock& o) {
  parsed = o.parsed;
  picture = o.picture;
  mask = o.mask;
  hMargin = o.hMargin;
  vMargin = o.vMargin;
  columns = o.columns;
  rows = o.rows;
  options = o.options;
  currentItem = o.currentItem;
  ticks = o.ticks;
  variable = o.variable.substr(0, 255);
}

// ---- cells ----

namespace {

// The edges of part index of parts over from..to, as the cell rule cuts.
void CellEdges(int32_t from, int32_t to, int32_t parts, int32_t index, int32_t* a, int32_t* b) {
  int32_t giveBack = 0;
  if ((to - from) % parts == 1) {
    to -= 1;
    giveBack = 1;
  }
  int32_t edge = from;
  for (int32_t i = 0; i < index; ++i) edge += (to - edge) / (parts - i);
  *a = edge;
  *b = edge + (to - edge) / (parts - index) + giveBack;
}

}  // namespace

bool PictureCellRect(int32_t n, const TbxRect& frame, int32_t columns, int32_t rows, TbxRect* out) {
  if (columns <= 0 || rows <= 0 || n <= 0 || n > columns * rows) return false;
  const int32_t width = frame.right - frame.left, height = frame.bottom - frame.top;
  int32_t l, r, t, b;
  CellEdges(0, width, columns, (n - 1) % columns, &l, &r);
  CellEdges(0, height, rows, (n - 1) / columns, &t, &b);
  *out = TbxRect{int16_t(t), int16_t(l), int16_t(b), int16_t(r)};
  return true;
}

void DrawPictureCell(const TbxRect& o, const VPictureButtonInfoBlock& block, int32_t n,
                     bool dimmed) {
  if (!IsValidPicture(block.picture)) {
    TbxPenReset();
    TbxPenPat(kGrey);
    TbxRectFrame(o);
    TbxPenReset();
    return;
  }
  TbxRect f;
  TbxPictureGetFrame(block.picture, &f);
  f = TbxRect{0, 0, int16_t(f.bottom - f.top), int16_t(f.right - f.left)};
  TbxRect k;
  if (!PictureCellRect(n, f, block.columns, block.rows, &k)) return;
  const int64_t hO = o.bottom - o.top, wO = o.right - o.left;
  const int64_t hK = std::max(1, k.bottom - k.top), wK = std::max(1, k.right - k.left);
  auto c16 = [](int64_t v) { return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); };
  const TbxRect d{c16(o.top - k.top * hO / hK), c16(o.left - k.left * wO / wK),
                  c16(o.bottom + (f.bottom - k.bottom) * hO / hK),
                  c16(o.right + (f.right - k.right) * wO / wK)};
  ClipSaver clip;
  clip.ClipToRect(o);
  TbxDrawPicture(block.picture, d);
  if (dimmed) {
    TbxPenMode(15);
    TbxPenPat(kGrey);
    TbxRectPaint(o);
    TbxPenReset();
  }
}

int32_t PictureButtonFrames(const VPictureButtonInfoBlock& b) {
  int32_t n = b.columns * b.rows;
  if (n == 1) n = 2;
  if (b.options & VPictureButtonInfoBlock::kDisabledCell) --n;
  if ((b.options & VPictureButtonInfoBlock::kRollOver) && n > 2) --n;
  return std::max(n, 1);
}

int32_t NextPictureFrame(const VPictureButtonInfoBlock& b, int32_t value, int32_t shown,
                         int32_t d) {
  const int32_t n = PictureButtonFrames(b);
  int32_t f;
  if (n == 2 && !(b.options & VPictureButtonInfoBlock::kLoop)) {
    f = value == 0 ? 1 : 0;
  } else if (b.options & VPictureButtonInfoBlock::kLoop) {
    f = shown + d;
    if (f >= n) f = 0;
    if (f < 0) f = n - 1;
  } else if (b.options & VPictureButtonInfoBlock::kContinuous) {
    f = shown + d;
  } else {
    f = value + d;
  }
  return std::clamp(f, 0, n - 1);
}

bool IsPushButtonObject(VFormObject_Control* c) {
  if (c->type() != kFormObjVariable) return false;
  switch (c->SubKind()) {
    case 2:
    case 7:
    case 8:
    case 18:
    case 28:
    case 29: return true;
    case kPictureButtonKind: {
      auto* b = dynamic_cast<VFormObject_PictureMenuButtonBase*>(c);
      return b && (b->info().options & VPictureButtonInfoBlock::kSwitchBack);
    }
    default: return false;
  }
}

// ---- the objects ----

VFormObject_PictureMenuButtonBase::VFormObject_PictureMenuButtonBase(VFormContext* context,
                                                                     TbxHandle record, int16_t page,
                                                                     bool menu)
    : VFormObject_Control(context, record, page), menu_(menu) {
  Parse();
}

VFormObject* MakePictureMenu(VFormContext* context, TbxHandle record, int16_t page) {
  return new (std::nothrow) VFormObject_PictureMenuButtonBase(context, record, page, true);
}
VFormObject* MakePictureButton(VFormContext* context, TbxHandle record, int16_t page) {
  return new (std::nothrow) VFormObject_PictureMenuButtonBase(context, record, page, false);
}

void VFormObject_PictureMenuButtonBase::Parse() {
  unsigned char format[256];
  GetFormat(format);
  info_.Parse(std::string(reinterpret_cast<const char*>(format + 1), format[0]), menu_);
}

void VFormObject_PictureMenuButtonBase::SetFormat(TbxConstPString format) {
  const int32_t need = kVarFormat + 1 + format[0];
  if (TbxHandleGetSize(record_) < need) TbxHandleSetSize(record_, need);
  if (TbxHandleGetSize(record_) >= need) ObjPutBytes(record_, kVarFormat, format, 1 + format[0]);
  Parse();
  MarkForRedraw(true);
}

void VFormObject_PictureMenuButtonBase::DrawCells(const TbxRect& rect) {
  const int32_t base = menu_ ? 0 : 1;
  const int32_t cells = info_.columns * info_.rows;
  const bool disabledCell = info_.options & VPictureButtonInfoBlock::kDisabledCell;
  const int32_t v = GetValueAsLong();
  if (LacksValue()) {
    if (disabledCell) DrawPictureCell(rect, info_, cells, false);
    else DrawPictureCell(rect, info_, base + v, true);
  } else if ((info_.options & VPictureButtonInfoBlock::kRollOver) && mouseOver_) {
    DrawPictureCell(rect, info_, disabledCell ? cells - 1 : cells, false);
  } else {
    DrawPictureCell(rect, info_, base + v, false);
  }
}

void VFormObject_PictureMenuButtonBase::Draw(bool /*force*/) {
  if (IsHidden()) return;
  info_.ResolvePictureVariable();
  TbxRect r;
  GetDisplayRect(&r);
  DrawCells(r);
}

void VFormObject_PictureMenuButtonBase::Click(const FormClick& click) {
  info_.ResolvePictureVariable();
  saisierec* entry = context_->GetEntryContext();
  const bool twice = click.clicks > 1;
  if (entry) entry->double_click = twice ? 1 : 0;
  const bool acted = menu_ ? TrackPictureMenu(click) : TrackPictureButton(&click);
  if (acted) RunObjectAction(twice ? kDoubleClickEvent : kClickEvent);
}

bool VFormObject_PictureMenuButtonBase::TrackPictureButton(const FormClick* click) {
  if (!IsValidPicture(info_.picture) || LacksValue()) return false;
  if (info_.ticks != 0) return true;
  const int32_t d = click && (click->modifiers & 0x0200) ? -1 : 1;  // shift steps back
  TbxRect r;
  GetDisplayRect(&r);
  const int32_t v = GetValueAsLong();
  const int32_t n = PictureButtonFrames(info_);
  int32_t shown = v, f = v;
  uint32_t last = 0;
  auto inside = [&r](TbxPoint p) {
    return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right;
  };
  TbxPoint p = click ? click->where
                     : TbxPoint{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)};
  for (bool first = true;; first = false) {
    const uint32_t now = TbxTickCount();
    if (first || now - last > kStepTicks) {
      last = now;
      f = inside(p) ? NextPictureFrame(info_, v, shown, d) : v;
      if (f != shown) {
        shown = f;
        DrawPictureCell(r, info_, f + 1, false);
      }
    }
    if (!click) {
      TbxDelay(kKeyShowTicks, nullptr);
      break;
    }
    if (!TbxMouseButtonHeld()) {
      TbxPoint up{};
      if (first && tbx::WaitingMouseUp(&up)) TbxMouseGetLocal(&p);
      break;
    }
    TbxMouseGetLocal(&p);
  }
  int32_t compare = v;
  const bool rollOver = info_.options & VPictureButtonInfoBlock::kRollOver;
  if (rollOver && f == 2) compare = v - 1;
  bool counts = false;
  if (f != compare) {
    if (info_.options & VPictureButtonInfoBlock::kSwitchBack) {
      DrawPictureCell(r, info_, rollOver ? 3 : 1, false);
      f = std::min(rollOver ? 2 : 0, n - 1);
      counts = true;
    }
    SetLongValue(f);
  }
  mouseOver_ = true;
  InvalidateIfShown(false);
  return f != v || counts;
}

bool VFormObject_PictureMenuButtonBase::AnimatePictureButton() {
  if (menu_ || LacksValue()) return false;
  bool redraw = false;
  if (info_.options & VPictureButtonInfoBlock::kRollOver) {
    TbxRect r;
    GetDisplayRect(&r);
    TbxPoint m;
    TbxMouseGetLocal(&m);
    const bool over = m.v >= r.top && m.v < r.bottom && m.h >= r.left && m.h < r.right;
    if (over != mouseOver_) {
      mouseOver_ = over;
      redraw = true;
    }
  }
  if (!mouseOver_ && info_.ticks != 0 && TbxTickCount() - lastStep_ > uint32_t(info_.ticks)) {
    lastStep_ = TbxTickCount();
    int32_t m = info_.columns * info_.rows;
    if (info_.options & VPictureButtonInfoBlock::kDisabledCell) --m;
    if (info_.options & VPictureButtonInfoBlock::kRollOver) --m;
    m = std::max(m, 1);
    SetLongValue((GetValueAsLong() + 1) % m);
    redraw = true;
  }
  return redraw;
}

void VFormObject_PictureMenuButtonBase::OnIdle() {
  if (AnimatePictureButton()) InvalidateIfShown(false);
}
