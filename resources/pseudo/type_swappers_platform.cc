// The converter of the platform's resource files, by type.
//
// Rules (types not listed are left as they are):
//   all16, all32, first16, first32, head16(3)      as in the tables below
//   processes layer    the maintenance operations' SwapResourceByType
//   porting layer      SwapToolboxResource (resources/runtime)
//   as pseudo files    'FOQz', 'CCQz', 'ccQz', 'Stl#' and 'Stlx' (style
//                      lists), 'cdQz', 'TPQz' (template 16 per 44 bytes)
//   layouts (u16, u32 converted; offsets from the start of the data):
//   '4BND', '4BNX'  u16 count n; n records of u32, u16, u16
//   'CUST'          the first 40 bytes as u16, the next 8 as u32, the rest u16
//   'Eti4'          the first eight u16
//   'ExtW'          the first u32 of every 40-byte record, counted from the end
//   'MITM'          two length-prefixed strings (each padded to even); then,
//                   from there, u16 at 8 and 10, a u16 count at 12 and that
//                   many u16 after it
//   'MMQz'          u16 at 32
//   'MMBR'          u16, u16 count (none when 0 or above 32766); per entry
//                   u16, a length-prefixed string padded to even, u16 count m,
//                   m u16
//   'MSTL'          six u16
//   'RegS'          u32 at 0-15 and 16-39, u32 count n at 40, u32 at 44; n
//                   268-byte records from 48, the first three u32 of each
//   'STyl'          u16 at 32            'Styl'   two u16 at 32
//   'TOOL'          u16, six u32         'VEQz'   two u16
//   'W4CA'          every u16 from 288 to the end
//   'W4TA'          u16 at 354 and 356, u16 count n at 358; n 42-byte records
//                   from 392, the first eight bytes of each as u16
//   'euro'          each whole 8-byte record reversed as one value
//   'snd '          three u16, u32, three u16, u32, eleven u16
#include <iterator>

#include "platform/tbx_resources.h"
#include "resources/pseudo/swap_template.h"
#include "resources/pseudo/type_swappers.h"
#include "resources/pseudo/type_swappers_int.h"
#include "resources/runtime/byte_order.h"
#include "resources/runtime/toolbox_resource_swap.h"

