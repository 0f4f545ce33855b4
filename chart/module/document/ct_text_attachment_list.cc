#include "chart/module/document/ct_text_attachment_list.h"

#include <algorithm>
#include <cstring>

#include "chart/module/data/ct_styles.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_doc_stream.h"
#include "chart/module/document/ct_text_attachment.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_memory.h"

namespace {

uint8_t* Bytes(TbxHandle h) { return static_cast<uint8_t*>(CtHandleData(h)); }

int16_t Get16(TbxHandle a, int32_t at) { return CtLoad<int16_t>(Bytes(a), at); }
void Put16(TbxHandle a, int32_t at, int32_t v) { CtStore<int16_t>(Bytes(a), at, int16_t(v)); }

int16_t MemoryError() { return TbxMemoryError() != 0 ? TbxMemoryError() : int16_t(-108); }

// The two text lengths, or false when the block does not hold them.
bool TextLengths(TbxHandle a, int32_t* reference, int32_t* format) {
  const int32_t size = CtHandleSize(a);
  if (size < kCtAttachTexts) return false;
  *reference = Get16(a, kCtAttachReferenceLength);
  *format = Get16(a, kCtAttachFormatLength);
  return *reference >= 0 && *format >= 0 && kCtAttachTexts + *reference + *format <= size;
}

}  // namespace

bool CtAttachmentSpan(TbxHandle attachment, int32_t* S, int32_t* E) {
  if (CtHandleSize(attachment) < kCtAttachTexts) return false;
  *S = Get16(attachment, kCtAttachStart) - 1;
  *E = *S + std::max<int32_t>(Get16(attachment, kCtAttachLength), 0);
  return true;
}

void CtSnapToAttachments(TbxHandle list, int32_t* start, int32_t* end) {
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    int32_t S = 0, E = 0;
    if (!CtAttachmentSpan(CtListAt(list, i), &S, &E)) continue;
    if (S < *start && *start < E) *start = S;
    if (S < *end && *end < E) *end = E;
  }
}

void CtAttachmentsInRange(int32_t start, int32_t end, TbxHandle list, int32_t* first,
                          int32_t* last) {
  *first = *last = 0;
  if (start >= end) return;
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    int32_t S = 0, E = 0;
    if (!CtAttachmentSpan(CtListAt(list, i), &S, &E) || !(S < end && start < E)) continue;
    if (*first == 0) *first = i + 1;
    *last = i + 1;
  }
}

void CtRemoveAttachments(CtArea* /*area*/, int32_t first, int32_t last, TbxHandle list) {
  const int32_t count = CtListCount(list);
  first = std::max(first, 1);
  last = std::min(last, count);
  if (first > last) return;
  for (int32_t i = first; i <= last; ++i) CtDisposeHandle(CtListAt(list, i - 1));
  const int32_t removed = last - first + 1;
  for (int32_t i = last; i < count; ++i) CtListPut(list, i - removed, CtListAt(list, i));
  CtSetListCount(int16_t(count - removed), list);
}

void CtShiftAttachments(int32_t p, int32_t delta, TbxHandle list) {
  if (delta == 0) return;
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle a = CtListAt(list, i);
    int32_t S = 0, E = 0;
    if (CtAttachmentSpan(a, &S, &E) && S >= p) Put16(a, kCtAttachStart, S + 1 + delta);
  }
}

int32_t CtAttachmentIndexAt(int32_t p, TbxHandle list) {
  int32_t n = 0;
  for (; n < CtListCount(list); ++n) {
    int32_t S = 0, E = 0;
    if (CtAttachmentSpan(CtListAt(list, n), &S, &E) && S >= p) break;
  }
  return n;
}

int16_t CtInsertAttachment(TbxHandle list, int32_t index, TbxHandle attachment) {
  const int32_t count = CtListCount(list);
  index = std::clamp(index, 0, count);
  if (CtSetListCount(int16_t(count + 1), list) != 0 || CtListCount(list) != count + 1)
    return MemoryError();
  for (int32_t i = count; i > index; --i) CtListPut(list, i, CtListAt(list, i - 1));
  CtListPut(list, index, attachment);
  return 0;
}

int16_t CtMergeAttachments(int32_t p, TbxHandle source, TbxHandle destination) {
  const int32_t at = CtAttachmentIndexAt(p, destination);
  const int32_t n = CtListCount(source);
  for (int32_t i = 0; i < n; ++i) {
    if (const int16_t e = CtInsertAttachment(destination, at + i, CtListAt(source, i)); e != 0) {
      // What could not move stays with the source, which its owner disposes.
      for (int32_t k = i; k < n; ++k) CtListPut(source, k - i, CtListAt(source, k));
      CtSetListCount(int16_t(n - i), source);
      return e;
    }
  }
  CtDisposeHandle(source);
  return 0;
}

