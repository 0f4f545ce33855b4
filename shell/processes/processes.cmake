# Processes: table, fibers, scheduler, switch, events, bit locks, semaphores
# (paths relative to shell/).
list(APPEND SHELL_SOURCES
  processes/bit_locks.cc
  processes/event_queues.cc
  processes/fiber.cc
  processes/process_create.cc
  processes/process_events.cc
  processes/process_globals.cc
  processes/process_switch.cc
  processes/process_table.cc
  processes/schd_resource.cc
  processes/scheduler.cc
  processes/semaphores.cc
  processes/task_user.cc)
list(APPEND SHELL_TESTS
  processes/bit_locks_test.cc
  processes/event_queues_test.cc
  processes/process_globals_test.cc
  processes/process_table_test.cc
  processes/scheduler_test.cc
  processes/schd_resource_test.cc
  processes/semaphores_test.cc)
