// The line script's parsing and running as the layer's input source.
#include "platform/tbx_script.h"

#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/tbx_input.h"
#include "platform/tbx_screen.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_virtual_keys.h"

namespace {

// One step of a running script: records to give, a wait, or a dump.
struct Step {
  enum Kind : uint8_t { kRecord, kWait, kDump, kDrop, kAwait } kind = kRecord;
  TbxInputRecord record;
  uint32_t ticks = 0;
  std::string path;
};

struct ScriptState {
  std::deque<std::string> answers;  // "" a cancel, else "=" + path
  std::deque<int64_t> colors;       // -1 a cancel, else 0xRRGGBB
  std::deque<int32_t> pages;        // -1 a cancel, else width << 16 | height
  int32_t dumps = 0;
};

ScriptState& S() {
  static ScriptState state;
  return state;
}

// How long "await" holds the script at most: past it the script goes on, and
// what it does next shows that the window never came.
constexpr uint32_t kAwaitLimitTicks = 3600;

// The window under the global point (0 for none).
TbxWindow WindowAt(int32_t x, int32_t y) {
  TbxWindow window = 0;
  TbxWindowFind(TbxPoint{int16_t(y), int16_t(x)}, &window);
  return window;
}

struct Runner {
  std::vector<Step> steps;
  size_t next = 0;
  uint32_t waitUntil = 0;
  uint32_t awaitUntil = 0;  // the limit of the "await" running, 0 for none
  TbxWindow awaitFrom = 0;  // the window under its point when it began

  uint32_t Run(uint32_t now) {
    while (next < steps.size()) {
      if (waitUntil > now) return waitUntil;
      const Step& step = steps[next];
      if (step.kind == Step::kAwait) {
        const TbxWindow under = WindowAt(step.record.x, step.record.y);
        if (awaitUntil == 0) {
          awaitUntil = now + kAwaitLimitTicks;
          awaitFrom = under;
        }
        // Looked at again at the next tick.
        if (under == awaitFrom && now < awaitUntil) return now + 1;
      }
      awaitUntil = 0;
      ++next;
      switch (step.kind) {
        case Step::kAwait: break;
        case Step::kWait: waitUntil = now + step.ticks; break;
        case Step::kDump:
          if (TbxScreenDump(step.path) == kNoErr) ++S().dumps;
          break;
        case Step::kRecord: TbxInputPost(step.record); break;
        case Step::kDrop: tbx::DropFiles({step.path}); break;
      }
    }
    return waitUntil > now ? waitUntil : UINT32_MAX;
  }
};

struct Parser {
  std::vector<Step> steps;
  std::vector<std::string> answers;
  std::vector<int64_t> colors;
  std::vector<int32_t> pages;
  int32_t x = 0, y = 0;  // the mouse as the script left it

