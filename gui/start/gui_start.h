// What the program installs of the windowing layer before the framework
// starts: the engine object the framework start makes with the host entry
// (and the stop deletes), the menus module with its list of menu ids, the
// shared text edit of the styled-text drawing, the clipboard scrap, and the
// tooltips' text measure, the document selection command's dialog, the
// hierarchical lists' in-place editor.
#pragma once

// Installs them; done once by the program before the framework starts.
void InstallGuiServices();
// Takes them out again (the framework then makes no engine).
void RemoveGuiServices();
