// The commands that ask the user in the simplest way: an alert with one
// button (41), a confirmation with two (162) and a request for a line of
// text (163).  Each runs a form of the program's resource file ("runAlert",
// "doconfirm", "Ask2") as a modal dialog on its own variables: the message
// in "mess0", the entered text in "Ent0", the button titles on the form's
// accept and cancel buttons ("bOK", "bCancel").
//
// Parameters are texts: the message (at most 255 characters), then for 163
// the default text, then the accept and the cancel title (each optional, at
// most 80; an empty title keeps the form's own).  The commands do nothing
// but report runtime error 79 while a list form draws its rows.  When the
// process is asked to quit while the dialog is open, the dialog counts as
// cancelled.  May yield: yes (the dialog's loop).
#pragma once

#include <cstdint>

struct CommandFrame;

constexpr char kAlertFormName[] = "runAlert";
constexpr char kConfirmFormName[] = "doconfirm";
constexpr char kRequestFormName[] = "Ask2";
constexpr char kMessageVariable[] = "mess0";
constexpr char kEntryVariable[] = "Ent0";
constexpr char kAcceptButton[] = "bOK";
constexpr char kCancelButton[] = "bCancel";
// The longest text 163 gives back.
constexpr int16_t kRequestTextLimit = 80;

// The request dialog itself (also the host's request service): the message
// (cut to 80), the default text and two button titles (empty: the form's
// own).  True when accepted, with the entered text (at most 80 characters)
// in out; false with out empty when cancelled.  May yield: yes.
bool RunRequestDialog(const unsigned char* message, const unsigned char* defaultText,
                      const unsigned char* acceptTitle, const unsigned char* cancelTitle,
                      unsigned char out[256]);

// 41: the alert, until it is closed.
void CmdAlert(CommandFrame* f, int16_t selector);
// 162: OK is 1 when the user accepted, 0 when cancelled.
void CmdConfirm(CommandFrame* f, int16_t selector);
// 163: the entered text (cut to 80 characters) and OK 1 when accepted; the
// empty text and OK 0 when cancelled, whatever the default text was.
void CmdRequest(CommandFrame* f, int16_t selector);
