// The system object's hooks answered by the platform layer: the screen, the
// main frame, the keyboard and mouse, the menu bar's height, the
// double-click time and the open and save dialogs (which ask the layer's
// file dialogs, tbx_file_dialogs.h).  The program installs them at start-up.
#pragma once

class VFile;
class VGetFileDialogFilter;
class VPutFileDialogFilter;
class VString;
template <class T>
class VChainListPtrOf;

// Installs every hook above (SetSystemHooks).
void InstallPlatformSystemHooks();

// The dialogs themselves: the chosen file as a new VFile (the caller owns
// it), null when cancelled.  The open dialog sets the filter's chosen entry
// (1-based) and adds the file to files when given.
VFile* ShowOpenFileDialog(VGetFileDialogFilter* filter, VChainListPtrOf<VFile*>* files);
VFile* ShowSaveFileDialog(VPutFileDialogFilter* filter, const VString* prompt);
