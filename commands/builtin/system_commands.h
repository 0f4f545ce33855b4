// The commands that report the machine and the program's environment: the
// computer's and the user's names, folders, the paths of the structure file,
// of the data file's segments and of the program, and a version code.
//
// Folders are native paths ending with '/'.  The folders the other system's
// shell names map here to: fonts the system's font folder, application data
// $XDG_CONFIG_HOME (else ~/.config), common application data the first
// folder of $XDG_CONFIG_DIRS (else /etc/xdg), the desktop $XDG_DESKTOP_DIR
// (else ~/Desktop), the system folder (GetWindowsFolderP) with "system\" or
// "system32\" after it, program files the folder holding the program's
// folder; the startup, start-menu and favourites folders have no counterpart
// and answer the empty text.  None of these commands reports an error.
#pragma once

#include <cstdint>

struct CommandFrame;

// The program's version code, shown by 493.
constexpr uint32_t kApplicationVersionCode = 0xF0030807u;

// 483 (selector 0) the computer's name, 484 (1) the user's, 486 (2) the
// temporary folder, 491 (3) the program file's path.
void CmdMachineText(CommandFrame* f, int16_t which);
void CmdSystemFolder(CommandFrame* f, int16_t);   // 485
void CmdShellFolder(CommandFrame* f, int16_t);    // 487
void CmdStructurePath(CommandFrame* f, int16_t);  // 489
void CmdSegmentPath(CommandFrame* f, int16_t);    // 490
void CmdVersionCode(CommandFrame* f, int16_t);    // 493
void CmdAnswerSeven(CommandFrame* f, int16_t);    // 494
// 488: the system's answer to the four-character selector of parameter 1
// into variable 2; result 0, or the query's error code (-5551 for a
// selector the system does not answer), -1 for a selector shorter than four
// characters.  The system answers 'sysv', its version code.
void CmdSystemQuery(CommandFrame* f, int16_t);
// 812: the first text onto the running process's first text list, the
// second onto its second.
void CmdAppendProcessTexts(CommandFrame* f, int16_t);
void CmdSegmentPaths(CommandFrame* f, int16_t);  // 527
void CmdNoOkEmpty(CommandFrame* f, int16_t);     // 928
