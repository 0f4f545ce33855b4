// Drawing ports as rasters with their state, drawing globals and cursor.
#include "platform/tbx_ports.h"

#include <map>
#include <utility>
#include <vector>

#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_monitors.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_port_state.h"
#include "platform/tbx_screen_changes.h"
#include "platform/tbx_windows.h"

namespace {

constexpr TbxColor48 kBlack{0, 0, 0};
constexpr TbxColor48 kWhite{0xFFFF, 0xFFFF, 0xFFFF};

using Port = tbx::PortRecord;

struct PortState {
  std::map<TbxPort, Port> ports;
  TbxPort next = 1;
  TbxPort current = 0;
  std::vector<tbx::PortOp> ops;
  const void* cursor = nullptr;
  int32_t cursorSets = 0;
  std::function<void()> probe;
};

PortState& State() {
  static PortState state;
  return state;
}

Port* Find(TbxPort port) {
  auto it = State().ports.find(port);
  return it == State().ports.end() ? nullptr : &it->second;
}

Port* Current() { return Find(State().current); }

void Record(tbx::PortOp op) {
  op.port = State().current;
  State().ops.push_back(std::move(op));
}

// The drawing globals' patterns, as the classic layer defines them.
const TbxPattern kPatterns[] = {
    {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},  // black
    {{0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}},  // dark grey
    {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},  // grey
    {{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}},  // light grey
    {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},  // white
};

}  // namespace

namespace {

OSErr MakePort(const TbxRect& bounds, uint32_t window, int16_t depth, TbxPort* out) {
  Port port;
  const int32_t width = bounds.right > bounds.left ? bounds.right - bounds.left : 0;
  const int32_t height = bounds.bottom > bounds.top ? bounds.bottom - bounds.top : 0;
  if (const OSErr err = TbxRasterAllocate(&port.raster, width, height, kTbxArgbWhite)) {
    return err;
  }
  port.window = window;
  port.depth = depth;
  port.portRect = bounds;
  port.vis = TbxRegion::FromRect(bounds);
  port.clip = TbxRegion::FromRect(bounds);
  const TbxPort id = State().next++;
  State().ports.emplace(id, std::move(port));
  *out = id;
  return kNoErr;
}

}  // namespace

TbxPort TbxPortNew(const TbxRect& bounds, uint32_t window) {
  TbxPort port = 0;
  return MakePort(bounds, window, 32, &port) == kNoErr ? port : 0;
}

OSErr TbxOffscreenNew(const TbxRect& bounds, int16_t depth, TbxPort* port) {
  if (!port) return kParamErr;
  *port = 0;
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16 && depth != 32) {
    return kParamErr;
  }
  return MakePort(bounds, 0, depth, port);
}

int16_t TbxPortDepth(TbxPort port) {
  const Port* p = Find(port);
  return p ? p->depth : 0;
}

const TbxRaster* TbxPortRaster(TbxPort port) {
  const Port* p = Find(port);
  return p ? &p->raster : nullptr;
}

TbxRect TbxPortRect() {
  const Port* p = Current();
  return p ? p->portRect : TbxRect{0, 0, 0, 0};
}

void TbxPortSetOrigin(int16_t h, int16_t v) {
  Port* p = Current();
  if (!p) return;
  const int16_t dh = int16_t(h - p->portRect.left);
  const int16_t dv = int16_t(v - p->portRect.top);
  p->portRect = TbxRect{v, h, int16_t(p->portRect.bottom + dv), int16_t(p->portRect.right + dh)};
  p->vis = TbxRegionOffset(p->vis, dh, dv);
}

void TbxPortSetClip(const TbxRegion& clip) {
  if (Port* p = Current()) p->clip = clip;
}

TbxRegion TbxPortGetClip() {
  const Port* p = Current();
  return p ? p->clip : TbxRegion{};
}

TbxRegion TbxPortGetVis() {
  const Port* p = Current();
  return p ? p->vis : TbxRegion{};
}

void TbxPortDispose(TbxPort port) {
  State().ports.erase(port);
  if (State().current == port) State().current = 0;
}

bool TbxPortExists(TbxPort port) { return Find(port) != nullptr; }
TbxPort TbxPortGet() { return State().current; }
void TbxPortSet(TbxPort port) { State().current = Find(port) ? port : 0; }

uint32_t TbxPortWindow(TbxPort port) {
  const Port* p = Find(port);
  return p ? p->window : 0;
}

