// The server open dialog ("AssistantOpenClient", `DBOpenDialogClient`): a
// server chosen among the favourites, among the servers the network
// components find, or by an address typed by hand.  No component is loaded
// by this program, so only the favourites and the typed address apply; a
// typed address is kept as a new favourite, named after the base name, in
// the favourites folder.
#pragma once

#include <cstdint>
#include <string>

struct ServerChoice {
  int16_t kind = 0;  // 0 none, 1 name binding, 2 TCP/IP, 4 IPX
  std::string address;
  std::string baseName;
};

// Runs the dialog (startOnPage2: the servers first rather than the
// favourites); true with the choice when a server was chosen.  folder: the
// favourites folder (native path; empty: the program's, of special kind
// 15).  May yield: yes.
bool RunServerOpenDialog(bool startOnPage2, const std::string& folder, ServerChoice* choice);
