#include "platform/tbx_print_job.h"

#include <cstring>

#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_script.h"

namespace {

constexpr TbxRect kDefaultPage = {0, 0, 756, 576};
constexpr int32_t kPageRect = 8;

struct State {
  std::vector<TbxHandle> pages;
  int32_t documents = 0;
  bool jobAnswer = true;
  bool styleAnswer = true;
  int32_t cancelAfter = 0;
  int16_t error = 0;
  TbxHandle recording{};
  TbxPort savedPort = 0;
};

State& S() {
  static State state;
  return state;
}

TbxRect PageOf(TbxHandle record) {
  TbxRect page{};
  if (TbxHandleIsValid(record) && TbxHandleGetSize(record) >= kTbxPrintRecordSize)
    std::memcpy(&page, static_cast<const uint8_t*>(TbxHandleDeref(record)) + kPageRect,
                sizeof page);
  if (page.bottom <= page.top || page.right <= page.left) page = kDefaultPage;
  return page;
}

}  // namespace

namespace {

constexpr int32_t kPaperRect = 16;
constexpr int16_t kPaperMargin = 18;  // a quarter of an inch the printer cannot reach

// A page a person chose: the page at the paper's printable origin, the
// paper a quarter of an inch larger all round.
void SetPage(TbxHandle record, int16_t width, int16_t height) {
  const TbxRect page{0, 0, height, width};
  const TbxRect paper{-kPaperMargin, -kPaperMargin, int16_t(height + kPaperMargin),
                      int16_t(width + kPaperMargin)};
  auto* bytes = static_cast<uint8_t*>(TbxHandleDeref(record));
  std::memcpy(bytes + kPageRect, &page, sizeof page);
  std::memcpy(bytes + kPaperRect, &paper, sizeof paper);
}

}  // namespace

bool TbxPrintStyleDialog(TbxHandle record) {
  if (!TbxPrintValidate(record)) return false;
  int16_t width = 0, height = 0;
  bool cancelled = false;
  if (tbx::TakePageSetupAnswer(&width, &height, &cancelled)) {
    if (cancelled) return false;
    SetPage(record, width, height);
    return true;
  }
  return S().styleAnswer;
}

bool TbxPrintJobDialog(TbxHandle record) { return TbxPrintValidate(record) && S().jobAnswer; }

bool TbxPrintValidate(TbxHandle record) {
  if (!TbxHandleIsValid(record) || TbxHandleGetSize(record) < kTbxPrintRecordSize) return false;
  const TbxRect page = PageOf(record);
  std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(record)) + kPageRect, &page, sizeof page);
  return true;
}

TbxPort TbxPrintOpenDoc(TbxHandle record) {
  State& s = S();
  s.error = 0;
  const TbxPort port = TbxPortNew(PageOf(record), 0);
  if (port == 0) {
    s.error = -108;
    return 0;
  }
  ++s.documents;
  s.savedPort = TbxPortGet();
  TbxPortSet(port);
  return port;
}

void TbxPrintCloseDoc(TbxPort port) {
  State& s = S();
  if (s.recording) TbxPrintClosePage(port);
  if (TbxPortGet() == port) TbxPortSet(s.savedPort);
  TbxPortDispose(port);
}

void TbxPrintOpenPage(TbxPort port) {
  State& s = S();
  if (s.error != 0) return;
  TbxPortSet(port);
  s.recording = TbxPictureOpen(TbxPortRect());
  if (!s.recording) s.error = -108;
}

void TbxPrintClosePage(TbxPort port) {
  State& s = S();
  if (!s.recording) return;
  TbxPortSet(port);
  TbxPictureClose();
  s.pages.push_back(s.recording);
  s.recording = {};
  if (s.cancelAfter > 0 && int32_t(s.pages.size()) >= s.cancelAfter) s.error = kTbxPrintCancelled;
}

void TbxPrintSpoolFile(TbxHandle /*record*/) {}

int16_t TbxPrintError() { return S().error; }
void TbxPrintSetError(int16_t error) { S().error = error; }

namespace tbx {

const std::vector<TbxHandle>& PrintedPages() { return S().pages; }
int32_t PrintDocumentsOpened() { return S().documents; }
void SetPrintJobAnswer(bool accept) { S().jobAnswer = accept; }
void SetPrintStyleAnswer(bool accept) { S().styleAnswer = accept; }
void CancelPrintingAfter(int32_t pages) { S().cancelAfter = pages; }

void ResetPrintJobs() {
  State& s = S();
  for (TbxHandle page : s.pages) TbxHandleDispose(page);
  s = State{};
}

}  // namespace tbx
