// The template table, its pool, the keywords and the template file.
#include "resources/pseudo/swap_template.h"

#include <cstring>
#include <vector>

#include "kernel/containers/pool_allocator.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/swap_template_int.h"

bool SwapErrorFlag = false;

namespace {

constexpr int16_t kKeywordListId = 10132;
constexpr char kTemplateFileName[] = "ByteSwap.txt";

// The records' pool: a pool allocator of the template set's own, so that the
// templates outlive any other pool and stay valid to the end of the program.
VPoolAllocator& Pool() {
  static VPoolAllocator pool;
  return pool;
}

struct TemplateTable {
  bool ready = false;            // compiled-in templates entered
  std::vector<SwapNode*> slots;  // slot n: template n (slot 0 unused)
  bool keywordsRead = false;
  SwapKeywords keywords;
  SwapTemplateFolderProc folderProc = nullptr;
};

TemplateTable& Table() {
  static TemplateTable table;
  return table;
}

void EnsureBuiltIn() {
  TemplateTable& t = Table();
  if (t.ready) return;
  t.ready = true;
  ReadSwapTemplateText(kBuiltInSwapTemplates, int32_t(std::strlen(kBuiltInSwapTemplates)),
                       BuiltInSwapKeywords());
}

void SetKeyword(SwapKeywords* k, int32_t kind, const char* text) {
  size_t n = std::strlen(text);
  k->text[kind][0] = uint8_t(n);
  std::memcpy(k->text[kind] + 1, text, n);
}

// The keyword list of the program's resource file, read once; the built-in
// texts when the list is not there.
const SwapKeywords& FileKeywords() {
  TemplateTable& t = Table();
  if (t.keywordsRead) return t.keywords;
  t.keywordsRead = true;
  t.keywords = BuiltInSwapKeywords();
  if (!TbxResourceGet(TbxFourCC("STR#"), kKeywordListId)) return t.keywords;
  for (int32_t kind = 1; kind <= kSwapKindCount; ++kind) {
    TbxStr255 item;
    TbxStringListGetItem(item, kKeywordListId, int16_t(kind + 1));
    uint8_t n = item[0] < kSwapKeywordSlot - 1 ? item[0] : kSwapKeywordSlot - 1;
    t.keywords.text[kind][0] = n;
    std::memcpy(t.keywords.text[kind] + 1, item + 1, n);
  }
  return t.keywords;
}

// Reads the whole file at path into memory and reads its templates.
int16_t LoadFile(const std::string& path) {
  TbxFileSpec fileSpec;
  OSErr err = TbxPathToFileSpec(path, &fileSpec);
  if (err == kDirNFErr) return -1;
  if (err != kNoErr) return err;
  int16_t ref = 0;
  err = TbxFileOpenSpec(fileSpec, kTbxReadPerm, &ref);
  if (err != kNoErr) return err;
  int64_t length = 0;
  err = TbxFileGetLength(ref, &length);
  if (err == kNoErr && length > INT32_MAX) err = kMemFullErr;
  char* text = nullptr;
  if (err == kNoErr && length > 0) {
    text = static_cast<char*>(TbxPtrNew(int32_t(length)));
    if (text == nullptr) err = kMemFullErr;
  }
  int32_t count = int32_t(length);
  if (err == kNoErr && count > 0) err = TbxFileRead(ref, &count, text);
  TbxFileClose(ref);
  if (err == kNoErr) err = LoadSwapTemplatesFromText(text, count);
  if (text != nullptr) TbxPtrDispose(text);
  return err;
}

}  // namespace

// ---- The table ----

SwapNode* SwapTableGet(int32_t number) {
  EnsureBuiltIn();
  const auto& slots = Table().slots;
  if (number <= 0 || size_t(number) >= slots.size()) return nullptr;
  return slots[size_t(number)];
}

bool SwapTableSet(int32_t number, SwapNode* node) {
  if (number <= 0 || number > kSwapMaxTemplateNumber) return false;
  auto& slots = Table().slots;
  if (slots.size() <= size_t(number)) slots.resize(size_t(number) + 1, nullptr);
  slots[size_t(number)] = node;
  return true;
}

SwapNode* SwapTableFind(const unsigned char* name) {
  for (SwapNode* node : Table().slots) {
    if (node == nullptr) continue;
    const unsigned char* own = NodeName(node);
    if (own[0] == name[0] && std::memcmp(own + 1, name + 1, name[0]) == 0) return node;
  }
  return nullptr;
}

void* SwapPoolAllocate(uint32_t size) { return Pool().Allocate(size); }

const SwapKeywords& BuiltInSwapKeywords() {
  static const SwapKeywords keywords = [] {
    SwapKeywords k{};
    SetKeyword(&k, kSwapBytes, "Bytes");
    SetKeyword(&k, kSwapShorts, "Shorts");
    SetKeyword(&k, kSwapLongs, "Longs");
    SetKeyword(&k, kSwapPString, "PString");
    SetKeyword(&k, kSwapSkip, "Skip");
    SetKeyword(&k, kSwapRepeatByField, "RepeatByField");
    SetKeyword(&k, kSwapRepeatCount, "RepeatCount");
    SetKeyword(&k, kSwapEndTemplate, "EndTemplate");
    // Templates and the end of the text have no keyword line.
    SetKeyword(&k, kSwapReals, "Reals");
    SetKeyword(&k, kSwapChoice, "Choice");
    SetKeyword(&k, kSwapGroup, "Group");
    SetKeyword(&k, kSwapEndChoice, "EndChoice");
    SetKeyword(&k, kSwapEndGroup, "EndGroup");
    SetKeyword(&k, kSwapAlign2, "Align2");
    SetKeyword(&k, kSwapAlign4, "Align4");
    return k;
  }();
  return keywords;
}

// ---- Public calls ----

int16_t LoadSwapTemplates() {
  std::string folder;
  SwapTemplateFolderProc proc = Table().folderProc;
  if (proc == nullptr || !proc(&folder)) return -1;
  return LoadFile(folder + "/" + kTemplateFileName);
}

int16_t SwapTemplate() { return LoadSwapTemplates(); }

int16_t LoadSwapTemplatesFromText(const char* text, int32_t length) {
  EnsureBuiltIn();  // the compiled-in templates come first; the text's replace them
  return ReadSwapTemplateText(text, length, FileKeywords());
}

void SetSwapTemplateFolderProc(SwapTemplateFolderProc proc) { Table().folderProc = proc; }

bool HasSwapTemplate(int32_t number) { return SwapTableGet(number) != nullptr; }

void ResetSwapTemplates() {
  TemplateTable& t = Table();
  t.slots.clear();
  t.ready = false;
  t.keywordsRead = false;
  t.folderProc = nullptr;
  Pool().FreeAll();
  SwapErrorFlag = false;
}
