// The spelling check of a text edit on the real host entry and the
// program's "Spelling" form, with an in-process word-list engine standing
// for the spelling library: the supported languages, a text without errors,
// a change-all answer reaching a later occurrence, the chunks' cuts, and no
// check at all while no engine is installed (the program's case).
#include "gui/text/spell_checker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "commands/host/plugin_callback.h"
#include "drawing/looks/appearance_manager.h"
#include "forms/start/forms_start.h"
#include "gui/engine/vengine.h"
#include "gui/frames/vwindow.h"
#include "gui/text/spelling_session.h"
#include "gui/text/vframe_text_edit.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/system/framework_neighbours.h"
#include "kernel/system/host_objects.h"
#include "language/dialogs/dialog_window_test_support.h"
#include "language/variables/language_process_test_support.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/event_queues.h"
#include "resources/pseudo/resource_access.h"
#include "shell/windows/menu_bars.h"
#include "shell/windows/window_hooks.h"

namespace {

namespace fs = std::filesystem;

bool IsLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The word lists of the spelling folder and the session's own lists; an
// error is a word in none of them.  Suggestions: the known words of the
// same length that differ in two swapped neighbours (first) or one letter.
class WordListEngine : public SpellingEngine {
 public:
  int16_t Initialize(uint32_t* session, uint32_t) override {
    *session = 7;
    return 0;
  }
  int16_t SetOptions(uint32_t, int32_t, int32_t) override { return 0; }
  int16_t OpenMainDictionary(uint32_t, int32_t, const char* path, int16_t* id, int32_t*, uint8_t*,
                             int32_t) override {
    std::ifstream in(path, std::ios::binary);
    in.seekg(28);
    Read(in);
    *id = ++ids_;
    return 0;
  }
  int16_t CloseMainDictionary(uint32_t, int16_t) override { return 0; }
  int16_t OpenUserDictionary(uint32_t, int32_t, const char* path, int16_t, int16_t,
                             int16_t* id) override {
    std::ifstream in(path);
    Read(in);
    opened.push_back(fs::path(path).filename().string());
    *id = ++ids_;
    return 0;
  }
  int16_t CloseUserDictionary(uint32_t, int16_t, int16_t) override { return 0; }
  int16_t AddUserDictionary(uint32_t, int16_t id, const char* word,
                            const char* replacement) override {
    if (id == kSpellChangeAllList && replacement != nullptr) changeAll_[word] = replacement;
    else words_.insert(word);
    return 0;
  }
  int16_t Check(uint32_t, int16_t mode, SpellInput* input, SpellResult* result) override {
    ++checks;
    if (optionDuringCheck) optionSeen = optionDuringCheck();
    const std::string text(reinterpret_cast<const char*>(input->characters), size_t(input->count));
    if (mode != kSpellVerify) return Suggest(text, mode, result);
    for (size_t i = 0; i < text.size();) {
      if (!IsLetter(uint8_t(text[i]))) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < text.size() && IsLetter(uint8_t(text[j]))) ++j;
      const std::string word = text.substr(i, j - i);
      if (words_.count(word) == 0) {
        result->before = int16_t(i);
        result->errorLength = int16_t(j - i);
        const auto change = changeAll_.find(word);
        result->status = change != changeAll_.end() ? kSpellAutoReplace : 1;
        if (change != changeAll_.end())
          std::memcpy(result->suggestions, change->second.c_str(), change->second.size() + 1);
        return 0;
      }
      i = j;
    }
    result->status = kSpellNoErrorEnd;
    return 0;
  }
  int16_t Terminate(uint32_t) override { return 0; }

  int checks = 0;
  bool optionSeen = false;
  std::function<bool()> optionDuringCheck;
  std::vector<std::string> opened;

 private:
  void Read(std::istream& in) {
    std::string word;
    while (in >> word) words_.insert(word);
  }
  static bool Near(const std::string& a, const std::string& b) {
    if (a.size() != b.size() || a == b) return false;
    std::vector<size_t> diff;
    for (size_t k = 0; k < a.size(); ++k)
      if (a[k] != b[k]) diff.push_back(k);
    if (diff.size() == 1) return true;
    return diff.size() == 2 && diff[1] == diff[0] + 1 && a[diff[0]] == b[diff[1]] &&
           a[diff[1]] == b[diff[0]];
  }
  // Mode 1 the first suggestion, mode 2 the others and status 7.
  int16_t Suggest(const std::string& word, int16_t mode, SpellResult* result) {
    std::vector<std::string> near;
    for (const std::string& w : words_)
      if (Near(word, w)) near.push_back(w);
    // Two swapped letters first: the likeliest slip.
    std::stable_partition(near.begin(), near.end(), [&](const std::string& w) {
      return std::is_permutation(w.begin(), w.end(), word.begin());
    });
    if (mode == kSpellFirstSuggestions && near.size() > 1) near.resize(1);
    else if (mode == kSpellMoreSuggestions && !near.empty()) near.erase(near.begin());
    uint8_t* at = result->suggestions;
    for (const std::string& w : near) {
      std::memcpy(at, w.c_str(), w.size() + 1);
      at += w.size() + 1;
    }
    *at = 0;
    result->suggestionCount = int16_t(near.size());
    result->status = mode == kSpellMoreSuggestions ? kSpellNoMore : 0;
    return 0;
  }

