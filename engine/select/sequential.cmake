# The sequential record reader and the process services of the engine
# (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  select/sequential_reader.cc
  select/sequential_reader_cursor.cc
  select/sequential_reader_image.cc
  select/sequential_reader_order.cc
  select/process_services.cc)
qz_test(engine_sequential_tests
  SOURCES select/sequential_reader_test.cc select/sequential_reader_image_test.cc
    select/process_services_test.cc
  LIBS qz_engine)