namespace {

constexpr TbxResType T(const char (&s)[5]) { return TbxFourCC(s); }

enum class Rule : uint8_t {
  All16,
  All32,
  First16,
  First32,
  Head16of3,
  Processes,
  Toolbox,
  Layout,
};

struct PlatformType {
  TbxResType type;
  Rule rule;
  void (*layout)(ResourceSwapper&) = nullptr;
};

void SwapBounds(ResourceSwapper& s) {
  int64_t n = s.Count16(0);
  for (int64_t i = 0; i < n && !s.failed(); ++i) {
    s.S32(2 + 8 * i);
    s.Run16(6 + 8 * i, 2);
  }
}

void SwapCustom(ResourceSwapper& s) {
  s.Run16(0, 20);
  s.Run32(40, 2);
  s.Rest16(48);
}

void SwapEti4(ResourceSwapper& s) { s.Run16(0, 8); }

void SwapExtW(ResourceSwapper& s) {
  for (int64_t at = s.size() - 40; at >= 0; at -= 40) s.S32(at);
}

void SwapMenuItemRecord(ResourceSwapper& s) {
  int64_t at = 0;
  for (int i = 0; i < 2; ++i) {
    if (!s.Fits(at, 1)) return s.Fail();
    at += RoundUpEven(1 + s.Byte(at));
  }
  s.S16(at + 8);
  s.S16(at + 10);
  s.Run16(at + 14, s.Count16(at + 12));
}

void SwapMMQz(ResourceSwapper& s) { s.S16(32); }

void SwapMenuBarRecord(ResourceSwapper& s) {
  s.S16(0);
  int64_t count = s.Count16(2);
  if (count == 0 || count > 32766) return;
  int64_t at = 4;
  for (int64_t i = 0; i < count && !s.failed(); ++i) {
    s.S16(at);
    if (!s.Fits(at + 2, 1)) return s.Fail();
    at += 2 + RoundUpEven(1 + s.Byte(at + 2));
    int64_t m = s.Count16(at);
    s.Run16(at + 2, m);
    at += 2 + 2 * m;
  }
}

void SwapMSTL(ResourceSwapper& s) { s.Run16(0, 6); }

void SwapRegS(ResourceSwapper& s) {
  s.Run32(0, 4);
  s.Run32(16, 6);
  int64_t n = s.Count32(40);
  s.S32(44);
  for (int64_t i = 0; i < n && 48 + 268 * i < s.size(); ++i) {
    for (int64_t k = 0; k < 3; ++k) {
      if (s.Fits(48 + 268 * i + 4 * k, 4)) s.S32(48 + 268 * i + 4 * k);
    }
  }
}

void SwapSTyl(ResourceSwapper& s) { s.S16(32); }
void SwapPlatformStyl(ResourceSwapper& s) { s.Run16(32, 2); }

void SwapTOOL(ResourceSwapper& s) {
  s.S16(0);
  s.Run32(2, 6);
}

void SwapVEQz(ResourceSwapper& s) { s.Run16(0, 2); }
void SwapW4CA(ResourceSwapper& s) { s.Rest16(288); }

void SwapW4TA(ResourceSwapper& s) {
  s.S16(354);
  s.S16(356);
  int64_t n = s.Count16(358);
  for (int64_t i = 0; i < n && !s.failed(); ++i) s.Run16(392 + 42 * i, 4);
}

void SwapEuro(ResourceSwapper& s) {
  for (int64_t at = 0; at + 8 <= s.size(); at += 8) Swap64InPlace(s.data() + at);
}

void SwapSound(ResourceSwapper& s) {
  s.Run16(0, 3);
  s.S32(6);
  s.Run16(10, 3);
  s.S32(16);
  s.Run16(20, 11);
}

void SwapProjectMethods(ResourceSwapper& s) {
  for (int64_t at = 0; at + 44 <= s.size(); at += 44) s.Template(16, at, 44);
}

// The registered type table.  Its order gives the indexes the platform layer
// passes back to PlatformSwapCallback.
// clang-format off
const PlatformType kPlatformTypes[] = {
    // all16
    {T("#GMO"), Rule::All16}, {T("#GRP"), Rule::All16}, {T("#MOD"), Rule::All16},
    {T("4Rec"), Rule::All16}, {T("@FNT"), Rule::All16}, {T("APRM"), Rule::All16},
    {T("COL#"), Rule::All16}, {T("C_PR"), Rule::All16}, {T("C_Pm"), Rule::All16},
    {T("DICS"), Rule::All16}, {T("EMap"), Rule::All16}, {T("EPRM"), Rule::All16},
    {T("EnCm"), Rule::All16}, {T("INQz"), Rule::All16}, {T("INT4"), Rule::All16},
    {T("KEYS"), Rule::All16}, {T("LANG"), Rule::All16}, {T("MBQz"), Rule::All16},
    {T("Micn"), Rule::All16}, {T("QzTR"), Rule::All16}, {T("RegA"), Rule::All16},
    {T("SHDT"), Rule::All16}, {T("TR2#"), Rule::All16}, {T("TRI2"), Rule::All16},
    {T("WNDD"), Rule::All16}, {T("WNDX"), Rule::All16}, {T("ZRNT"), Rule::All16},
    {T("expl"), Rule::All16}, {T("nCom"), Rule::All16}, {T("ndel"), Rule::All16},
    {T("x001"), Rule::All16},
    // all32
    {T("Cach"), Rule::All32}, {T("QzQz"), Rule::All32}, {T("QzTY"), Rule::All32},
    {T("RTX4"), Rule::All32}, {T("RegF"), Rule::All32}, {T("RegI"), Rule::All32},
    {T("RegR"), Rule::All32}, {T("TBa2"), Rule::All32}, {T("TBar"), Rule::All32},
    {T("XTV#"), Rule::All32}, {T("Xsyn"), Rule::All32}, {T("mem!"), Rule::All32},
    {T("offs"), Rule::All32}, {T("tim!"), Rule::All32},
    // first16, first32, head16(3)
    {T("CHR#"), Rule::First16}, {T("FLT2"), Rule::First16}, {T("FLTR"), Rule::First16},
    {T("FLTX"), Rule::First16}, {T("PFPG"), Rule::First16}, {T("QzK#"), Rule::First16},
    {T("THM#"), Rule::First16}, {T("TXT#"), Rule::First16},
    {T("KSTK"), Rule::First32}, {T("QzSH"), Rule::First32}, {T("fnum"), Rule::First32},
    {T("fsiz"), Rule::First32}, {T("shpr"), Rule::First32},
    {T("PREF"), Rule::Head16of3}, {T("vers"), Rule::Head16of3},
    // the maintenance operations' own types
    {T("CLAC"), Rule::Processes}, {T("ENQz"), Rule::Processes}, {T("FGS#"), Rule::Processes},
    {T("FGa#"), Rule::Processes}, {T("FGb#"), Rule::Processes}, {T("FGdl"), Rule::Processes},
    {T("FGlp"), Rule::Processes}, {T("FGls"), Rule::Processes}, {T("FGpp"), Rule::Processes},
    {T("FGps"), Rule::Processes}, {T("FOCU"), Rule::Processes}, {T("Item"), Rule::Processes},
    {T("MEN4"), Rule::Processes}, {T("SCD#"), Rule::Processes}, {T("SYNT"), Rule::Processes},
    {T("StyS"), Rule::Processes}, {T("TAB#"), Rule::Processes},
    // the porting layer's own types, those of its character tables included
    {T("BLFI"), Rule::Toolbox}, {T("DOCK"), Rule::Toolbox}, {T("FGET"), Rule::Toolbox},
    {T("FMAP"), Rule::Toolbox}, {T("FPUT"), Rule::Toolbox}, {T("TIPS"), Rule::Toolbox},
    {T("XBAR"), Rule::Toolbox}, {T("XBUT"), Rule::Toolbox}, {T("XCAT"), Rule::Toolbox},
    {T("XCCH"), Rule::Toolbox}, {T("XCHK"), Rule::Toolbox}, {T("XCOM"), Rule::Toolbox},
    {T("XDLC"), Rule::Toolbox}, {T("XDLN"), Rule::Toolbox}, {T("XDOK"), Rule::Toolbox},
    {T("XDRE"), Rule::Toolbox}, {T("XDRP"), Rule::Toolbox}, {T("XEDT"), Rule::Toolbox},
    {T("XICO"), Rule::Toolbox}, {T("XKEY"), Rule::Toolbox}, {T("XKLI"), Rule::Toolbox},
    {T("XMBA"), Rule::Toolbox}, {T("XMBU"), Rule::Toolbox}, {T("XMNU"), Rule::Toolbox},
    {T("XPRF"), Rule::Toolbox}, {T("XPRO"), Rule::Toolbox}, {T("XRAD"), Rule::Toolbox},
    {T("XTH#"), Rule::Toolbox}, {T("XTHM"), Rule::Toolbox}, {T("XTXT"), Rule::Toolbox},
    {T("char"), Rule::Toolbox}, {T("diac"), Rule::Toolbox}, {T("lowr"), Rule::Toolbox},
    {T("lwra"), Rule::Toolbox}, {T("lwrn"), Rule::Toolbox}, {T("macu"), Rule::Toolbox},
    {T("sort"), Rule::Toolbox}, {T("umac"), Rule::Toolbox}, {T("uppr"), Rule::Toolbox},
    {T("upra"), Rule::Toolbox}, {T("uprn"), Rule::Toolbox}, {T("uset"), Rule::Toolbox},
    {T("uwin"), Rule::Toolbox}, {T("winu"), Rule::Toolbox}, {T("MACU"), Rule::Toolbox},
    {T("WINU"), Rule::Toolbox}, {T("UMAC"), Rule::Toolbox}, {T("UWIN"), Rule::Toolbox},
    {T("4SAM"), Rule::Toolbox}, {T("XIC#"), Rule::Toolbox}, {T("XDVE"), Rule::Toolbox},
    {T("xVER"), Rule::Toolbox}, {T("XMBR"), Rule::Toolbox},
    // as in pseudo resource files
    {T("FOQz"), Rule::Layout, SwapForm}, {T("CCQz"), Rule::Layout, SwapMethodCode},
    {T("ccQz"), Rule::Layout, SwapMethodCode}, {T("Stl#"), Rule::Layout, SwapStyleList},
    {T("Stlx"), Rule::Layout, SwapStyleList}, {T("cdQz"), Rule::Layout, SwapCodeRecord},
    {T("TPQz"), Rule::Layout, SwapProjectMethods},
    // layouts of their own
    {T("4BND"), Rule::Layout, SwapBounds}, {T("4BNX"), Rule::Layout, SwapBounds},
    {T("CUST"), Rule::Layout, SwapCustom}, {T("Eti4"), Rule::Layout, SwapEti4},
    {T("ExtW"), Rule::Layout, SwapExtW}, {T("MITM"), Rule::Layout, SwapMenuItemRecord},
    {T("MMQz"), Rule::Layout, SwapMMQz}, {T("MMBR"), Rule::Layout, SwapMenuBarRecord},
    {T("MSTL"), Rule::Layout, SwapMSTL}, {T("RegS"), Rule::Layout, SwapRegS},
    {T("STyl"), Rule::Layout, SwapSTyl}, {T("Styl"), Rule::Layout, SwapPlatformStyl},
    {T("TOOL"), Rule::Layout, SwapTOOL}, {T("VEQz"), Rule::Layout, SwapVEQz},
    {T("W4CA"), Rule::Layout, SwapW4CA}, {T("W4TA"), Rule::Layout, SwapW4TA},
    {T("euro"), Rule::Layout, SwapEuro}, {T("snd "), Rule::Layout, SwapSound},
};
// clang-format on

constexpr int16_t kPlatformTypeCount = int16_t(std::size(kPlatformTypes));

const TbxResType* TypeTable() {
  static const auto table = [] {
    struct Table {
      TbxResType types[kPlatformTypeCount];
    } t{};
    for (int16_t i = 0; i < kPlatformTypeCount; ++i) t.types[i] = kPlatformTypes[i].type;
    return t;
  }();
  return table.types;
}

const PlatformType* Find(TbxResType type) {
  for (const PlatformType& p : kPlatformTypes) {
    if (p.type == type) return &p;
  }
  return nullptr;
}

}  // namespace

