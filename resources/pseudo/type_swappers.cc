// The converter of pseudo resource files' data by type, the shared field
// converter, and the hooks of the layers above.
//
// Rules of the pseudo resource files (types as stored, first character first):
//   none      the types of kNoneTypes
//   all16     every 16-bit word (size / 2; an odd last byte stays)
//   all32     every 32-bit word (size / 4)
//   first32   the first 32-bit value      head16(5)  the first five 16-bit values
//   template  template N over the whole data ('PRQz': only from 10 bytes on)
//   records   template N on each whole k-byte record
//   layout    a function of type_swappers_layouts.cc / type_swappers_code.cc
//   processes the maintenance operations' SwapResourceByType
// Other types by their first character and size: 'F' then 'i': none (to file
// only when size = first byte + 1, a length-prefixed text); 'f' of 48 bytes:
// template 33; 'l' of 14 bytes, 'm' or 'x' of 8 bytes: all16; any type
// beginning "QT": the QT layout; anything else is unknown.
#include "resources/pseudo/type_swappers.h"

#include <algorithm>
#include <cstring>

#include "platform/tbx_resources.h"
#include "platform/tbx_swap.h"
#include "resources/pseudo/pseudo_swap_hooks.h"
#include "resources/pseudo/swap_template.h"
#include "resources/pseudo/type_swappers_int.h"

// ---- ResourceSwapper ----

