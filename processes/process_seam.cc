#include "processes/process_seam.h"

namespace {
ProcessTestSeam gSeam;
}  // namespace

void SetProcessTestSeam(const ProcessTestSeam& seam) { gSeam = seam; }
const ProcessTestSeam& GetProcessTestSeam() { return gSeam; }