bool SwapPlatformResource(int16_t direction, TbxResType type, int32_t size, void* data) {
  SwapErrorFlag = false;
  const PlatformType* p = Find(type);
  if (p == nullptr || size <= 0 || data == nullptr) return true;
  const bool fromFile = direction == kTbxSwapFromFile;
  ResourceSwapper s(fromFile, data, size);
  switch (p->rule) {
    case Rule::All16: s.Rest16(0); break;
    case Rule::All32: s.Rest32(0); break;
    case Rule::First16: s.S16(0); break;
    case Rule::First32: s.S32(0); break;
    case Rule::Head16of3: s.Run16(0, 3); break;
    case Rule::Processes: SwapByProcessesLayer(s, type); break;
    case Rule::Toolbox:
      SwapToolboxResource(fromFile ? kTbxSwapFromFile : kTbxSwapToFile, type, size, data);
      break;
    case Rule::Layout: p->layout(s); break;
  }
  SwapErrorFlag = s.failed();
  return true;
}

void PlatformSwapCallback(int16_t typeIndex, int16_t direction, int32_t size, void* data) {
  if (typeIndex < 0 || typeIndex >= kPlatformTypeCount) return;
  SwapPlatformResource(direction, kPlatformTypes[typeIndex].type, size, data);
}

void ResourceSwapCallback(int16_t typeIndex, int16_t direction, int32_t size, void* data) {
  PlatformSwapCallback(typeIndex, direction, size, data);
}

const TbxResType* PlatformSwapTypes(int16_t* count) {
  if (count != nullptr) *count = kPlatformTypeCount;
  return TypeTable();
}

void InstallPlatformSwapCallback() {
  TbxResourceSwapInstall(TypeTable(), kPlatformTypeCount, PlatformSwapCallback);
}