namespace {

uint16_t Load16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

void ResourceSwapper::S16(int64_t at) {
  if (Fits(at, 2)) {
    TbxSwap16(data_ + at);
  } else {
    Fail();
  }
}

void ResourceSwapper::S32(int64_t at) {
  if (Fits(at, 4)) {
    TbxSwap32(data_ + at);
  } else {
    Fail();
  }
}

void ResourceSwapper::Run16(int64_t at, int64_t n) {
  for (int64_t i = 0; i < n; ++i) {
    if (!Fits(at + 2 * i, 2)) return Fail();
    TbxSwap16(data_ + at + 2 * i);
  }
}

void ResourceSwapper::Run32(int64_t at, int64_t n) {
  for (int64_t i = 0; i < n; ++i) {
    if (!Fits(at + 4 * i, 4)) return Fail();
    TbxSwap32(data_ + at + 4 * i);
  }
}

void ResourceSwapper::Rest16(int64_t at) {
  if (at >= 0 && at < size_) Run16(at, (size_ - at) / 2);
}

void ResourceSwapper::Rest32(int64_t at) {
  if (at >= 0 && at < size_) Run32(at, (size_ - at) / 4);
}

int64_t ResourceSwapper::Count16(int64_t at) {
  if (!Fits(at, 2)) {
    Fail();
    return 0;
  }
  if (!fromFile_) {
    uint16_t v = Load16(data_ + at);
    TbxSwap16(data_ + at);
    return v;
  }
  TbxSwap16(data_ + at);
  return Load16(data_ + at);
}

int64_t ResourceSwapper::Signed16(int64_t at) { return int16_t(uint16_t(Count16(at))); }

int64_t ResourceSwapper::Count32(int64_t at) {
  if (!Fits(at, 4)) {
    Fail();
    return 0;
  }
  if (!fromFile_) {
    uint32_t v = Load32(data_ + at);
    TbxSwap32(data_ + at);
    return v;
  }
  TbxSwap32(data_ + at);
  return Load32(data_ + at);
}

int64_t ResourceSwapper::Peek16(int64_t at) const {
  if (!Fits(at, 2)) return 0;
  uint16_t v = Load16(data_ + at);
  return fromFile_ ? TbxByteSwap16(v) : v;
}

int64_t ResourceSwapper::Raw16(int64_t at) const { return Fits(at, 2) ? Load16(data_ + at) : 0; }

void ResourceSwapper::Template(int32_t number, int64_t at, int64_t length) {
  if (length <= 0) return;
  if (!Fits(at, 0)) return Fail();
  int64_t bounded = std::min(length, size_ - at);
  if (bounded < length) Fail();
  int32_t consumed = 0;
  int16_t err = fromFile_ ? SwapTemplateFromFile(number, data_ + at, 0, &consumed, int32_t(bounded))
                          : SwapTemplateToFile(number, data_ + at, 0, &consumed, int32_t(bounded));
  if (err != 0) Fail();
}

// ---- The hooks ----

namespace {

SwapResourceByTypeProc gByTypeProc = nullptr;

struct AccountKey {
  unsigned char text[256];
};

AccountKey& Key() {
  static AccountKey key = [] {
    AccountKey k{};
    const char builtIn[] = "QzAccounts";
    k.text[0] = uint8_t(sizeof builtIn - 1);
    std::memcpy(k.text + 1, builtIn, sizeof builtIn - 1);
    return k;
  }();
  return key;
}

}  // namespace

void SetSwapResourceByTypeProc(SwapResourceByTypeProc proc) { gByTypeProc = proc; }

void SetAccountScrambleKey(TbxConstPString key) {
  if (key == nullptr) return;
  std::memcpy(Key().text, key, size_t(key[0]) + 1);
}

void ScrambleAccounts(uint8_t* data, int64_t size) {
  const unsigned char* key = Key().text;
  if (key[0] == 0) return;
  for (int64_t i = 0; i < size; ++i) data[i] ^= key[1 + i % key[0]];
}

void SwapByProcessesLayer(ResourceSwapper& s, TbxResType type) {
  if (gByTypeProc == nullptr) return;
  // Its templates report through SwapErrorFlag.
  SwapErrorFlag = false;
  gByTypeProc(s.fromFile() ? 1 : 0, type, int32_t(s.size()), s.data());
  if (SwapErrorFlag) s.Fail();
}

// ---- The pseudo resource files' table ----

namespace {

enum class Rule : uint8_t {
  None,
  All16,
  All32,
  First32,
  Head16,
  Template,
  Records,
  Layout,
  Processes
};

struct TypeRule {
  TbxResType type;
  Rule rule;
  int32_t number = 0;  // template number, or the count of head16
  int32_t record = 0;  // record size of Records
  void (*layout)(ResourceSwapper&) = nullptr;
};

constexpr TbxResType T(const char (&s)[5]) { return TbxFourCC(s); }

const TbxResType kNoneTypes[] = {
    T("****"), T("ALDN"), T("BKBK"), T("BKBP"), T("BKDP"), T("BKSP"), T("BLDA"), T("BXPP"),
    T("CERT"), T("CMN#"), T("DOCH"), T("FO4U"), T("HEQz"), T("HTad"), T("IOth"), T("KOpt"),
    T("LBKP"), T("LCKM"), T("LPME"), T("List"), T("Look"), T("M68K"), T("MAP4"), T("MEGA"),
    T("MEPL"), T("MNFG"), T("MOD4"), T("MPPC"), T("MX86"), T("PBNM"), T("PKEY"), T("PRPG"),
    T("PSQz"), T("PrTo"), T("QATZ"), T("SENM"), T("SGAN"), T("SGGA"), T("SHCW"), T("SOna"),
    T("SOpr"), T("SOse"), T("STR "), T("UUID"), T("VART"), T("VLFG"), T("WEDD"), T("WFSH"),
    T("WNQz"), T("Webf"), T("XTDE"), T("XXQz"), T("atbl"), T("brkl"), T("brkp"), T("comp"),
    T("dbpr"), T("dbws"), T("fnam"), T("form"), T("hmpg"), T("moQz"), T("path"), T("tmpf"),
    T("webl"), T("xmd@")};

const TbxResType kAll16Types[] = {T("#GMO"), T("#GRP"), T("#MOD"), T("CRCM"), T("DBPR"), T("DICS"),
                                  T("DTPT"), T("FGdf"), T("FOR#"), T("KEYS"), T("LAYc"), T("LIBA"),
                                  T("POSW"), T("PRO#"), T("QzTR"), T("SHDT"), T("TRI2"), T("VEQz"),
                                  T("ZRNT"), T("enu "), T("expl"), T("exru"), T("fbo_"), T("pass"),
                                  T("proc"), T("rex1"), T("schd"), T("stru"), T("x001"), T("xfon")};

const TbxResType kAll32Types[] = {T("DPrt"), T("QzQz"), T("RegI"), T("RegR"), T("RegS"), T("TBa2"),
                                  T("TBar"), T("XCXC"), T("grac"), T("mem!"), T("offs"), T("tim!")};

const TbxResType kFirst32Types[] = {
    T("AUre"), T("CPEL"), T("CrSh"), T("FEc3"), T("FEsu"), T("HTpo"), T("HTpr"), T("PUBL"),
    T("QzCo"), T("RTOL"), T("RWDB"), T("RtoL"), T("SEpo"), T("SOOK"), T("TRHE"), T("afgn"),
    T("cmps"), T("cook"), T("creg"), T("cset"), T("dusr"), T("eSSL"), T("fnum"), T("fsiz"),
    T("keAl"), T("keMR"), T("keTI"), T("pver"), T("rmax"), T("shpr"), T("sslP"), T("tmpm"),
    T("umod"), T("wasw"), T("wcgi"), T("wcon"), T("wcpt"), T("wePR"), T("wgen"), T("wjsc"),
    T("wlog"), T("wpas"), T("wpgc"), T("wpgo"), T("wprs"), T("wsla"), T("wvar"), T("xchr")};

const struct {
  TbxResType type;
  int32_t number;
} kTemplateTypes[] = {{T("FIQz"), 13},  {T("TFQz"), 15},  {T("LEQz"), 19},  {T("ENQz"), 21},
                      {T("WLQz"), 23},  {T("MEN4"), 35},  {T("BAQz"), 37},  {T("STQz"), 43},
                      {T("StyS"), 116}, {T("SCD#"), 118}, {T("TAB#"), 120}, {T("FGps"), 123},
                      {T("FGS#"), 125}, {T("FGls"), 126}, {T("FGpp"), 127}, {T("FGlp"), 128},
                      {T("FGdl"), 129}, {T("FGb#"), 134}, {T("FGa#"), 137}};

constexpr int32_t kTableDirectoryTemplate = 11;  // 'PRQz', from 10 bytes on
constexpr int32_t kTableDirectoryMinSize = 10;

const struct {
  TbxResType type;
  void (*layout)(ResourceSwapper&);
} kLayoutTypes[] = {
    {T("QzHE"), SwapHeaderList}, {T("BAHE"), SwapHeaderList},  {T("CCHE"), SwapHeaderList},
    {T("FIHE"), SwapHeaderList}, {T("FOHE"), SwapHeaderList},  {T("GRHE"), SwapHeaderList},
    {T("IHHE"), SwapHeaderList}, {T("MEHE"), SwapHeaderList},  {T("FOQz"), SwapForm},
    {T("FON#"), SwapFontList},   {T("CCQz"), SwapMethodCode},  {T("ccQz"), SwapMethodCode},
    {T("PAQz"), SwapAccounts},   {T("PIC#"), SwapPictureList}, {T("NAM#"), SwapNameList},
    {T("cdQz"), SwapCodeRecord}, {T("plpr"), SwapPrintRecord}, {T("PIWZ"), SwapPIWZ},
    {T("clut"), SwapColorTable}, {T("Styl"), SwapStyleList},   {T("Stlx"), SwapStyleList}};

bool Contains(const TbxResType* begin, const TbxResType* end, TbxResType type) {
  return std::find(begin, end, type) != end;
}

// The rule of a type of the tables; false for a type not in them.
bool TableRule(TbxResType type, TypeRule* out) {
  *out = TypeRule{type, Rule::None};
  if (Contains(std::begin(kNoneTypes), std::end(kNoneTypes), type)) return true;
  if (Contains(std::begin(kAll16Types), std::end(kAll16Types), type)) {
    out->rule = Rule::All16;
    return true;
  }
  if (Contains(std::begin(kAll32Types), std::end(kAll32Types), type)) {
    out->rule = Rule::All32;
    return true;
  }
  if (Contains(std::begin(kFirst32Types), std::end(kFirst32Types), type)) {
    out->rule = Rule::First32;
    return true;
  }
  if (type == T("MEPI") || type == T("PICT")) {
    *out = TypeRule{type, Rule::Head16, 5};
    return true;
  }
  for (const auto& t : kTemplateTypes) {
    if (t.type == type) {
      *out = TypeRule{type, Rule::Template, t.number};
      return true;
    }
  }
  if (type == T("PRQz")) {
    *out = TypeRule{type, Rule::Template, kTableDirectoryTemplate};
    return true;
  }
  if (type == T("LiHe")) {
    *out = TypeRule{type, Rule::Records, 17, 18};
    return true;
  }
  if (type == T("TPQz")) {
    *out = TypeRule{type, Rule::Records, 16, 44};
    return true;
  }
  if (type == T("SYNT")) {
    out->rule = Rule::Processes;
    return true;
  }
  for (const auto& t : kLayoutTypes) {
    if (t.type == type) {
      *out = TypeRule{type, Rule::Layout, 0, 0, t.layout};
      return true;
    }
  }
  if ((type >> 16) == ((uint32_t('Q') << 8) | 'T')) {
    *out = TypeRule{type, Rule::Layout, 0, 0, SwapQTRecord};
    return true;
  }
  return false;
}

// Types outside the tables, by their first character and size.
bool FallbackRule(TbxResType type, const ResourceSwapper& s, TypeRule* out) {
  const char first = char(type >> 24);
  const char second = char(type >> 16);
  *out = TypeRule{type, Rule::None};
  if (first == 'F' && second == 'i') {
    // To file order the data must be a length-prefixed text.
    return s.fromFile() || s.size() == int64_t(s.Byte(0)) + 1;
  }
  if (first == 'f' && s.size() == 48) {
    *out = TypeRule{type, Rule::Template, 33};
    return true;
  }
  if ((first == 'l' && s.size() == 14) || ((first == 'm' || first == 'x') && s.size() == 8)) {
    out->rule = Rule::All16;
    return true;
  }
  return false;
}

void ApplyRule(const TypeRule& r, ResourceSwapper& s) {
  switch (r.rule) {
    case Rule::None: break;
    case Rule::All16: s.Rest16(0); break;
    case Rule::All32: s.Rest32(0); break;
    case Rule::First32: s.S32(0); break;
    case Rule::Head16: s.Run16(0, r.number); break;
    case Rule::Template:
      if (r.type == T("PRQz") && s.size() < kTableDirectoryMinSize) break;
      s.Template(r.number, 0, s.size());
      break;
    case Rule::Records:
      for (int64_t at = 0; at + r.record <= s.size(); at += r.record)
        s.Template(r.number, at, r.record);
      break;
    case Rule::Layout: r.layout(s); break;
    case Rule::Processes: SwapByProcessesLayer(s, r.type); break;
  }
}

bool SwapPseudo(bool fromFile, bool convert, TbxResType type, int32_t size, void* data) {
  if (!convert) return true;
  SwapErrorFlag = false;
  ResourceSwapper s(fromFile, data, size > 0 ? size : 0);
  TypeRule rule;
  if (!TableRule(type, &rule) && !FallbackRule(type, s, &rule)) return false;
  if (s.size() > 0) ApplyRule(rule, s);
  SwapErrorFlag = s.failed();
  return true;
}

}  // namespace

bool SwapResourceFromFile(bool convert, TbxResType type, int32_t size, void* data) {
  return SwapPseudo(true, convert, type, size, data);
}

bool SwapResourceToFile(bool convert, TbxResType type, int32_t size, void* data) {
  return SwapPseudo(false, convert, type, size, data);
}

void SwapItemListResource(int16_t direction, int32_t size, void* data) {
  SwapErrorFlag = false;
  ResourceSwapper s(direction != 0, data, size > 0 ? size : 0);
  if (s.size() > 0) SwapMethodCode(s);
  SwapErrorFlag = s.failed();
}

void InstallPseudoSwappers() {
  PseudoSwapHooks hooks;
  hooks.from_file = SwapResourceFromFile;
  hooks.to_file = SwapResourceToFile;
  hooks.template_from_file = SwapTemplateFromFile;
  hooks.template_to_file = SwapTemplateToFile;
  SetPseudoSwapHooks(hooks);
}
