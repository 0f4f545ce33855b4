// One running program per program folder and user.  The first instance
// holds a lock and listens on a socket, both in a folder only its user may
// enter ($XDG_RUNTIME_DIR/QzTools, else /tmp/QzTools-<uid>, made with mode
// 0700 and refused when another user owns it or others may enter it).  A
// second instance finds the lock held, asks the first to come to the front
// and ends with status 0.
//
// The one request understood is "come to the front": no text from another
// process is acted on, and peers of another user are refused.
#pragma once

#include <string>

enum class InstanceClaim {
  kFirst,   // this one runs; it answers the later ones
  kSecond,  // another instance runs (it was asked to come to the front)
  kAlone,   // no safe folder for the lock: this one runs without the test
};

// Claims the instance of programFolder; the folder holding the lock and the
// socket is instanceFolder (empty: the default above).
InstanceClaim ClaimInstance(const std::string& programFolder,
                            const std::string& instanceFolder = "");
// The folder ClaimInstance uses by default; empty when none is safe.
std::string DefaultInstanceFolder();
// Serves the waiting requests of later instances (never blocks for long):
// each request of the same user runs bringToFront.  The number served.
int ServeInstanceRequests(void (*bringToFront)());
// Closes the socket and gives up the lock (the first instance, at the end).
void ReleaseInstance();
