// The reader of template text (the language is described in swap_template.h).
//
// Each node is read into a work node with room for kSwapMaxChildren children
// and then copied into a pool record sized to what it holds (the record layout
// is in swap_template_int.h).  Field and template names are resolved as the
// line is read, so a template can only use templates defined before it.
#include <cstring>
#include <string_view>

#include "resources/pseudo/swap_template_int.h"

namespace {

struct Token {
  std::string_view text;
  bool bracketed = false;
};

// One line cut into tokens; at most 128 tokens fit in 255 characters.
struct Line {
  Token tokens[128];
  int32_t count = 0;
};

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '[' || c == ']'; }

class LineReader {
 public:
  LineReader(const char* text, int32_t length) : text_(text), length_(length > 0 ? length : 0) {}

  // The next line that holds a token.  kEofErr at the end of the text,
  // kParamErr for a line of more than kSwapMaxLine characters.
  OSErr Next(Line* line) {
    while (pos_ < length_) {
      int32_t start = pos_;
      while (pos_ < length_ && text_[pos_] != '\r' && text_[pos_] != '\n') ++pos_;
      int32_t end = pos_;
      SkipLineEnd();
      if (end - start > kSwapMaxLine) return kParamErr;
      Split(std::string_view(text_ + start, size_t(end - start)), line);
      if (line->count > 0) return kNoErr;
    }
    return kEofErr;
  }

 private:
  // CR, LF, CR LF and LF CR each end one line.
  void SkipLineEnd() {
    if (pos_ >= length_) return;
    char first = text_[pos_++];
    if (pos_ < length_) {
      char second = text_[pos_];
      if ((first == '\r' && second == '\n') || (first == '\n' && second == '\r')) ++pos_;
    }
  }

  static void Split(std::string_view s, Line* line) {
    line->count = 0;
    size_t i = 0;
    while (i < s.size()) {
      bool bracket = false;
      while (i < s.size() && IsSeparator(s[i])) bracket |= s[i++] == '[';
      if (i >= s.size()) break;
      size_t start = i;
      while (i < s.size() && !IsSeparator(s[i])) ++i;
      line->tokens[line->count++] = {s.substr(start, i - start), bracket};
    }
  }

  const char* text_;
  int32_t length_;
  int32_t pos_ = 0;
};

// A decimal number with an optional sign; reading stops at the first other
// character; none gives 0.  Clamped to the 32-bit range.
int32_t ParseNumber(std::string_view s) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int64_t value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    value = value * 10 + (s[i] - '0');
    if (value > INT32_MAX) value = int64_t(INT32_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  return int32_t(value);
}

// A token as a length-prefixed name (tokens are at most 255 characters).
void TokenToName(std::string_view token, unsigned char name[256]) {
  name[0] = uint8_t(token.size());
  std::memcpy(name + 1, token.data(), token.size());
}

bool SameName(const unsigned char* name, std::string_view token) {
  return name[0] == token.size() && std::memcmp(name + 1, token.data(), token.size()) == 0;
}

bool IsField(int32_t kind) {
  return kind == kSwapBytes || kind == kSwapShorts || kind == kSwapLongs || kind == kSwapReals;
}

// A node being read.
struct WorkNode {
  int32_t kind = 0;
  int32_t number = 0;
  SwapNode* sub = nullptr;
  SwapNode* children[kSwapMaxChildren];
  int32_t count = 0;
  unsigned char name[256] = {0};
};

class TemplateReader {
 public:
  TemplateReader(const char* text, int32_t length, const SwapKeywords& keywords)
      : lines_(text, length), keywords_(keywords) {}

  OSErr ReadAll() {
    for (;;) {
      SwapNode* node = nullptr;
      OSErr err = ReadNode(nullptr, 0, &node);
      if (err == kEofErr) return kNoErr;  // the end of the text ends the reading
      if (err != kNoErr) return err;
      // Only templates are kept; another line outside a template names nothing.
      if (NodeHead(node)->kind == kSwapTemplate) SwapTableSet(NodeHead(node)->number, node);
    }
  }

 private:
  int32_t KindOf(const Token& token) const {
    for (int32_t k = 1; k <= kSwapKindCount; ++k) {
      const unsigned char* word = keywords_.text[k];
      if (word[0] != 0 && SameName(word, token.text)) return k;
    }
    return kSwapTemplate;
  }

