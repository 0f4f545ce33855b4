// Names of segment files: the base name 'SGAN' -1, free names for new
// segments, and the name a segment is stored under in the segment table.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/datafile/data_file.h"
#include "maintenance/segments/data_segments.h"
#include "platform/mac_roman.h"
#include "resources/pseudo/resource_access.h"

unsigned char gSegmentBaseName[256] = {};

namespace {

constexpr TbxResType kSegmentNameType = TbxFourCC("SGAN");
constexpr int16_t kSegmentNameId = -1;
constexpr int kMaxTries = 10000;

// name without an extension: the text before a '.' among its last four
// characters.
std::string WithoutExtension(TbxConstPString name) {
  std::string s(reinterpret_cast<const char*>(name + 1), name[0]);
  const size_t dot = s.rfind('.');
  if (dot != std::string::npos && dot + 4 >= s.size()) s.resize(dot);
  return s;
}

void SetPString(const std::string& s, unsigned char out[256]) {
  const size_t n = std::min<size_t>(s.size(), 255);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, s.data(), n);
}

}  // namespace

int16_t SegmentFileName(int32_t segment, TbxFileSpec* out) {
  auto& segments = gDataFile.segments;
  if (segments.empty()) return -1;
  if (segment < 1) segment = 1;
  if (segment > int32_t(segments.size())) segment = int32_t(segments.size());
  const TbxFileSpec& folder = segments[size_t(segment) - 1].fileSpec;
  const std::string base(reinterpret_cast<const char*>(gSegmentBaseName + 1), gSegmentBaseName[0]);
  for (int32_t i = segment; i < segment + kMaxTries; ++i) {
    const std::string tail = (i > 1 ? std::to_string(i) : std::string()) + ".QzS";
    unsigned char name[256];
    SetPString(base.substr(0, 255 - tail.size()) + tail, name);
    const OSErr err = TbxMakeFileSpec(folder.volume, int32_t(folder.folder), name, out);
    if (err == kFnfErr) return 0;
    if (err != kNoErr) return 100;
  }
  return 100;
}

void DefaultSegmentNames() {
  if (gDataFile.segments.empty()) {
    gSegmentBaseName[0] = 0;
    return;
  }
  SetPString(WithoutExtension(gDataFile.segments.back().fileSpec.name), gSegmentBaseName);
}

void ReadSegmentNames() {
  unsigned char stored[256] = {};
  if (ResGetPString(kSegmentNameType, kSegmentNameId, stored) == 0 && stored[0] != 0) {
    std::memcpy(gSegmentBaseName, stored, 256);
    return;
  }
  DefaultSegmentNames();
}

int16_t StoreSegmentNames() {
  return ResPutPString(kSegmentNameType, kSegmentNameId, gSegmentBaseName);
}

OSErr SegmentStoredName(const TbxFileSpec& dataFile, const TbxFileSpec& segment,
                        unsigned char out[256]) {
  if (segment.volume == dataFile.volume && int32_t(segment.folder) == int32_t(dataFile.folder)) {
    std::memcpy(out, segment.name, size_t(segment.name[0]) + 1);
    return kNoErr;
  }
  std::string dataPath, segmentPath;
  if (TbxFileSpecToPath(dataFile, &dataPath) != kNoErr ||
      TbxFileSpecToPath(segment, &segmentPath) != kNoErr)
    return kBdNamErr;
  const std::string folder = dataPath.substr(0, dataPath.rfind('/') + 1);
  if (folder.empty() || segmentPath.compare(0, folder.size(), folder) != 0) return kBdNamErr;
  // ":sub:name": the engine reads every ':' as a folder separator below the
  // data file's folder.
  std::string stored;
  size_t at = folder.size();
  while (at < segmentPath.size()) {
    const size_t next = std::min(segmentPath.find('/', at), segmentPath.size());
    std::string part;
    if (!tbx::Utf8ToMacRoman(segmentPath.substr(at, next - at), &part) || part.empty() ||
        part.find(':') != std::string::npos)
      return kBdNamErr;
    stored += ":" + part;
    at = next + 1;
  }
  if (stored.empty() || stored.size() > 255) return kBdNamErr;
  SetPString(stored, out);
  return kNoErr;
}