TbxPort TbxWindowPort(uint32_t window) {
  if (window == 0) return 0;
  for (const auto& [id, port] : State().ports) {
    if (port.window == window) return id;
  }
  return 0;
}

bool TbxPortVisRgnBounds(TbxPort port, TbxRect* bounds) {
  const Port* p = Find(port);
  if (!p || !bounds) return false;
  *bounds = p->vis.Bounds();
  return true;
}

bool TbxPortClipRgnBounds(TbxPort port, TbxRect* bounds) {
  const Port* p = Find(port);
  if (!p || !bounds) return false;
  *bounds = p->clip.Bounds();
  return true;
}

bool TbxPortClipIsRect(TbxPort port, const TbxRect& rect) {
  const Port* p = Find(port);
  if (!p) return false;
  const std::vector<TbxRegionBand>& bands = p->clip.Bands();
  if (rect.bottom <= rect.top || rect.right <= rect.left) return bands.empty();
  return bands.size() == 1 && bands[0].top == rect.top && bands[0].bottom == rect.bottom &&
         bands[0].xs.size() == 2 && bands[0].xs[0] == rect.left && bands[0].xs[1] == rect.right;
}

void TbxPortClipRect(const TbxRect& rect) {
  if (Port* p = Current()) {
    p->clip = TbxRegion::FromRect(rect);
    tbx::PortOp op{};
    op.kind = tbx::PortOp::kClip;
    op.rect = rect;
    Record(op);
  }
}

void TbxPenMoveTo(int16_t h, int16_t v) {
  if (Port* p = Current()) p->pen = TbxPoint{v, h};
}

TbxPoint TbxPenPosition() {
  const Port* p = Current();
  return p ? p->pen : TbxPoint{0, 0};
}

void TbxDrawText(const char* text, int16_t first, int16_t length) {
  Port* p = Current();
  if (!p || !text || length <= 0 || first < 0) return;
  tbx::PortOp op{};
  op.kind = tbx::PortOp::kText;
  op.pen = p->pen;
  op.text.assign(text + first, size_t(length));
  Record(op);
  TbxStringDraw(text + first, length);
}

void TbxInvertRect(const TbxRect& rect) {
  if (!Current()) return;
  TbxRectInvert(rect);
  tbx::PortOp op{};
  op.kind = tbx::PortOp::kInvert;
  op.rect = rect;
  Record(op);
}

void TbxDrawPicture(TbxHandle picture, const TbxRect& frame) {
  if (!Current()) return;
  if (State().probe) {
    std::function<void()> probe = State().probe;
    probe();
  }
  tbx::PortOp op{};
  op.kind = tbx::PortOp::kPicture;
  op.rect = frame;
  op.picture = picture;
  Record(op);
  TbxPictureDraw(picture, frame);
}

void TbxDrawDIB(int32_t width, int32_t height, int16_t bitCount, const TbxRect& rect,
                bool stretched) {
  if (!Current()) return;
  tbx::PortOp op{};
  op.kind = tbx::PortOp::kDIB;
  op.rect = rect;
  op.stretched = stretched;
  op.width = width;
  op.height = height;
  op.bitCount = bitCount;
  Record(op);
}

void TbxRGBForeColor(const TbxColor48& color) {
  if (Port* p = Current()) p->fore = TbxPortColor{TbxColorSource::kRGB, 0, color};
}

void TbxRGBBackColor(const TbxColor48& color) {
  if (Port* p = Current()) p->back = TbxPortColor{TbxColorSource::kRGB, 0, color};
}

void TbxForeColorIndexed(int32_t classic) {
  if (Port* p = Current()) p->fore = TbxPortColor{TbxColorSource::kClassic, classic, {}};
}

void TbxBackColorIndexed(int32_t classic) {
  if (Port* p = Current()) p->back = TbxPortColor{TbxColorSource::kClassic, classic, {}};
}

void TbxPaletteForeColor(int16_t entry) {
  if (Port* p = Current()) p->fore = TbxPortColor{TbxColorSource::kPalette, entry, {}};
}

void TbxPaletteBackColor(int16_t entry) {
  if (Port* p = Current()) p->back = TbxPortColor{TbxColorSource::kPalette, entry, {}};
}

