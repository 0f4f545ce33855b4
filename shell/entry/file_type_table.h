// The program's file-type table: each file type the program writes or reads
// with the three-letter extension and the description it has on this
// system, handed to the platform layer at start-up.
#pragma once

#include <cstdint>
#include <vector>

// The table as stored for the layer: 40-byte records (the type as a
// little-endian 32-bit value, the extension's three characters, the
// zero-padded description), ending with the record of type 0.
std::vector<uint8_t> FileTypeTableBytes();
// Hands the table to the layer with its options record.
void InstallFileTypeTable();
