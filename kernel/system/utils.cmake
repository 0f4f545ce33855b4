# Sources and tests of the toolbox-style utilities over the system: names and
# paths, the browser and mail hand-off, disks and files, document types
# (paths relative to kernel/).
list(APPEND KERNEL_SOURCES
  system/win32_utils_doctypes.cc
  system/win32_utils_files.cc
  system/win32_utils_names.cc
  system/win32_utils_shell.cc
  system/win32_utils_system.cc)
list(APPEND KERNEL_TESTS
  system/win32_utils_doctypes_test.cc
  system/win32_utils_files_test.cc
  system/win32_utils_shell_test.cc
  system/win32_utils_system_test.cc)
# Window placement, buttons, the DDE wait, native styles, system colours and
# sound, the helper list dialog and the print dialog's check box over the
# platform's recorded windows and dialogs (paths relative to kernel/).
list(APPEND KERNEL_SOURCES
  system/win32_utils_windows.cc
  system/window_placement.cc
  system/win32_utils_sound.cc
  system/win32_utils_dialogs.cc)
list(APPEND KERNEL_TESTS
  system/win32_utils_windows_test.cc
  system/win32_utils_sound_test.cc
  system/win32_utils_dialogs_test.cc)