TbxPattern TbxPortFillPattern() {
  const Port* p = Current();
  return p ? p->fillPat : TbxPattern{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
}

TbxPortColor TbxPortForeColor() {
  const Port* p = Current();
  return p ? p->fore : TbxPortColor{TbxColorSource::kRGB, 0, kBlack};
}

TbxPortColor TbxPortBackColor() {
  const Port* p = Current();
  return p ? p->back : TbxPortColor{TbxColorSource::kRGB, 0, kWhite};
}

void TbxFontGetMetrics(TbxFontMetrics* metrics) {
  if (!metrics) return;
  const Port* p = Current();
  if (p && p->metricsSet) {
    *metrics = p->metrics;
  } else {
    *metrics = p ? TbxFontMetricsOf(p->txFont, p->txSize, p->txFace)
                 : TbxFontMetricsOf(kTbxSystemFont, 12, 0);
  }
}

void TbxTextFont(int16_t font) {
  if (Port* p = Current()) p->txFont = font;
}
void TbxTextFace(int16_t face) {
  if (Port* p = Current()) p->txFace = face;
}
void TbxTextSize(int16_t size) {
  if (Port* p = Current()) p->txSize = size;
}
void TbxPortTextSettings(int16_t* font, int16_t* size, int16_t* face) {
  const Port* p = Current();
  *font = p ? p->txFont : 0;
  *size = p ? p->txSize : 12;
  *face = p ? p->txFace : 0;
}
void TbxTextMode(int16_t mode) {
  if (Port* p = Current()) p->txMode = mode;
}

namespace {
constexpr TbxDevice kMainDevice = 1;
constexpr int16_t kMainAttribute = 11, kScreenAttribute = 13, kActiveAttribute = 15;
}  // namespace

// The devices are the monitors (tbx_monitors.h), in their order.
TbxDevice TbxDeviceGetMain() { return kMainDevice; }
TbxDevice TbxDeviceListFirst() { return kMainDevice; }
TbxDevice TbxDeviceListNext(TbxDevice device) {
  return device >= kMainDevice && device < TbxMonitorRects().size() ? device + 1 : 0;
}
bool TbxDeviceGetInfo(TbxDevice device, TbxRect* bounds, int16_t* depth) {
  const std::vector<TbxRect> monitors = TbxMonitorRects();
  if (device < kMainDevice || device > monitors.size()) return false;
  if (bounds) *bounds = monitors[device - 1];
  if (depth) *depth = 32;
  return true;
}
bool TbxDeviceTestAttribute(TbxDevice device, int16_t attribute) {
  if (!TbxDeviceGetInfo(device, nullptr, nullptr)) return false;
  if (attribute == kMainAttribute) return device == kMainDevice;
  return attribute == kScreenAttribute || attribute == kActiveAttribute;
}

const TbxPattern* TbxQDPattern(TbxQDPatternKind kind) { return &kPatterns[static_cast<int>(kind)]; }

void TbxCursorSet(const void* cursor) {
  State().cursor = cursor;
  ++State().cursorSets;
}

void TbxGetMouse(TbxPoint* where) {
  if (!where) return;
  TbxPoint mouse = TbxNativeCursorPos();
  TbxPoint origin{0, 0};
  if (const Port* p = Current();
      p && p->window != 0 && TbxNativeWindowClientOrigin(p->window, &origin)) {
    mouse.v = int16_t(mouse.v - origin.v);
    mouse.h = int16_t(mouse.h - origin.h);
  }
  *where = mouse;
}

namespace tbx {

const std::vector<PortOp>& PortOps() { return State().ops; }

void SetPortVisRgnBounds(TbxPort port, const TbxRect& bounds) {
  if (Port* p = Find(port)) p->vis = TbxRegion::FromRect(bounds);
}

void SetPortFontMetrics(TbxPort port, const TbxFontMetrics& metrics) {
  if (Port* p = Find(port)) {
    p->metrics = metrics;
    p->metricsSet = true;
  }
}

PortRecord* CurrentPortRecord() { return Current(); }
PortRecord* FindPortRecord(TbxPort port) { return Find(port); }

uint32_t ColorArgb(const TbxPortColor& color) {
  switch (color.source) {
    case TbxColorSource::kClassic: return TbxArgbFromClassic(color.index);
    case TbxColorSource::kPalette: return TbxArgbFromPaletteEntry(color.index);
    default: return TbxArgbFromColor48(color.rgb);
  }
}

const void* CurrentCursor() { return State().cursor; }
int32_t CursorSetCount() { return State().cursorSets; }
void SetDrawPictureProbe(std::function<void()> probe) { State().probe = std::move(probe); }
void ResetPorts() {
  State() = PortState{};
  // The display's composition port went with the others.
  ForgetDisplayComposition();
}

}  // namespace tbx