  std::set<std::string> words_;
  std::map<std::string, std::string> changeAll_;
  int16_t ids_ = 0;
};

struct Request {
  int16_t service;
};
std::vector<Request>* gSent = nullptr;
std::string gExtensions;  // the special folder of kind 6
std::string gHostFolder;
std::function<void(TbxWindow)> gOnDialogWindow;

// The host entry, with the folders of the test's own answered here.
void TestEntry(int16_t service, PluginParamBlock* block) {
  if (gSent != nullptr) gSent->push_back({service});
  if (service == kEngineSpecialFolder && block->paramA == 6) {
    static int folderObject = 0;
    static const uint32_t id = HostObjectRegister(HostObjectKind::kFolder, &folderObject, 0);
    block->pointer = id;
    block->text[0] = uint8_t(gExtensions.size());
    std::memcpy(block->text + 1, gExtensions.data(), gExtensions.size());
    block->result = 0;
    return;
  }
  if (service == kEngineHostFolder) {
    const TbxHandle buffer{uint32_t(block->paramC)};
    if (gHostFolder.empty() || TbxHandleGetSize(buffer) <= int32_t(gHostFolder.size())) {
      block->result = 1;
      return;
    }
    std::memcpy(TbxHandleDeref(buffer), gHostFolder.c_str(), gHostFolder.size() + 1);
    block->result = 0;
    return;
  }
  PluginCallback(service, block);
  if (service == kDialWindow && gOnDialogWindow) gOnDialogWindow(TbxWindow(block->paramB));
}

VText T(const std::string& s) {
  VText t;
  for (unsigned char c : s) t.AppendUniChar(UniChar(c));
  return t;
}
std::string Ascii(VFrameTextEdit& edit) {
  VText text;
  edit.GetText(&text, 0, -1);
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(char(text.GetUniChar(i)));
  return out;
}

// Inside the spelling form's buttons (window coordinates).
constexpr int16_t kChangeAllH = 360, kChangeAllV = 104;

