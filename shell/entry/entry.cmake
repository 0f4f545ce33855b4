# The program's entry: one instance, the start-up switches, the frame's
# remembered rectangle, its window procedures and the interactive questions
# (paths relative to shell/).
list(APPEND SHELL_SOURCES
  entry/compressed_pictures.cc
  entry/file_type_table.cc
  entry/frame_position.cc
  entry/frame_procedures.cc
  entry/ini_write.cc
  entry/program_questions.cc
  entry/single_instance.cc
  entry/startup_records.cc
  entry/startup_switches.cc)
list(APPEND SHELL_TESTS
  entry/entry_test.cc
  entry/single_instance_test.cc)
