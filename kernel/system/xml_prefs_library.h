// The owner of the XML library's start and stop.
//
// The XML library (Xerces-C) must be started before any document, parser or
// writer is made and stopped after the last one is gone.  The framework start
// calls XmlLibraryStart and the framework stop XmlLibraryStop; the preference
// layer also calls XmlLibraryStart before it parses or creates a document, so
// a program (or a test, or a fuzz target) that uses it without the framework
// start still works.  Start and stop are not counted: the library is started
// at most once and stopped at most once per start.
#pragma once

// Starts the library unless it runs.  True when it runs afterwards; false when
// it could not be started (nothing of the XML layer works then).
bool XmlLibraryStart();
// Stops the library when it runs.  Requires: no document, parser or writer of
// the library is alive (every VXmlPrefs has been released or deleted).
void XmlLibraryStop();
// Whether the library runs.
bool XmlLibraryRunning();
