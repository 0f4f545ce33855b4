// An orderly quit on SIGTERM, SIGINT, SIGHUP and SIGXFSZ.
//
// The handler only records that a signal came (nothing else is safe inside a
// signal handler); the main routine's scheduling loop calls ServiceQuitSignal
// after every round, which runs the quit sequence on the scheduler's stack.
#pragma once

// Installs the handler for those signals (again: nothing changes).  False
// when the system refuses.
bool InstallQuitSignalHandlers();
// Puts the previous handlers back.
void RemoveQuitSignalHandlers();
// Asks for the same orderly quit from the program's own thread (the main
// window's close button).
void RequestOrderlyQuit();
// True when a signal is waiting to be served.
bool QuitSignalPending();
// Serves a waiting signal: clears it and, unless a quit is under way, runs
// QuitApplication(true) with the application ending (no re-open).  True when a
// signal was served.  Call from the scheduler's own code.
bool ServiceQuitSignal();