class SpellingCheck : public dialog_test::DialogWindowTest {
 protected:
  void SetUp() override {
    DialogWindowTest::SetUp();
    dir_ = fs::temp_directory_path() / ("qz_spelling_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "ext" / "Spelling" / "English");
    fs::create_directories(dir_ / "host");
    // A main dictionary of English (its language id at byte 24), a word list
    // of the folder and one of the language's subfolder.
    std::ofstream dic(dir_ / "ext" / "Spelling" / "english.dic", std::ios::binary);
    dic << std::string(24, '\0') << std::string("\x00\x01\x00\x00", 4) << "the cat sat on mat\n";
    dic.close();
    std::ofstream(dir_ / "ext" / "Spelling" / "extra.txt") << "ten tea\n";
    std::ofstream(dir_ / "ext" / "Spelling" / "English" / "names.txt") << "Ada\n";
    std::ofstream(dir_ / "ext" / "Spelling" / "german.dic", std::ios::binary)
        << std::string(24, '\0') << std::string("\x00\x02\x00\x00", 4) << "der\n";
    gExtensions = (dir_ / "ext").string();
    gHostFolder = (dir_ / "host").string();
    InstallFormsServices();
    madeMgr_ = gMemoryMgr == nullptr && CreateGlobalMemoryMgr();
    savedEngine_ = gEngine;
    gEngine = new VEngine(&TestEntry);
    gSent = &sent_;
    VI_CreateManager();
    window_ = new VWindow(nullptr, kWindowDocument, true, false, true);
    window_->SetPosition(40, 60, 0);
    window_->SetSize(300, 120, 0);
    const VRect rect(10, 10, 280, 100);
    edit_ = new VFrameTextEdit(window_, 0x1, &rect, nullptr);
  }
  void TearDown() override {
    InstallSpellingEngine(nullptr);
    delete window_;
    DeleteVIManager();
    gSent = nullptr;
    gOnDialogWindow = nullptr;
    delete gEngine;
    gEngine = savedEngine_;
    if (madeMgr_) DeleteGlobalMemoryMgr();
    RemoveFormsServices();
    fs::remove_all(dir_);
    DialogWindowTest::TearDown();
  }
  int Count(int16_t service) const {
    int n = 0;
    for (const Request& r : sent_) n += r.service == service ? 1 : 0;
    return n;
  }

  fs::path dir_;
  std::vector<Request> sent_;
  VEngine* savedEngine_ = nullptr;
  bool madeMgr_ = false;
  VWindow* window_ = nullptr;
  VFrameTextEdit* edit_ = nullptr;
  WordListEngine engine_;
};

TEST(SpellingLanguages, SupportedCodes) {
  struct Case {
    int32_t code;
    bool supported;
  };
  for (const Case& c :
       {Case{0x30105, true}, Case{0x30114, false}, Case{0x90100, true}, Case{0x10000, true},
        Case{0x40091, true}, Case{0x40092, false}, Case{0x50000, false}})
    EXPECT_EQ(SpellCheckerIsSupported(c.code), c.supported) << std::hex << c.code;
}

// A text the lists know: no dialog, and option 0x4000 on during the check
// and back off after it.  The session opened the folder's lists, the
// language's and the user's "perso" dictionary, not the German one.
TEST_F(SpellingCheck, ATextWithoutErrorsShowsNoDialog) {
  InstallSpellingEngine(&engine_);
  edit_->SetText(T("the cat sat on the mat, ten Ada"), false);
  edit_->SetOption(0x4000, false);
  engine_.optionDuringCheck = [this] { return edit_->GetOption(0x4000); };
  RunInProcess([&] { edit_->CheckSpelling(); });
  EXPECT_GT(engine_.checks, 0);
  EXPECT_TRUE(engine_.optionSeen);
  EXPECT_FALSE(edit_->GetOption(0x4000));
  EXPECT_EQ(Count(kDialOpenForm), 0);
  EXPECT_EQ(engine_.opened, (std::vector<std::string>{"extra.txt", "names.txt", "perso65536.dic"}));
  EXPECT_EQ(CurrentSpellingSession().mainDictionaries.size(), 1u);
}

// "Change All" on the first "teh": the later one is changed by the
// engine's change-all list without another step of the dialog.
TEST_F(SpellingCheck, ChangeAllReachesALaterOccurrenceWithoutADialogStep) {
  InstallSpellingEngine(&engine_);
  edit_->SetText(T("teh cat sat on teh mat"), false);
  gOnDialogWindow = [](TbxWindow window) { PostClickIn(window, kChangeAllH, kChangeAllV); };
  RunInProcess([&] { edit_->CheckSpelling(); });
  EXPECT_EQ(Ascii(*edit_), "the cat sat on the mat");
  EXPECT_EQ(Count(kDialOpenForm), 1);
  EXPECT_EQ(Count(kDialStep), 1) << "the second one needs no step of the dialog";
}

// Without an engine (the program installs none) nothing is asked at all.
TEST_F(SpellingCheck, WithoutAnEngineACheckDoesNothing) {
  edit_->SetText(T("teh"), false);
  RunInProcess([&] { edit_->CheckSpelling(); });
  EXPECT_EQ(Ascii(*edit_), "teh");
  EXPECT_EQ(Count(kDialNewOwnContext), 0);
  EXPECT_EQ(engine_.checks, 0);
}

// A 40000-character text: the first chunk is 32000 characters cut back to
// its last sentence end; one without a place to cut loses its last
// character, so the check moves on.
TEST_F(SpellingCheck, ChunksAreCutAtTheirLastSentenceEnd) {
  std::string text(40000, 'a');
  text[30000] = '.';
  edit_->SetText(T(text), false);
  VFrameTextEditSpellCheckerCom client(edit_);
  std::string chunk;
  client.GetTextChunk(0, 40000, &chunk);
  EXPECT_EQ(chunk.size(), 30001u);
  EXPECT_EQ(chunk.back(), '.');
  struct Case {
    std::string text;
    size_t size;
  };
  std::string withWide(32000, 'b');
  withWide[31000] = '*';  // a character the 8-bit text cannot hold
  for (const Case& c : {Case{std::string(32000, 'b'), 31999}, Case{withWide, 31001},
                        Case{std::string(31999, 'b'), 31999}, Case{"ab.cd", 5}}) {
    std::string cut = c.text;
    CutSpellingChunk(&cut);
    EXPECT_EQ(cut.size(), c.size);
  }
}

}  // namespace
