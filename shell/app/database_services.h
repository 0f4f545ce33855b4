// What opening a database asks of the shell's security layer: the provider,
// the account tables, the Designer's login and the tests of the running
// process's token, installed in the maintenance operations' hooks.
#pragma once

void InstallDatabaseServices();
void RemoveDatabaseServices();

// The login dialog of an opening (true: a token was made current), run by
// the shell's dialogs, which install it at start; null: none, and a
// database whose Designer has a password does not open for a person.
void SetLoginDialogRunner(bool (*run)());