  void Record(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Step s;
    s.record.message = message;
    s.record.wParam = wParam;
    s.record.lParam = lParam;
    s.record.x = x;
    s.record.y = y;
    steps.push_back(s);
  }
  void Wait(uint32_t ticks) {
    Step s;
    s.kind = Step::kWait;
    s.ticks = ticks;
    steps.push_back(s);
  }
  void Key(uint8_t vk, intptr_t extra, bool down) {
    const intptr_t scan = intptr_t(TbxMacKeyCodeFromVirtualKey(vk)) << 16;
    Record(down ? kTbxMsgKeyDown : kTbxMsgKeyUp, vk, 1 | scan | extra);
  }
  void Modifiers(const std::vector<uint8_t>& mods, bool down) {
    for (uint8_t vk : mods) Key(vk, down ? 0 : kTbxKeyWasDown, down);
  }
  uintptr_t ButtonFlags(const std::vector<uint8_t>& mods) {
    uintptr_t flags = 0;
    for (uint8_t vk : mods) {
      if (vk == kTbxVkShift) flags |= kTbxMkShift;
      if (vk == kTbxVkControl) flags |= kTbxMkControl;
    }
    return flags;
  }
  void Click(uint32_t down, uint32_t up, uintptr_t button, const std::vector<uint8_t>& mods) {
    Modifiers(mods, true);
    const uintptr_t flags = ButtonFlags(mods);
    Record(down, button | flags, intptr_t(y << 16 | (x & 0xFFFF)));
    Record(up, flags, intptr_t(y << 16 | (x & 0xFFFF)));
    Modifiers(mods, false);
  }
  // A character typed: its key (shifted for capitals and the shifted
  // punctuation of the layout), its character message, the key's release.
  void Type(char32_t c) {
    uint8_t vk = 0;
    bool shift = false;
    if (c >= 'a' && c <= 'z') vk = uint8_t(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z') vk = uint8_t(c), shift = true;
    else if (c >= '0' && c <= '9') vk = uint8_t(c);
    else if (c == ' ') vk = kTbxVkSpace;
    else if (c == '\t') vk = kTbxVkTab;
    else {
      for (int k = 0xba; k <= 0xde; ++k) {
        if (TbxVirtualKeyOf(uint8_t(k)).character == c && c != 0) vk = uint8_t(k);
      }
    }
    if (shift) Key(kTbxVkShift, 0, true);
    Key(vk, 0, true);
    Record(kTbxMsgChar, uintptr_t(c), 1);
    Key(vk, kTbxKeyWasDown, false);
    if (shift) Key(kTbxVkShift, kTbxKeyWasDown, false);
  }
};

bool ParseInt(const std::string& word, int32_t* out) {
  if (word.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 0);
  if (*end != 0 || v < -32768 || v > 65535) return false;
  *out = int32_t(v);
  return true;
}

// A key's virtual key and the extended bit it carries.
bool KeyNamed(const std::string& name, uint8_t* vk, intptr_t* extra) {
  struct Named {
    const char* name;
    uint8_t vk;
  };
  static const Named kNames[] = {
      {"return", 0x0d},    {"enter", 0x0d},  {"tab", 0x09},  {"escape", 0x1b}, {"space", 0x20},
      {"backspace", 0x08}, {"delete", 0x2e}, {"left", 0x25}, {"up", 0x26},     {"right", 0x27},
      {"down", 0x28},      {"home", 0x24},   {"end", 0x23},  {"pageup", 0x21}, {"pagedown", 0x22},
  };
  *extra = name == "enter" ? kTbxKeyExtended : 0;
  for (const Named& n : kNames) {
    if (name == n.name) {
      *vk = n.vk;
      return true;
    }
  }
  int32_t number = 0;
  if (name.size() >= 2 && name[0] == 'f' && ParseInt(name.substr(1), &number) && number >= 1 &&
      number <= 15) {
    *vk = uint8_t(0x70 + number - 1);
    return true;
  }
  if (name.size() > 2 && name[0] == '0' && name[1] == 'x' && ParseInt(name, &number) &&
      number > 0 && number < 256) {
    *vk = uint8_t(number);
    return true;
  }
  if (name.size() == 1) {
    const char c = name[0];
    if (c >= 'a' && c <= 'z') *vk = uint8_t(c - 'a' + 'A');
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) *vk = uint8_t(c);
    else return false;
    return true;
  }
  return false;
}

// The character a named key types (0 for none).
uint32_t KeyCharacter(uint8_t vk, const std::vector<uint8_t>& mods) {
  const TbxVirtualKey row = TbxVirtualKeyOf(vk);
  bool shift = false;
  for (uint8_t m : mods) shift = shift || m == kTbxVkShift;
  if (vk >= 'A' && vk <= 'Z' && !shift) return uint32_t(vk - 'A' + 'a');
  if (vk >= 0x70 || vk == 0x25 || vk == 0x26 || vk == 0x27 || vk == 0x28 || vk == 0x2e ||
      (vk >= 0x21 && vk <= 0x24)) {
    return 0;  // keys without a character message
  }
  return row.character;
}

bool ParseMods(const std::vector<std::string>& words, size_t from, std::vector<uint8_t>* mods) {
  for (size_t i = from; i < words.size(); ++i) {
    if (words[i] == "shift") mods->push_back(kTbxVkShift);
    else if (words[i] == "control") mods->push_back(kTbxVkControl);
    else if (words[i] == "alt") mods->push_back(kTbxVkAlt);
    else return false;
  }
  return true;
}

// Decodes UTF-8 (a byte that starts no whole sequence stands for itself).
std::u32string Utf8Decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto c = uint8_t(s[i]);
    const size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra == 0 || i + extra >= s.size()) {
      out.push_back(c);
      ++i;
      continue;
    }
    char32_t v = c & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k) v = v << 6 | (uint8_t(s[i + k]) & 0x3F);
    out.push_back(v);
    i += extra + 1;
  }
  return out;
}