  // The position of the field named token among the children of the node
  // being read (the latest of that name), or -1.
  static int32_t ResolveField(const WorkNode* container, const Token& token) {
    if (container == nullptr) return -1;
    for (int32_t i = container->count - 1; i >= 0; --i) {
      const SwapNode* child = container->children[i];
      if (IsField(NodeHead(child)->kind) && SameName(NodeName(child), token.text)) return i;
    }
    return -1;
  }

  static SwapNode* ResolveTemplate(const Token& token) {
    unsigned char name[256];
    TokenToName(token.text, name);
    return SwapTableFind(name);
  }

  // Reads the node of the next line into *out; container is the node whose
  // children are being read (null at the top), level its nesting.
  OSErr ReadNode(const WorkNode* container, int32_t level, SwapNode** out) {
    if (level > kSwapMaxDepth) return kParamErr;
    OSErr err = lines_.Next(&line_);
    if (err != kNoErr) return err;
    WorkNode work;
    work.kind = KindOf(line_.tokens[0]);
    const Token* arg1 = line_.count > 1 ? &line_.tokens[1] : nullptr;
    const Token* arg2 = line_.count > 2 ? &line_.tokens[2] : nullptr;
    int32_t closing = 0;
    switch (work.kind) {
      case kSwapBytes:
      case kSwapShorts:
      case kSwapLongs:
      case kSwapReals:
        work.number = 1;
        if (arg1 && arg1->bracketed) work.number = ParseNumber(arg1->text);
        if (arg1 && !arg1->bracketed) TokenToName(arg1->text, work.name);
        break;
      case kSwapSkip: work.number = arg1 ? ParseNumber(arg1->text) : 0; break;
      case kSwapRepeatCount:
        work.number = arg1 ? ParseNumber(arg1->text) : 0;
        work.sub = arg2 ? ResolveTemplate(*arg2) : nullptr;
        break;
      case kSwapRepeatByField:
        work.number = arg1 ? ResolveField(container, *arg1) : -1;
        work.sub = arg2 ? ResolveTemplate(*arg2) : nullptr;
        break;
      case kSwapChoice:
        work.number = arg1 ? ResolveField(container, *arg1) : -1;
        closing = kSwapEndChoice;
        break;
      case kSwapGroup:
        work.number = arg1 ? ParseNumber(arg1->text) : 0;
        closing = kSwapEndGroup;
        break;
      case kSwapTemplate:
        TokenToName(line_.tokens[0].text, work.name);
        work.number = arg1 ? ParseNumber(arg1->text) : 0;
        closing = kSwapEndTemplate;
        break;
      default: break;
    }
    if (closing != 0) {
      err = ReadChildren(&work, closing, level);
      if (err != kNoErr) return err;
    }
    return Finish(work, out);
  }

  // Children follow, each by the same rules, up to the closing line.
  OSErr ReadChildren(WorkNode* work, int32_t closing, int32_t level) {
    for (;;) {
      SwapNode* child = nullptr;
      OSErr err = ReadNode(work, level + 1, &child);
      if (err != kNoErr) return err;
      if (NodeHead(child)->kind == closing) return kNoErr;
      if (work->count == kSwapMaxChildren) return kParamErr;
      work->children[work->count++] = child;
    }
  }

  // Copies the work node into a pool record of its final size.
  static OSErr Finish(const WorkNode& work, SwapNode** out) {
    int32_t below = work.sub ? NodeHead(work.sub)->depth : 0;
    for (int32_t i = 0; i < work.count; ++i) {
      if (NodeHead(work.children[i])->depth > below) below = NodeHead(work.children[i])->depth;
    }
    if (below + 1 > kSwapMaxDepth) return kParamErr;
    uint32_t size = NodeRecordSize(work.count, work.name[0]);
    auto* node = static_cast<SwapNode*>(SwapPoolAllocate(size));
    if (node == nullptr) return kMemFullErr;
    SwapNodeHead head = {work.kind, work.number, 0, work.count, below + 1};
    std::memcpy(node, &head, sizeof head);
    std::memcpy(node + kSwapNodeSubOffset, &work.sub, sizeof work.sub);
    std::memcpy(node + kSwapNodeChildrenOffset, work.children, 8 * size_t(work.count));
    std::memcpy(node + kSwapNodeChildrenOffset + 8 * work.count, work.name, 1 + work.name[0]);
    *out = node;
    return kNoErr;
  }

  LineReader lines_;
  const SwapKeywords& keywords_;
  Line line_;
};

}  // namespace

int16_t ReadSwapTemplateText(const char* text, int32_t length, const SwapKeywords& keywords) {
  if (text == nullptr) return kNoErr;
  TemplateReader reader(text, length, keywords);
  return reader.ReadAll();
}
