// The default-folder scope of the file commands: while a command of the
// scope runs, a relative document name resolves against the folder of the
// open structure file.  The scope belongs to the command's frame, not to the
// process's working directory, which is never changed: a command that yields
// inside its scope affects no other process.
#pragma once

#include <cstdint>
#include <string>

#include "commands/builtin/command_frame.h"

// True for the numbers whose entry runs inside the scope.
bool CommandUsesDefaultFolder(int16_t number);

// Enters the scope for one frame; leaves it when destroyed (also when the
// command ends by an exception).
class DefaultFolderScope {
 public:
  explicit DefaultFolderScope(CommandFrame* frame) : frame_(frame) {
    frame_->in_default_folder = 1;
  }
  ~DefaultFolderScope() { frame_->in_default_folder = 0; }
  DefaultFolderScope(const DefaultFolderScope&) = delete;
  DefaultFolderScope& operator=(const DefaultFolderScope&) = delete;

 private:
  CommandFrame* frame_;
};

// The native path a command's document name designates: an absolute name as
// it is; a relative one against the structure file's folder inside the scope
// (when a structure is open), else against the working directory.  Names in
// the Windows form ("C:\dir\file", "dir\file") have their backslashes turned
// into "/" and the drive letter dropped.
std::string ResolveCommandPath(const CommandFrame* frame, const std::string& name);
