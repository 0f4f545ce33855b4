#include "commands/builtin/alert_commands.h"

#include <algorithm>
#include <cstring>

#include "commands/blob/blob_params.h"
#include "commands/builtin/command_frame.h"
#include "language/dialogs/dialog_accessors.h"
#include "language/dialogs/dialog_context.h"
#include "language/dialogs/dialog_objects.h"
#include "language/dialogs/dialog_open.h"
#include "language/dialogs/dialog_step.h"
#include "language/variables/language_task.h"
#include "platform/tbx_ports.h"
#include "shell/app/process_end.h"
#include "shell/windows/window_table.h"

namespace {

// The window kinds the dialogs open as: 5 in front of ordinary windows,
// 1 when the front window's data word says a dialog level is up already.
constexpr int16_t kDialogKindOverWindows = 5;
constexpr int16_t kDialogKindOverDialog = 1;
constexpr int32_t kFrontDataDialogLevel = 4;
constexpr int16_t kTitleLimit = 80;

// What the user gave: whether the dialog was accepted, and for 163 the text.
struct DialogAnswer {
  bool accepted = false;
  unsigned char text[256] = {};
};

// Parameter n as a text of at most limit characters; empty when absent.
void TextParam(const CommandFrame* f, int16_t n, int16_t limit, unsigned char out[256]) {
  out[0] = 0;
  if (!CmdGetOptionalParamPString(f, n, out)) out[0] = 0;
  out[0] = static_cast<unsigned char>(std::min<int>(out[0], limit));
}

bool QuitAsked() {
  return AppQuitting != 0 || QuitRequested != 0 || CurrentLanguageTask()->abortRequested != 0;
}

void SetButtonTitle(DialogContext* d, const char* button, const unsigned char* title) {
  if (title[0] != 0) DialogSetObjectTitle(d, button, true, title);
}

// Runs the form with the message (and, for the request, the default text)
// until it ends; fills *answer.  Nothing is shown when the form cannot be
// opened: the dialog counts as cancelled.
void RunMessageForm(const char* form, const unsigned char* message,
                    const unsigned char* defaultText, const unsigned char* acceptTitle,
                    const unsigned char* cancelTitle, DialogAnswer* answer) {
  const TbxPort port = TbxPortGet();
  DialogContext* d = NewDialogContext(true);
  if (d == nullptr) return;
  DialogSetStringVariable(d, kMessageVariable, message);
  if (defaultText != nullptr) DialogSetStringVariable(d, kEntryVariable, defaultText);
  TbxNativeWindow front = 0;
  const int16_t kind = FrontWindowData(&front) < kFrontDataDialogLevel ? kDialogKindOverWindows
                                                                       : kDialogKindOverDialog;
  OpenDialogByName(form, TbxRect{0, 0, 0, kDialogUnplacedRight}, kind, 0, false, d, false);
  SetButtonTitle(d, kAcceptButton, acceptTitle);
  SetButtonTitle(d, kCancelButton, cancelTitle);
  bool cancelled = true;
  bool closed = false;
  while (!closed && !QuitAsked()) closed = DialogStep(d, nullptr, &cancelled, nullptr);
  answer->accepted = closed && !cancelled;
  if (defaultText != nullptr && answer->accepted) {
    DialogGetStringVariable(d, kEntryVariable, answer->text);
    answer->text[0] = static_cast<unsigned char>(std::min<int>(answer->text[0], kRequestTextLimit));
  }
  CloseDialogContext(d, false);
  TbxPortSet(port);
}

// The message and the two button titles of a command.
struct MessageParams {
  unsigned char message[256] = {};
  unsigned char accept[256] = {};
  unsigned char cancel[256] = {};
};

}  // namespace

bool RunRequestDialog(const unsigned char* message, const unsigned char* defaultText,
                      const unsigned char* acceptTitle, const unsigned char* cancelTitle,
                      unsigned char out[256]) {
  unsigned char shown[256];
  shown[0] = static_cast<unsigned char>(std::min<int>(message[0], kRequestTextLimit));
  std::memcpy(shown + 1, message + 1, shown[0]);
  DialogAnswer answer;
  RunMessageForm(kRequestFormName, shown, defaultText, acceptTitle, cancelTitle, &answer);
  std::memcpy(out, answer.text, size_t(answer.text[0]) + 1);
  return answer.accepted;
}

void CmdAlert(CommandFrame* f, int16_t) {
  if (!CmdCheckNotDrawingList(f)) return;
  MessageParams p;
  TextParam(f, 1, 255, p.message);
  TextParam(f, 2, kTitleLimit, p.accept);
  TextParam(f, 3, kTitleLimit, p.cancel);
  DialogAnswer answer;
  RunMessageForm(kAlertFormName, p.message, nullptr, p.accept, p.cancel, &answer);
}

void CmdConfirm(CommandFrame* f, int16_t) {
  if (!CmdCheckNotDrawingList(f)) return;
  CommandOk ok;
  MessageParams p;
  TextParam(f, 1, 255, p.message);
  TextParam(f, 2, kTitleLimit, p.accept);
  TextParam(f, 3, kTitleLimit, p.cancel);
  DialogAnswer answer;
  RunMessageForm(kConfirmFormName, p.message, nullptr, p.accept, p.cancel, &answer);
  if (answer.accepted) ok.Done();
}

void CmdRequest(CommandFrame* f, int16_t) {
  if (!CmdCheckNotDrawingList(f)) return;
  CommandOk ok;
  MessageParams p;
  unsigned char defaultText[256];
  TextParam(f, 1, kRequestTextLimit, p.message);  // the request shows 80 at most
  TextParam(f, 2, kTitleLimit, defaultText);
  TextParam(f, 3, kTitleLimit, p.accept);
  TextParam(f, 4, kTitleLimit, p.cancel);
  unsigned char text[256];
  const bool accepted = RunRequestDialog(p.message, defaultText, p.accept, p.cancel, text);
  CmdSetResultPString(f, text);
  if (accepted) ok.Done();
}
