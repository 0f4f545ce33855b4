// Registration of the program's document types with the desktop.
//
// The desktop learns document types from files under the user's data folder
// ($XDG_DATA_HOME, else $HOME/.local/share):
//   mime/packages/qztools.xml     one mime type per document type: its
//                                 description and the extension's name
//                                 pattern (shared MIME-info format)
//   applications/qztools.desktop  the program's desktop entry: the command
//                                 line that opens a document (the program
//                                 path quoted, then %f) and the mime types of
//                                 the documents it opens
// Each file is written beside its final name and renamed into place.
#pragma once

#include <string>
#include <vector>

// One document type: its extension (".QzB"), class name, description and
// icon suffix, as the program's string list 181 holds them.
struct DocumentType {
  std::string extension;
  std::string className;
  std::string description;
  std::string iconSuffix;
};

// The mime type of an extension: "application/x-qz-" and the extension
// without its dot, in lower case.
std::string DocumentMimeType(const std::string& extension);
// The Exec line's command: program quoted as a desktop entry argument, then
// " %f".
std::string DocumentOpenCommand(const std::string& program);

// Writes the two files for types (cut at the first type with an empty
// extension or class name) under dataFolder for the program at
// programPath; only ".QzB" and ".QzC" documents are opened by the program.
// True when both files were written.
bool RegisterDocumentTypesIn(const std::vector<DocumentType>& types, const std::string& programPath,
                             const std::string& dataFolder);
// Reads string list 181 in groups of four items and registers them for the
// running program under the user's data folder.  False when there is no data
// folder or a file cannot be written.
bool RegisterDocumentTypes();
