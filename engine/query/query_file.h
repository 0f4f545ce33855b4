// Query files (type 'RECH'): the lines and paths of a query, saved and
// loaded by the query editor.
//
// Layout, every number big-endian:
//   0        int16  line count n (0 .. 1000)
//   2        96 n   the CriteriaLines (criteria_line.h) in file order: field
//                   and table big-endian; the value by the line's value type:
//                   real as a 10-byte extended value (the 8-byte double in
//                   memory), date three int16, boolean and integer int16,
//                   long integer and time int32, alpha and text unchanged.
//                   A line whose table or field does not exist in the
//                   structure keeps its value bytes as they are.
//   2 + 96n  12 n   the path entries, every int16 big-endian
// A file shorter than its count says, or with a count outside 0 .. 1000, is
// refused (-39 / -50) and gives no lines.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/query/criteria_line.h"
#include "platform/tbx_files.h"

constexpr OSType kQueryFileType = TbxFourCC("RECH");
constexpr int32_t kQueryFileMaxLines = 1000;

// The bytes of a query file for lines of table (the default table of lines
// with table 0).
std::vector<uint8_t> EncodeQueryFile(int16_t table, const std::vector<CriteriaLine>& lines,
                                     const std::vector<QueryPathEntry>& paths);
// Lines and paths from the bytes of a query file; 0 or -39 / -50 (then both
// are empty).
int16_t DecodeQueryFile(int16_t table, const std::vector<uint8_t>& bytes,
                        std::vector<CriteriaLine>* lines, std::vector<QueryPathEntry>* paths);

// Writes the file beside its final name and renames it into place (an
// existing file is replaced only once the new one is complete).  0 or the
// platform code.
int16_t WriteQueryFile(const TbxFileSpec& fileSpec, int16_t table,
                       const std::vector<CriteriaLine>& lines,
                       const std::vector<QueryPathEntry>& paths);
// Reads a query file (opened read-only).  0 or the code; no lines on failure.
int16_t ReadQueryFile(const TbxFileSpec& fileSpec, int16_t table, std::vector<CriteriaLine>* lines,
                      std::vector<QueryPathEntry>* paths);