bool ParseLine(Parser& p, const std::string& line, std::string* why) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string word; in >> word;) w.push_back(word);
  if (w.empty() || w[0][0] == '#') return true;
  const std::string& verb = w[0];
  int32_t a = 0, b = 0, c = 0, d = 0;
  std::vector<uint8_t> mods;
  auto point = [&](size_t at) {
    return w.size() > at + 1 && ParseInt(w[at], &a) && ParseInt(w[at + 1], &b);
  };
  if (verb == "move" && w.size() == 3 && point(1)) {
    p.x = a, p.y = b;
    p.Record(kTbxMsgMouseMove, 0, intptr_t(b << 16 | (a & 0xFFFF)));
    return true;
  }
  if ((verb == "click" || verb == "rclick" || verb == "dclick") && point(1) &&
      ParseMods(w, 3, &mods)) {
    p.x = a, p.y = b;
    if (verb == "rclick") {
      p.Click(kTbxMsgRButtonDown, kTbxMsgRButtonUp, kTbxMkRButton, mods);
    } else {
      p.Click(kTbxMsgLButtonDown, kTbxMsgLButtonUp, kTbxMkLButton, mods);
      if (verb == "dclick") p.Click(kTbxMsgLButtonDblClk, kTbxMsgLButtonUp, kTbxMkLButton, mods);
    }
    return true;
  }
  if ((verb == "down" || verb == "up") && point(1) && ParseMods(w, 3, &mods)) {
    p.x = a, p.y = b;
    const uintptr_t flags = p.ButtonFlags(mods);
    if (verb == "down") p.Modifiers(mods, true);
    p.Record(verb == "down" ? kTbxMsgLButtonDown : kTbxMsgLButtonUp,
             flags | (verb == "down" ? kTbxMkLButton : 0), intptr_t(b << 16 | (a & 0xFFFF)));
    if (verb == "up") p.Modifiers(mods, false);
    return true;
  }
  if ((verb == "drag" || verb == "press") && (w.size() == 5 || w.size() == 6) && point(1) &&
      ParseInt(w[3], &c) && ParseInt(w[4], &d)) {
    int32_t steps = 4;
    if (w.size() == 6 && (!ParseInt(w[5], &steps) || steps < 1 || steps > 1000)) {
      *why = "the steps must be 1 to 1000";
      return false;
    }
    p.x = a, p.y = b;
    p.Record(kTbxMsgLButtonDown, kTbxMkLButton, 0);
    for (int32_t i = 1; i <= steps; ++i) {
      p.Wait(1);
      p.x = a + (c - a) * i / steps;
      p.y = b + (d - b) * i / steps;
      p.Record(kTbxMsgMouseMove, kTbxMkLButton, 0);
    }
    if (verb == "drag") p.Record(kTbxMsgLButtonUp, 0, 0);
    return true;
  }
  uint8_t vk = 0;
  intptr_t extra = 0;
  if (verb == "key" && w.size() >= 2 && KeyNamed(w[1], &vk, &extra) && ParseMods(w, 2, &mods)) {
    p.Modifiers(mods, true);
    p.Key(vk, extra, true);
    if (const uint32_t ch = KeyCharacter(vk, mods)) {
      bool control = false;
      for (uint8_t m : mods) control = control || m == kTbxVkControl;
      // A control key's character message is the control character.
      const uint32_t typed = control && vk >= 'A' && vk <= 'Z' ? uint32_t(vk - 'A' + 1) : ch;
      p.Record(kTbxMsgChar, typed, 1 | extra);
    }
    p.Key(vk, extra | kTbxKeyWasDown, false);
    p.Modifiers(mods, false);
    return true;
  }
  if (verb == "repeat" && w.size() == 3 && KeyNamed(w[1], &vk, &extra) && ParseInt(w[2], &c) &&
      c >= 0 && c <= 1000) {
    const uint32_t ch = KeyCharacter(vk, mods);
    for (int32_t i = 0; i <= c; ++i) {
      if (i > 0) p.Wait(1);
      p.Key(vk, extra | (i > 0 ? kTbxKeyWasDown : 0), true);
      if (ch) p.Record(kTbxMsgChar, ch, 1 | extra | (i > 0 ? kTbxKeyWasDown : 0));
    }
    p.Key(vk, extra | kTbxKeyWasDown, false);
    return true;
  }
  if (verb == "text" && w.size() >= 2) {
    const size_t at = line.find("text") + 5;
    for (char32_t ch : Utf8Decode(line.substr(at))) p.Type(ch);
    return true;
  }
  if (verb == "wheel" && w.size() == 4 && point(1) && ParseInt(w[3], &c)) {
    p.x = a, p.y = b;
    p.Record(kTbxMsgMouseWheel, uintptr_t(uint16_t(int16_t(c * kTbxWheelDelta))) << 16, 0);
    return true;
  }
  if (verb == "wait" && w.size() == 2 && ParseInt(w[1], &a) && a >= 0) {
    p.Wait(uint32_t(a));
    return true;
  }
  if (verb == "await" && w.size() == 3 && point(1)) {
    Step s;
    s.kind = Step::kAwait;
    s.record.x = a;
    s.record.y = b;
    p.steps.push_back(s);
    return true;
  }
  if ((verb == "open" || verb == "save") && w.size() >= 2) {
    const size_t at = line.find(verb) + verb.size() + 1;
    p.answers.push_back("=" + line.substr(at));
    return true;
  }
  if (verb == "savekind" && w.size() >= 3) {
    // The kind is kept ahead of the "=" that starts the path.
    char* end = nullptr;
    const long kind = std::strtol(w[1].c_str(), &end, 10);
    if (end == w[1].c_str() || *end != 0 || kind < 1 || kind > 64) return false;
    const size_t at = line.find(w[1], line.find(verb) + verb.size()) + w[1].size() + 1;
    p.answers.push_back(std::to_string(kind) + "=" + line.substr(at));
    return true;
  }
  if (verb == "cancel" && w.size() == 1) {
    p.answers.push_back("");
    return true;
  }
  if (verb == "colour" && w.size() == 2) {
    if (w[1] == "cancel") {
      p.colors.push_back(-1);
      return true;
    }
    char* end = nullptr;
    const unsigned long rgb = std::strtoul(w[1].c_str(), &end, 16);
    if (w[1].size() != 6 || *end != 0) {
      *why = "a colour is six hexadecimal digits (RRGGBB)";
      return false;
    }
    p.colors.push_back(int64_t(rgb));
    return true;
  }
  if (verb == "pagesetup" && w.size() == 2 && w[1] == "cancel") {
    p.pages.push_back(-1);
    return true;
  }
  if (verb == "pagesetup" && w.size() == 3 && point(1)) {
    if (a < 72 || b < 72 || a > 32000 || b > 32000) {
      *why = "a page is 72 to 32000 pixels each way";
      return false;
    }
    p.pages.push_back(int32_t(uint32_t(a) << 16 | uint32_t(b)));
    return true;
  }
  if (verb == "drop" && w.size() >= 2) {
    Step s;
    s.kind = Step::kDrop;
    s.path = line.substr(line.find("drop") + 5);
    p.steps.push_back(s);
    return true;
  }
  if (verb == "dump" && w.size() == 2) {
    Step s;
    s.kind = Step::kDump;
    s.path = w[1];
    p.steps.push_back(s);
    return true;
  }
  *why = "not an action this script knows";
  return false;
}

}  // namespace

