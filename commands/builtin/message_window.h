// Messages written into the running process's message window (88) and the
// writing position in it (161).
//
// Each process has its message window (0 none) and its writing position in
// it, in pixels from the window's top-left corner; v is the top of the line
// being written.
// Columns and lines are counted in the character width (the widest
// character) and the line height of the message font: the application font,
// font 1, at its default size, plain.
//
// Without a message window of its own the process writes into the
// application's message window, made on first use over the MDI client: a
// framed box near its top holds the text, wrapped.  May yield: no.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"
#include "platform/tbx_windows.h"

struct CommandFrame;

// 88: the text, cut at each carriage return and wrapped at the window's
// right edge; a new line below the last one scrolls the window up one line.
void CmdMessage(CommandFrame* f, int16_t selector);
// 161: the position at column x character width, line x line height
// (negatives 0), pulled back to the last whole column and line inside the
// window.
void CmdGotoXY(CommandFrame* f, int16_t selector);

struct MessageState {
  TbxNativeWindow window = 0;
  int16_t h = 0;
  int16_t v = 0;
};
// The running process's state.
MessageState GetMessageState();
// Makes window the running process's message window (0 none), writing from
// its top-left corner; the window commands call it for the window they open.
void SetProcessMessageWindow(TbxNativeWindow window);

// The character width and the line height positions are counted in.
int16_t MessageCharWidth();
int16_t MessageLineHeight();

// Writes length bytes of Mac Roman text into the window at the running
// process's position and moves it on (what 88 does with its parameter).
void WriteMessage(TbxNativeWindow window, const char* text, int32_t length);
// The application's message window (made when there is none; 0 when it
// cannot be made).
TbxNativeWindow ApplicationMessageWindow();
// Disposes of the application's message window (the program's end, tests).
void CloseApplicationMessageWindow();
