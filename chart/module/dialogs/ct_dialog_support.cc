#include "chart/module/dialogs/ct_dialog_support.h"

#include <algorithm>
#include <cstring>

#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/host/ct_host_services.h"
#include "kernel/system/host_objects.h"
#include "platform/tbx_dispatch.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_windows.h"

namespace {

constexpr int32_t kFormatCount = 29;
constexpr int16_t kNoFormatItem = 16;
// The format pop-up's elements hold at most 80 characters.
constexpr int32_t kPopUpElements = 30;

bool SamePString(const uint8_t* a, const uint8_t* b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

void InvalidateFrame(CtArea* area, TbxHandle object) {
  TbxRect r{};
  CtDocToPortRect(area, CtObjectBoundsOf(area, object), &r);
  if (r.bottom > r.top && r.right > r.left) TbxInvalRect(r);
}

constexpr int16_t kClickEvent = 4;

// The dialog whose pass is running: the router hears its events.
CtDialog* gListening = nullptr;

void Router(uint32_t /*dialog*/, const TbxEvent* /*event*/, TbxConstPString name, int16_t code) {
  if (gListening != nullptr) CtDialogHeard(gListening, name, code);
}

}  // namespace

void CtDialogHeard(CtDialog* d, const uint8_t* name, int16_t code) {
  if (d->heardCount_ >= CtDialog::kMaxEvents) return;
  CtDialog::Event& e = d->heard_[d->heardCount_++];
  e.code = code;
  const uint8_t n = name != nullptr ? std::min<uint8_t>(name[0], 31) : 0;
  e.name[0] = n;
  if (n != 0) std::memcpy(e.name + 1, name + 1, n);
  // Answered now, it is not handed back after the pass.
  if (d->react_ && d->next_ == d->heardCount_ - 1) {
    d->Deliver();
    d->react_();
  }
}

CtDialog::CtDialog() : port_(TbxPortGet()) {
  context_ = CtHostNewDialogContext();
  entered_ = CtHostEnterDialog(context_, &saved_) == 0;
  router_ =
      HostObjectRegister(HostObjectKind::kDialogEventRouter, reinterpret_cast<void*>(&Router), 0);
}

CtDialog::~CtDialog() {
  End();
  if (router_ != 0) HostObjectRelease(router_);
}

bool CtDialog::Open(const char* form, int16_t titleItem) {
  uint8_t title[256] = {0};
  if (titleItem > 0) TbxStringListGetItem(title, kCtTitleList, titleItem);
  return OpenWithTitle(form, title);
}

bool CtDialog::OpenWithTitle(const char* form, const uint8_t* title) {
  if (entered_) CtHostLeaveDialog(context_, saved_);
  entered_ = false;
  dialog_ = CtHostOpenDialog(form, title, 1, 1, kCtModalDialogKind, 0, context_);
  return dialog_ != 0;
}

bool CtDialog::Step() {
  if (dialog_ == 0 || ended_) return false;
  if (next_ < heardCount_) return Deliver();
  if (finished_) return false;
  heardCount_ = next_ = 0;
  uint8_t hostHit[256] = {0};
  bool cancelled = false;
  // Passes may nest (a preview drawn inside a pass): the outer listener
  // is restored afterwards.
  CtDialog* outer = gListening;
  gListening = this;
  finished_ = router_ != 0 ? CtHostDialogStepEvent(dialog_, router_, hostHit, &cancelled)
                           : CtHostDialogStep(dialog_, hostHit, &cancelled);
  gListening = outer;
  cancelled_ = cancelled;
  // The object that ended the pass counts as clicked, once.
  const bool heard = heardCount_ > 0 && heard_[heardCount_ - 1].code == kClickEvent &&
                     std::memcmp(heard_[heardCount_ - 1].name, hostHit, hostHit[0] + 1u) == 0;
  if (hostHit[0] != 0 && !heard) CtDialogHeard(this, hostHit, kClickEvent);
  if (next_ < heardCount_) return Deliver();
  hit_[0] = 0;
  eventCount_ = 0;
  return !finished_;
}

// One heard event at a time: a click is the hit of its turn.
bool CtDialog::Deliver() {
  const Event& e = heard_[next_++];
  events_[0] = e;
  eventCount_ = 1;
  hit_[0] = 0;
  if (e.code == kClickEvent) std::memcpy(hit_, e.name, e.name[0] + 1u);
  return true;
}

bool CtDialog::Hit(const char* pattern) const { return CtHitMatches(hit_, pattern); }

bool CtDialog::Raised(int16_t code, const char* pattern) const {
  for (int32_t i = 0; i < eventCount_; ++i)
    if (events_[i].code == code && CtHitMatches(events_[i].name, pattern)) return true;
  return false;
}

void CtDialog::End() {
  if (ended_) return;
  ended_ = true;
  if (entered_) CtHostLeaveDialog(context_, saved_);
  entered_ = false;
  if (dialog_ != 0) CtHostCloseDialog(dialog_);
  TbxPortSet(port_);
}

bool CtHitMatches(const uint8_t* hit, const char* pattern) {
  if (hit == nullptr || pattern == nullptr) return false;
  const size_t n = std::strlen(pattern);
  if (n > 0 && pattern[n - 1] == '@')
    return hit[0] >= n - 1 && std::memcmp(hit + 1, pattern, n - 1) == 0;
  return hit[0] == n && std::memcmp(hit + 1, pattern, n) == 0;
}

int16_t CtHitSuffix(const uint8_t* hit, const char* pattern) {
  if (!CtHitMatches(hit, pattern)) return -1;
  const size_t n = std::strlen(pattern) - 1;
  if (hit[0] <= n) return -1;
  const uint8_t c = hit[n + 1];
  if (c >= '0' && c <= '9') return int16_t(c - '0');
  if (c >= 'A' && c <= 'Z') return int16_t(c - 'A' + 1);
  return -1;
}

void CtIndexedName(const char* prefix, char suffix, char out[32]) {
  size_t n = std::strlen(prefix);
  if (n > 30) n = 30;
  std::memcpy(out, prefix, n);
  out[n] = suffix;
  out[n + 1] = 0;
}

void CtSetPopUp(int32_t dialog, const char* name, int16_t menu, int32_t item) {
  CtHostFillFromResource(dialog, name, TbxFourCC("MENU"), menu);
  CtHostSetItemNumber(dialog, name, item);
}

void CtFillFormatPopUp(int32_t dialog, const char* popUp, const char* field,
                       const uint8_t* stored) {
  CtHostNewFixedArray(dialog, popUp);
  uint8_t text[256] = {0};
  TbxStringListGetItem(text, kCtDialogTexts, kNoFormatItem);
  CtHostAppendToArray(dialog, popUp, kPopUpElements, text);
  int32_t chosen = 1;
  for (int16_t i = 1; i <= kFormatCount; ++i) {
    text[0] = 0;
    TbxStringListGetItem(text, kCtFormatList, i);
    CtHostAppendToArray(dialog, popUp, kPopUpElements, text);
    if (stored != nullptr && stored[0] != 0 && SamePString(text, stored)) chosen = i + 1;
  }
  CtHostSetItemNumber(dialog, popUp, chosen);
  const uint8_t empty[1] = {0};
  CtHostSetDialogString(dialog, field, stored != nullptr ? stored : empty);
}

void CtFormatPopUpChosen(int32_t dialog, const char* popUp, const char* field) {
  const int32_t element = CtHostGetDialogLong(dialog, popUp);
  uint8_t text[256] = {0};
  if (element > 1) CtHostGetArrayString(dialog, popUp, element, text);
  CtHostSetDialogString(dialog, field, text);
}

int16_t CtItemOfValue(const CtValueItem* table, int32_t count, int16_t stored, int16_t fallback) {
  for (int32_t i = 0; i < count; ++i)
    if (table[i].stored == stored) return table[i].item;
  return fallback;
}

int16_t CtValueOfItem(const CtValueItem* table, int32_t count, int16_t item, int16_t fallback) {
  for (int32_t i = 0; i < count; ++i)
    if (table[i].item == item) return table[i].stored;
  return fallback;
}

void CtRedrawAfterOptions(CtArea* area, TbxHandle object, bool legendChanged) {
  const TbxHandle chart = CtChartOfObject(object);
  CtMarkChanged(area);
  CtCommitPendingUndo(area);
  CtMarkObjectChanged(area, object);
  InvalidateFrame(area, object);
  if (legendChanged) {
    CtSendLegendChanged(area, chart);
    CtBoundsFromChartFrame(area, object);
  } else {
    CtRelayoutChartObject(area, object);
  }
  CtUpdateSelectionBounds(area);
  InvalidateFrame(area, object);
}
