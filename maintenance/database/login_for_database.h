// The login when a database opens.
#pragma once

// The environment variable that gives the Designer's password to an
// unattended run.
constexpr const char* kPasswordEnvironmentVariable = "QZTOOLS_PASSWORD";

// Logs a user in for the database just opened, through the security hooks
// (database_open_hooks.h):
//   - the account tables could not be read: nothing happens (false);
//   - the Designer has a password and a person is there: the login dialog;
//   - the Designer has a password and the run is unattended
//     (gCommandLine.unattended): the Designer with the password of the
//     environment variable QZTOOLS_PASSWORD; without one the login is
//     refused with a message (Questions().Alert) and nobody is logged in;
//   - otherwise the Designer without a password.
// True when the login gave a token.  The password is passed on, never copied,
// logged or shown.
bool LoginForDatabase();