TbxHandle CtCopyRangeAttachments(int32_t start, int32_t end, TbxHandle list) {
  int32_t first = 0, last = 0;
  CtAttachmentsInRange(start, end, list, &first, &last);
  if (first == 0) return {};
  TbxHandle copy = CtNewHandle(2);
  if (!copy) return {};
  int32_t n = 0;
  for (int32_t i = first; i <= last; ++i) {
    TbxHandle a = CtListAt(list, i - 1);
    int32_t S = 0, E = 0;
    if (!CtAttachmentSpan(a, &S, &E) || CtHandToHand(&a) != 0) continue;
    Put16(a, kCtAttachStart, S + 1 - start);
    if (CtInsertAttachment(copy, n, a) != 0) {
      CtDisposeHandle(a);
      break;
    }
    ++n;
  }
  if (n == 0) CtDisposeHandle(copy);
  return n == 0 ? TbxHandle{} : copy;
}

TbxHandle CtCopyAttachmentList(TbxHandle list, int16_t* error) {
  *error = 0;
  if (!list) return {};
  TbxHandle copy = list;
  if (CtHandToHand(&copy) != 0) {
    *error = MemoryError();
    return {};
  }
  const int32_t count = CtListCount(copy);
  for (int32_t i = 0; i < count; ++i) {
    TbxHandle a = CtListAt(list, i);
    if (CtHandToHand(&a) == 0) {
      CtListPut(copy, i, a);
      continue;
    }
    *error = MemoryError();
    CtSetListCount(int16_t(i), copy);
    CtDisposeAttachmentList(&copy);
    return {};
  }
  return copy;
}

void CtDisposeAttachmentList(TbxHandle* list) {
  if (!*list) return;
  for (int32_t i = 0; i < CtListCount(*list); ++i) CtDisposeHandle(CtListAt(*list, i));
  CtDisposeHandle(*list);
  *list = {};
}

void CtDropRangeAttachments(CtArea* area, int32_t start, int32_t end, TbxHandle* list) {
  if (!*list) return;
  int32_t first = 0, last = 0;
  CtAttachmentsInRange(start, end, *list, &first, &last);
  if (first != 0) CtRemoveAttachments(area, first, last, *list);
  CtShiftAttachments(start, -(end - start), *list);
  if (CtListCount(*list) == 0) CtDisposeAttachmentList(list);
}

bool CtCheckTextEdit(TbxTextEdit edit, int32_t n, TbxHandle* list) {
  int32_t start = 0, end = 0;
  TbxTextEditGetSelection(edit, &start, &end);
  const auto length = int32_t(TbxTextEditText(edit).size());
  if (length - (end - start) + n > kCtMaxText) return false;
  if (!*list) return true;
  int32_t s = start, e = end;
  CtSnapToAttachments(*list, &s, &e);
  if (s != start || e != end) TbxTextEditSetSelection(edit, s, e);
  int32_t first = 0, last = 0;
  CtAttachmentsInRange(s, e, *list, &first, &last);
  if (first != 0) CtRemoveAttachments(nullptr, first, last, *list);
  CtShiftAttachments(s, n - (e - s), *list);
  if (CtListCount(*list) == 0) CtDisposeAttachmentList(list);
  return true;
}

std::string CtGetAttachmentText(TbxHandle attachment) {
  int32_t reference = 0, format = 0;
  if (!TextLengths(attachment, &reference, &format)) return {};
  return std::string(reinterpret_cast<const char*>(Bytes(attachment) + kCtAttachTexts),
                     size_t(std::min(reference, 255)));
}

std::string CtGetAttachmentFormat(TbxHandle attachment) {
  int32_t reference = 0, format = 0;
  if (!TextLengths(attachment, &reference, &format)) return {};
  return std::string(reinterpret_cast<const char*>(Bytes(attachment) + kCtAttachTexts + reference),
                     size_t(std::min(format, 255)));
}

int16_t CtSetAttachmentText(TbxHandle attachment, int32_t length, const char* text) {
  int32_t reference = 0, format = 0;
  if (length < 0 || length > 32767 || !TextLengths(attachment, &reference, &format))
    return kParamErr;
  // The format text follows the reference text: it moves with its end.
  std::string kept(reinterpret_cast<const char*>(Bytes(attachment) + kCtAttachTexts + reference),
                   size_t(format));
  if (CtResizeHandleZeroed(attachment, kCtAttachTexts + length + format) != 0) return MemoryError();
  if (length > 0) std::memcpy(Bytes(attachment) + kCtAttachTexts, text, size_t(length));
  if (format > 0)
    std::memcpy(Bytes(attachment) + kCtAttachTexts + length, kept.data(), kept.size());
  Put16(attachment, kCtAttachReferenceLength, length);
  return 0;
}

int16_t CtSetAttachmentFormat(TbxHandle attachment, int32_t length, const char* text) {
  int32_t reference = 0, format = 0;
  if (length < 0 || length > 32767 || !TextLengths(attachment, &reference, &format))
    return kParamErr;
  if (CtResizeHandleZeroed(attachment, kCtAttachTexts + reference + length) != 0)
    return MemoryError();
  if (length > 0) std::memcpy(Bytes(attachment) + kCtAttachTexts + reference, text, size_t(length));
  Put16(attachment, kCtAttachFormatLength, length);
  return 0;
}
