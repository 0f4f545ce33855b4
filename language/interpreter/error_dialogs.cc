#include "language/interpreter/error_dialogs.h"

#include <cstdio>

#include "platform/tbx_memory.h"

namespace {

// Released before the error dialog opens, so that it can be built when
// memory is exhausted; made again afterwards when missing.
constexpr int32_t kReserveBytes = 10000;
TbxHandle reserve;

ErrorDialogRequest last;

void ReleaseReserve() {
  if (reserve) TbxHandleDispose(reserve);
  reserve = TbxHandle{};
}

void RenewReserve() {
  if (!reserve) reserve = TbxHandleNew(kReserveBytes);
}

// No dialog context can run the form yet: the request is refused and said.
bool Refuse(ErrorDialogRequest* r) {
  std::string text;
  for (const std::string& m : r->mess) {
    if (m.empty()) continue;
    if (!text.empty()) text += " ";
    text += m;
  }
  std::fprintf(stderr, "qztools: %s (%s: not shown, the program has no dialog for it)\n",
               text.c_str(), r->form.c_str());
  r->shown = false;
  last = *r;
  return false;
}

}  // namespace

bool RunErrorDialog(ErrorDialogRequest* request) {
  ReleaseReserve();
  const bool closed = Refuse(request);
  RenewReserve();
  return closed;
}

bool RunRuntimeErrorWindow(ErrorDialogRequest* request) { return Refuse(request); }

ErrorDialogRequest LastErrorDialogRequest() { return last; }
void ClearLastErrorDialogRequest() { last = ErrorDialogRequest{}; }
