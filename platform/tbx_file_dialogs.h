// The open and save file dialogs of the platform layer, answered from the
// scripted queue (tbx_script.h): the next queued answer is the path chosen
// or a cancel.  With none queued the dialog is cancelled, but on a display
// (the X11 back end) a person answers the chooser the layer draws.  Every request is
// recorded with its filters, prompt, start folder and proposed name.  The
// path chosen is only handed back: the program judges it.
// Not thread-safe (one program thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TbxFileDialogRequest {
  bool save = false;
  std::string prompt;                // Mac Roman
  std::string startFolder;           // native path; empty: the current one
  std::string name;                  // the save dialog's proposed name
  std::vector<std::string> filters;  // the entries' labels, in order
  int32_t filter = 0;                // the entry shown first (0-based)
  bool several = false;              // the open dialog may choose several files
};

// Runs the dialog: true with the path chosen (native) and, when filter is
// given, the 0-based entry of the filters the answer was chosen under (the
// person may change it in the list of kinds; a scripted "savekind" names
// it); false when cancelled.
bool TbxFileDialogRun(const TbxFileDialogRequest& request, std::string* path,
                      int32_t* filter = nullptr);
// The path last chosen in either dialog (native); empty before any choice.
const std::string& TbxFileDialogLastChosen();

namespace tbx {

// The chooser the layer draws (a dialog in front): the prompt, the folder
// shown (the start folder, else the current one), its entries (the parent
// "../", the folders "name/", the files), the name (the save dialog's
// proposed one), OK and Cancel.  Choosing a file puts its name in the name;
// OK or a double click on a folder enters it; OK with a name answers the
// folder's path of that name (the open dialog only for an existing file;
// the save dialog asks first when the name exists, and Cancel goes back).
// Only folders are listed; nothing is opened.  With more than one filter a
// button left of Cancel shows the entry chosen and a click on it takes the next
// one; *filter (when given) is the entry chosen at the answer.  False when
// cancelled, or once the input has run out without an answer.
bool RunFileChooser(const TbxFileDialogRequest& request, std::string* path,
                    int32_t* filter = nullptr);
const std::vector<TbxFileDialogRequest>& FileDialogRequests();
// Forgets the requests and the last choice.
void ResetFileDialogs();

}  // namespace tbx
