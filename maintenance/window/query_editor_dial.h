// The query editor ("Search Form"): the criteria lines of a query built on
// a form of the program's resource file.  The lines live in the engine's
// model of the editor (engine/query/query_editor_model.h); the dialog shows
// them in its summary, the chosen line in its editing objects, and hands the
// clicks and keys to the model.
#pragma once

#include <functional>

#include "engine/query/query_execute.h"

// Runs "Search Form" on the query's lines; false when it was cancelled.
// When accepted the query-in-selection flag says which button ended it
// ("bOK2": within the selection).  Installed as the engine's query editor.
bool QueryEditorDialog(QueryContext* query);

// Opens the editor modeless on the query's lines and hands body the refresh
// of its summary, then closes it unaccepted: for a caller that drives the
// summary itself (its bench).  False when the form could not open.
bool WithQueryEditorOpen(QueryContext* query,
                         const std::function<void(const std::function<void()>&)>& body);
