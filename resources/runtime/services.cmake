# Sources and tests of resources/runtime (paths relative to resources/): IFF
# chunk streams, the settings store and the event-log writer,
# key-code and colour tables, the absent picture library, the alerts, the
# clipboard, drawing and window glue, dialogs placed for the screen, the
# plain file marks.
list(APPEND RESOURCES_SOURCES
  runtime/iff_stream.cc
  runtime/iff_write.cc
  runtime/iff_read.cc
  runtime/settings_store.cc
  runtime/event_log.cc
  runtime/clipboard_glue_keys.cc
  runtime/clipboard_glue_colors.cc
  runtime/clipboard_glue_pictures.cc
  runtime/alerts.cc
  runtime/clipboard_glue_scrap.cc
  runtime/clipboard_glue_drawing.cc
  runtime/clipboard_glue_windows.cc
  runtime/dialog_for_screen.cc
  runtime/file_positions.cc
  runtime/alert_dialogs.cc
  runtime/picture_dib.cc)
list(APPEND RESOURCES_TESTS
  runtime/iff_test.cc
  runtime/event_log_test.cc
  runtime/settings_store_test.cc
  runtime/clipboard_glue_test.cc
  runtime/alerts_test.cc
  runtime/clipboard_glue_scrap_test.cc
  runtime/clipboard_glue_windows_test.cc
  runtime/dialog_for_screen_test.cc
  runtime/picture_dib_test.cc)