namespace tbx {

bool ScriptLoad(const std::string& script, std::string* error) {
  Parser parser;
  std::istringstream in(script);
  int32_t number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::string why;
    if (!ParseLine(parser, line, &why)) {
      if (error) *error = "script line " + std::to_string(number) + ": " + why + ": " + line;
      return false;
    }
  }
  for (const std::string& a : parser.answers) S().answers.push_back(a);
  for (int64_t c : parser.colors) S().colors.push_back(c);
  for (int32_t page : parser.pages) S().pages.push_back(page);
  auto runner = std::make_shared<Runner>();
  runner->steps = std::move(parser.steps);
  SetInputSource([runner](uint32_t now) { return runner->Run(now); });
  return true;
}

bool ScriptStartFromEnvironment(std::string* error) {
  if (const char* clock = std::getenv("QZ_TEST_CLOCK"); clock && *clock) {
    char* end = nullptr;
    const unsigned long long v = std::strtoull(clock, &end, 10);
    if (*end != 0 || v > 0xFFFFFFFFull) {
      if (error) *error = std::string("QZ_TEST_CLOCK is not a date-time in seconds: ") + clock;
      return false;
    }
    static FakeClock fake;
    if (v != 0) fake.SetDateTime(uint32_t(v));
    SetClock(&fake);
  }
  const char* path = std::getenv("QZ_SCRIPT");
  if (!path || !*path) return true;
  std::ifstream file(path);
  if (!file) {
    if (error) *error = std::string("QZ_SCRIPT names a script that cannot be read: ") + path;
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  std::string why;
  if (!ScriptLoad(text.str(), &why)) {
    if (error) *error = std::string(path) + ": " + why;
    return false;
  }
  return true;
}

void QueueFileAnswer(const std::string& path) { S().answers.push_back("=" + path); }
void QueueFileCancel() { S().answers.push_back(""); }

bool TakeFileAnswer(std::string* path, int32_t* kind) {
  if (S().answers.empty()) return false;
  const std::string a = S().answers.front();
  S().answers.pop_front();
  const size_t eq = a.find('=');
  if (kind) *kind = eq == std::string::npos || eq == 0 ? 0 : std::stoi(a.substr(0, eq));
  if (path) *path = eq == std::string::npos ? std::string() : a.substr(eq + 1);
  return true;
}

void QueueColorAnswer(uint32_t rgb) { S().colors.push_back(int64_t(rgb & 0xFFFFFF)); }
void QueueColorCancel() { S().colors.push_back(-1); }

bool TakeColorAnswer(uint32_t* rgb) {
  if (S().colors.empty()) return false;
  const int64_t c = S().colors.front();
  S().colors.pop_front();
  if (c < 0) return false;
  *rgb = uint32_t(c);
  return true;
}

void QueuePageSetupAnswer(int16_t width, int16_t height) {
  S().pages.push_back(int32_t(uint32_t(uint16_t(width)) << 16 | uint16_t(height)));
}
void QueuePageSetupCancel() { S().pages.push_back(-1); }

bool TakePageSetupAnswer(int16_t* width, int16_t* height, bool* cancelled) {
  if (S().pages.empty()) return false;
  const int32_t page = S().pages.front();
  S().pages.pop_front();
  *cancelled = page < 0;
  if (page >= 0) {
    *width = int16_t(uint32_t(page) >> 16);
    *height = int16_t(page & 0xFFFF);
  }
  return true;
}

int32_t ScriptDumpCount() { return S().dumps; }

void ResetScript() {
  S() = ScriptState{};
  SetInputSource(nullptr);
}

}  // namespace tbx
