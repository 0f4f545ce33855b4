// Syncs of a data file being built under a working name.
//
// Such a file is synced once, every segment, by its maker before it takes its
// name; a crash before that leaves only a working file, which nothing opens.
// Until then the flushes and preferences writes that go into it need not
// force it to the disk at every step: while syncs are deferred,
// DataFileWriteState writes the flush state without syncing the segments, and
// the preferences writes leave the volume unflushed.  The maker turns the
// deferral off before its own final sync.
#pragma once

void SetDataFileSyncsDeferred(bool deferred);
bool DataFileSyncsDeferred();
