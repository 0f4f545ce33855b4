#include "maintenance/database/data_file_choice.h"

#include <string>

#include "kernel/values/vstring.h"
#include "maintenance/open/data_paths.h"
#include "maintenance/open/database_files.h"
#include "maintenance/open/open_data_file.h"
#include "maintenance/start/command_line.h"
#include "maintenance/ui/questions.h"
#include "resources/runtime/handle_wrappers.h"

int16_t OpenDatabaseDataFile(const TbxFileSpec& structure, uint8_t* reindex) {
  uint8_t rebuild = 0;
  TbxFileSpec defaultSpec;
  DefaultDataFileSpec(structure, "QzD", &defaultSpec);
  VText remembered;
  const bool haveRemembered = ReadDataPathResource(&remembered) == 0;
  const bool fromCommandLine = gCommandLine.chosenData.name[0] != 0;

  int16_t e;
  if (!haveRemembered && !fromCommandLine) {
    // The usual case: the data file beside the structure, by its default name.
    e = OpenDataFile(defaultSpec, 0, &rebuild, nullptr);
    if (e == kFnfErr || e == kParamErr) {
      e = ChooseAndOpenDataFile(defaultSpec.name, &rebuild, nullptr, nullptr);
    } else if (e != 0 && e != 1 && e != 3 && e != kFBsyErr && e != kMemFullErr) {
      // In use, the opening says so; a shortage of memory is the opening's
      // failure, reported with its code by the caller.
      Questions().Alert(
          "The data file \"" +
          std::string(reinterpret_cast<const char*>(defaultSpec.name + 1), defaultSpec.name[0]) +
          "\" could not be opened (error " + std::to_string(e) + ").");
      e = 3;
    }
  } else {
    e = ChooseAndOpenDataFile(defaultSpec.name, &rebuild, nullptr, nullptr);
  }
  gCommandLine.chosenData = TbxFileSpec{};
  if (reindex) *reindex = rebuild;
  LastOSError = e;
  return e;
}
