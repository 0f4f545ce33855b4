# Sources and tests of the XML preferences, the notification-area icon and the
# MD5 checksum (paths relative to kernel/).
list(APPEND KERNEL_SOURCES
  system/md5.cc
  system/systray_notify.cc
  system/xml_prefs.cc
  system/xml_prefs_complex.cc
  system/xml_prefs_dom.cc
  system/xml_prefs_file.cc
  system/xml_prefs_library.cc
  system/xml_prefs_parse.cc
  system/xml_prefs_path.cc
  system/xml_prefs_serialize.cc
  system/xml_prefs_text.cc
)
list(APPEND KERNEL_TESTS
  system/md5_test.cc
  system/systray_notify_test.cc
  system/xml_prefs_complex_test.cc
  system/xml_prefs_file_test.cc
  system/xml_prefs_parse_test.cc
  system/xml_prefs_path_test.cc
  system/xml_prefs_serialize_test.cc
  system/xml_prefs_text_test.cc
)
