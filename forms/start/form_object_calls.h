// The per-object steps of the language's form object commands
// (commands/builtin/form_object_commands.h): each changes or reads one live
// object of the caller's form.
#pragma once

#include "commands/builtin/command_neighbours.h"

class VFormObject;

// Runs call's command on the object; what the object answers (707, 894)
// goes to call's results, so the last matching object's stays.
void RunFormObjectCall(VFormObject* object, FormObjectCall* call);
