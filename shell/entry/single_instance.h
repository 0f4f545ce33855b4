// One running program per program folder and user.  The first instance
// holds a lock and listens on a socket, both in a folder only its user may
// enter ($XDG_RUNTIME_DIR/QzTools, else /tmp/QzTools-<uid>, made with mode
// 0700 and refused when another user owns it or others may enter it).  A
// second instance finds the lock held, asks the first to come to the front
// and ends with status 0 once the first has answered.  A first instance that
// does not answer within a second (stopped, or busy) is left alone and the
// later one runs on its own: a start never waits longer for another.
//
// The one request understood is "come to the front": no text from another
// process is acted on, and peers of another user are refused.
#pragma once

#include <string>

enum class InstanceClaim {
  kFirst,   // this one runs; it answers the later ones
  kSecond,  // another instance runs (it was asked to come to the front)
  kAlone,   // no safe folder or lock, or the first does not answer: this
            // one runs without the test
};

// Claims the instance of programFolder; the folder holding the lock and the
// socket is instanceFolder (empty: the default above).  *report (when given)
// receives the line to show the person: the hand-over done, the hand-over
// abandoned, or the folder or lock refused; empty for a plain first start.
// May block: at most a second, waiting for the first instance's answer.
InstanceClaim ClaimInstance(const std::string& programFolder,
                            const std::string& instanceFolder = "", std::string* report = nullptr);
// The folder ClaimInstance uses by default; empty when none is safe.
std::string DefaultInstanceFolder();
// Serves the waiting requests of later instances (never blocks for long):
// each request of the same user runs bringToFront and is answered.  The
// number served.
int ServeInstanceRequests(void (*bringToFront)());
// The socket later instances call on, -1 when none: the main loop waits on
// it with the display's events.
int InstanceRequestDescriptor();
// Closes the socket and gives up the lock (the first instance, at the end).
void ReleaseInstance();
