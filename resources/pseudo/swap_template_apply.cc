// The two appliers of the byte-swap templates (swap_template.h).
//
// A walk keeps a position (an offset from the buffer's start) and converts
// node by node.  Templates, groups and repetitions stop before a member once
// the position has reached the end; a run of integers converts only the values
// that lie wholly inside the buffer and stops at the first that does not.  So
// nothing outside the buffer is touched, and the position passes the end only
// through a skip (Bytes, Skip, PString, Reals), which is the overrun the
// result reports.  A choice whose selector matches none of its groups ends the
// walk without an error: the layout of what follows is not known.
#include <algorithm>
#include <cstring>

#include "platform/tbx_swap.h"
#include "resources/pseudo/swap_template.h"
#include "resources/pseudo/swap_template_int.h"

namespace {

// Steps a walk may take per byte of its buffer (plus a fixed allowance).  A
// layout needs a few visits per byte at most: every visit of a run or skip
// covers bytes, and containers and repetitions stop when they make no
// progress.  Only a text that nests repetitions of empty templates can ask for
// more, and its walk would not end in any useful time.
constexpr int64_t kStepsPerByte = 64;
constexpr int64_t kStepAllowance = 4096;

class Walker {
 public:
  Walker(bool fromFile, uint8_t* base, int64_t end)
      : fromFile_(fromFile), base_(base), end_(end), steps_(kStepAllowance + kStepsPerByte * end) {}

  int64_t position() const { return pos_; }
  bool exhausted() const { return exhausted_; }

  // Walks node at the current position; container is the node whose children
  // include it (where its field positions point), or null.
  void Walk(SwapNode* node, const SwapNode* container) {
    if (--steps_ < 0) {
      exhausted_ = true;
      return;
    }
    SwapNodeHead* head = NodeHead(node);
    int64_t number = head->number;
    switch (head->kind) {
      case kSwapBytes:
      case kSwapSkip: pos_ += std::max<int64_t>(number, 0); break;
      case kSwapReals: pos_ += 10 * std::max<int64_t>(number, 0); break;
      case kSwapShorts: Run(head, 2); break;
      case kSwapLongs: Run(head, 4); break;
      case kSwapPString:
        // The length byte is inside the buffer whenever a member is walked.
        pos_ += 1 + (pos_ < end_ ? base_[pos_] : 0);
        break;
      case kSwapRepeatByField: {
        int64_t count = 0;
        if (FieldValue(container, head->number, &count)) Repeat(NodeSub(node), count);
        break;
      }
      case kSwapRepeatCount: Repeat(NodeSub(node), number); break;
      case kSwapTemplate:
      case kSwapGroup: Members(node); break;
      case kSwapChoice: Choose(node, container); break;
      case kSwapAlign2: pos_ += pos_ % 2; break;
      case kSwapAlign4: pos_ += pos_ % 4; break;
      default:  // closing lines and the end of the text convert nothing
        break;
    }
  }

 private:
  bool Done() const { return pos_ >= end_ || exhausted_ || stopped_; }

  void Members(const SwapNode* node) {
    int32_t n = NodeHead(node)->childCount;
    for (int32_t i = 0; i < n && !Done(); ++i) Walk(NodeChild(node, i), node);
  }

  // A repetition stops at the end of the buffer, and after a pass that made
  // no progress: every later pass would convert nothing either.
  void Repeat(SwapNode* sub, int64_t count) {
    if (sub == nullptr) return;
    for (int64_t i = 0; i < count && !Done(); ++i) {
      int64_t start = pos_;
      Walk(sub, nullptr);
      if (pos_ == start) break;
    }
  }

  void Choose(SwapNode* choice, const SwapNode* container) {
    int64_t selector = 0;
    if (!FieldValue(container, NodeHead(choice)->number, &selector)) return;
    int32_t n = NodeHead(choice)->childCount;
    for (int32_t i = 0; i < n; ++i) {
      SwapNode* alternative = NodeChild(choice, i);
      if (NodeHead(alternative)->kind == kSwapGroup && NodeHead(alternative)->number == selector) {
        Walk(alternative, choice);
        return;
      }
    }
    stopped_ = true;
  }

  // The last value of the child at position index of container.
  static bool FieldValue(const SwapNode* container, int32_t index, int64_t* value) {
    if (container == nullptr || index < 0 || index >= NodeHead(container)->childCount) {
      return false;
    }
    *value = NodeHead(NodeChild(container, index))->lastValue;
    return true;
  }

  // Reverses head->number integers of width bytes, keeping the last one's
  // native value: after reversing from file order, before reversing to it.
  void Run(SwapNodeHead* head, int64_t width) {
    head->lastValue = 0;
    for (int64_t i = 0; i < head->number && pos_ + width <= end_; ++i) {
      uint8_t* at = base_ + pos_;
      if (fromFile_) Reverse(at, width);
      head->lastValue = NativeValue(at, width);
      if (!fromFile_) Reverse(at, width);
      pos_ += width;
    }
  }

  static void Reverse(uint8_t* at, int64_t width) {
    if (width == 2) {
      TbxSwap16(at);
    } else {
      TbxSwap32(at);
    }
  }

  // 16-bit values unsigned, 32-bit values signed.
  static int32_t NativeValue(const uint8_t* at, int64_t width) {
    if (width == 2) {
      uint16_t v;
      std::memcpy(&v, at, 2);
      return v;
    }
    int32_t v;
    std::memcpy(&v, at, 4);
    return v;
  }

  bool fromFile_;
  uint8_t* base_;
  int64_t end_;
  int64_t pos_ = 0;
  int64_t steps_;
  bool exhausted_ = false;
  bool stopped_ = false;  // an unmatched choice ended the walk
};

int16_t Apply(bool fromFile, int32_t number, void* buffer, int32_t native, int32_t* consumed,
              int32_t size) {
  if (consumed != nullptr) *consumed = 0;
  if (native == kSwapNativeOrder) return kNoErr;
  if (size < 0 || (buffer == nullptr && size > 0)) {
    SwapErrorFlag = true;
    return kParamErr;
  }
  SwapNode* node = SwapTableGet(number);
  if (node == nullptr) return kNoErr;
  SwapErrorFlag = false;
  Walker walker(fromFile, static_cast<uint8_t*>(buffer), size);
  walker.Walk(node, nullptr);
  if (consumed != nullptr) *consumed = int32_t(std::min<int64_t>(walker.position(), INT32_MAX));
  if (walker.position() > size || walker.exhausted()) {
    SwapErrorFlag = true;
    return kSwapOverrunErr;
  }
  return kNoErr;
}

}  // namespace

int16_t SwapTemplateFromFile(int32_t number, void* buffer, int32_t native, int32_t* consumed,
                             int32_t size) {
  return Apply(true, number, buffer, native, consumed, size);
}

int16_t SwapTemplateToFile(int32_t number, void* buffer, int32_t native, int32_t* consumed,
                           int32_t size) {
  return Apply(false, number, buffer, native, consumed, size);
}

int16_t SwapWithTemplate(int32_t number, void* buffer, int32_t native, int32_t* consumed,
                         int32_t size) {
  return SwapTemplateFromFile(number, buffer, native, consumed, size);
}

int16_t SwapTemplateApplyToNative(int32_t number, void* buffer, int32_t native, int32_t* consumed,
                                  int32_t size) {
  return SwapTemplateFromFile(number, buffer, native, consumed, size);
}

int16_t SwapTemplateApplyToStored(int32_t number, void* buffer, int32_t native, int32_t* consumed,
                                  int32_t size) {
  return SwapTemplateToFile(number, buffer, native, consumed, size);
}
