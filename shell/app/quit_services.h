// What ending a process and quitting ask of the layers beside the process
// layer in this program: a task that ends gives back its record
// reservations and its sort orders (its variables go with its record, through
// the language's task-record hooks); the quit sequence closes
// the database with update.  (A process's progress state lives in its record:
// the progress service reads it there itself.)
#pragma once

// Installs the quit hooks (start-up).
void InstallQuitServices();
// Takes them out again (the end of the program, tests).
void RemoveQuitServices();
