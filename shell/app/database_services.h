// What opening a database asks of the shell's security layer: the provider,
// the account tables, the Designer's login and the tests of the running
// process's token, installed in the maintenance operations' hooks.
#pragma once

void InstallDatabaseServices();
void RemoveDatabaseServices();
