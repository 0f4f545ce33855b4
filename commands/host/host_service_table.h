// The services the host entry dispatches to, by family: each family lists
// the numbers it serves with the routine that serves each.  The entry
// (plugin_callback.cc) gathers the rows into one table indexed by number;
// a number no family lists and the entry does not answer itself is -1.
//
// A routine receives the block with result already 0 and the number made
// positive; it answers in the block and returns nothing.
#pragma once

#include <cstdint>
#include <span>

#include "kernel/system/plugin_param_block.h"

using HostServiceRoutine = void (*)(PluginParamBlock* block);

struct HostServiceRow {
  int16_t number;
  HostServiceRoutine serve;
};

// Records and selections (record_services.cc).
std::span<const HostServiceRow> RecordServiceRows();
// The named semaphore the running process takes (semaphore_services.cc): 605.
std::span<const HostServiceRow> SemaphoreServiceRows();
// The pseudo resource files and the program's (resource_services.cc): 310
// to 324, 326, 334, 343, 347, 348, 384, 392, 417.
std::span<const HostServiceRow> ResourceServiceRows();
// The last chosen file, the framework's memory objects, selection fields
// into value arrays and the converters (state_services.cc): 115, 433, 504,
// 595, 596.
std::span<const HostServiceRow> StateServiceRows();
// The project methods that have compiled code (method_code_services.cc):
// 442.
std::span<const HostServiceRow> MethodCodeServiceRows();
// The MD5 digest of a file (checksum_services.cc): 606.
std::span<const HostServiceRow> ChecksumServiceRows();
// Handles and the codecs over host buffers (memory_services.cc): 434, 441.
std::span<const HostServiceRow> MemoryServiceRows();
// The running and front processes, yielding (process_services.cc): 91, 93,
// 122, 567.
std::span<const HostServiceRow> ProcessServiceRows();
// The plug-in table (plugin_table.cc): 23, 64, 169, 174.
std::span<const HostServiceRow> PluginTableServiceRows();
// The running task's host record, other processes' request and abort flags
// (task_services.cc): 24, 25, 57, 65, 121, 135, 414, 523, 537.
std::span<const HostServiceRow> TaskServiceRows();
// Named sets and named selections (set_services.cc): 28, 29, 74 to 76,
// 354 to 356.
std::span<const HostServiceRow> SetServiceRows();
// Windows and events (window_services.cc): 357, 418 to 421, 560.
std::span<const HostServiceRow> WindowServiceRows();
// Folders, paths and libraries of the system (system_services.cc): 335, 403,
// 411, 551, 565.
std::span<const HostServiceRow> SystemServiceRows();
// Printers and print settings (print_services.cc): 130, 563, 564, 581, 582,
// 584.
std::span<const HostServiceRow> PrintServiceRows();
// Character-set conversion and string comparison (text_services.cc): 424,
// 566.
std::span<const HostServiceRow> TextServiceRows();
// Opening, creating and checking pseudo resource files, the manager's query
// (resource_file_services.cc): 325, 342, 346, 352.
std::span<const HostServiceRow> ResourceFileServiceRows();
// Processes, windows and the tool bar (process_window_services.cc): 87 to
// 90, 92, 97, 178, 179, 255, 380, 400, 550.
std::span<const HostServiceRow> ProcessWindowServiceRows();
// The host's environment, the accepted 430 and the open-database dialog
// (environment_services.cc): 56, 430, 431, 432, 552.
std::span<const HostServiceRow> EnvironmentServiceRows();
// The table check, the value size of a code and a folder's path
// (small_services.cc): 146, 153, 427.
std::span<const HostServiceRow> SmallServiceRows();
// Events posted to a process and the running process's next event
// (event_services.cc): 165, 362.
std::span<const HostServiceRow> EventServiceRows();
// Starting and ending processes, the porting layer's process ordinals
// (process_life_services.cc): 85, 86, 158, 556 to 558.
std::span<const HostServiceRow> ProcessLifeServiceRows();
// The fields of the current record and its subrecords (field_services.cc):
// 17, 18, 36, 41, 559.
std::span<const HostServiceRow> FieldServiceRows();
// Whole records as packed images (image_services.cc): 26, 27, 128, 150, 151.
std::span<const HostServiceRow> ImageServiceRows();
// The structure, its alternate titles and the pick lists
// (structure_services.cc): 9-12, 48-50, 131, 164, 301-303, 353, 382, 383.
std::span<const HostServiceRow> StructureServiceRows();
// Sorts and queries by the block's criteria, tables and relations added to
// another database's structure file (query_sort_services.cc): 13, 14,
// 349-351.
std::span<const HostServiceRow> QuerySortServiceRows();
// Variables, procedures and commands by name, display texts and real
// arrays (variable_services.cc): 19, 20, 47, 61, 117, 125, 126, 156, 157,
// 506-509, 514.
std::span<const HostServiceRow> VariableServiceRows();
// Method text and tokenized code run, made, converted and shown; project
// methods by number (code_services.cc): 30, 31, 82-84, 116, 118, 162.
std::span<const HostServiceRow> CodeServiceRows();
// The shell's own state: its global record and flags, the tool bar's
// option, user and group names, new windows, controls, the standard menu
// items, the selection into arrays, the century window, the event-call
// patches, quitting at once (shell_state_services.cc): 69, 112-114, 134,
// 136, 143-145, 147-149, 159, 161, 163, 166, 220, 256, 257, 300, 305, 307, 379,
// 422, 426, 531, 561, 562, 600.
std::span<const HostServiceRow> ShellStateServiceRows();
// Values read and assigned through reference records, records made, names
// resolved through the host hook (reference_services.cc): 513, 532, 585,
// 586.
std::span<const HostServiceRow> ReferenceServiceRows();
// The conversion routines, the field statistics commands for a plug-in,
// arrays sorted in parallel (method_support_services.cc): 401, 510, 518.
std::span<const HostServiceRow> MethodSupportServiceRows();
