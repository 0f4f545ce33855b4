// Print jobs of the platform layer: a recording printer.
//
// This platform has no printer driver.  A print job opens a printing port
// the size of the print record's page rectangle (the 16-bit rectangle at
// offset 8 of the classic 120-byte record; a default letter page when it is
// empty), and every page drawn between TbxPrintOpenPage and
// TbxPrintClosePage is kept as a picture, which tests read back.  The job
// and style dialogs are answered from a setting tests make (accepted by
// default for the style dialog, as the record stands; the job dialog
// answers as set, accepted by default).  A job can be cancelled after a
// number of pages, as a person stopping it: the print error then becomes
// 128.  Not thread-safe (one program thread).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbx_ports.h"
#include "platform/tbx_types.h"

constexpr int16_t kTbxPrintCancelled = 128;
constexpr int32_t kTbxPrintRecordSize = 120;

// The style (page set-up) and job dialogs over the record; true when
// accepted.  A page set-up answer the script queued comes first: a page of
// its size (the paper a quarter of an inch larger all round), or a cancel.
bool TbxPrintStyleDialog(TbxHandle record);
bool TbxPrintJobDialog(TbxHandle record);
// Brings the record into a usable state (an empty page gets the default
// one); false when it is not a print record (too short).
bool TbxPrintValidate(TbxHandle record);
// A printing document over the record: its port is current when this
// returns.  0 (and the print error set) when one cannot be opened.
TbxPort TbxPrintOpenDoc(TbxHandle record);
void TbxPrintCloseDoc(TbxPort port);
// A page: drawing on the printing port from here to TbxPrintClosePage is
// the page's.
void TbxPrintOpenPage(TbxPort port);
void TbxPrintClosePage(TbxPort port);
// Prints a spooled document (nothing to do here: pages are kept as drawn).
void TbxPrintSpoolFile(TbxHandle record);
// The error of the print job so far (0, or 128 when cancelled).
int16_t TbxPrintError();
void TbxPrintSetError(int16_t error);

namespace tbx {

// The pages printed since the last reset, one picture each (owned by the
// layer), and the number of documents opened.
const std::vector<TbxHandle>& PrintedPages();
int32_t PrintDocumentsOpened();
// The next job dialogs' answer; the page after which a job is cancelled
// (0: never).
void SetPrintJobAnswer(bool accept);
void SetPrintStyleAnswer(bool accept);
void CancelPrintingAfter(int32_t pages);
// Forgets the pages and the settings.
void ResetPrintJobs();

}  // namespace tbx
