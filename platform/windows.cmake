# Sources and tests of the recorded windows, sound, layer options, ports and
# their drawing (rasters, regions, transfer modes, drawing procedures, pictures,
# PNG files), clipboard and
# dialogs (paths relative to platform/).
list(APPEND PLATFORM_SOURCES
  tbx_windows.cc
  tbx_window_defs.cc
  tbx_toolbox_windows.cc
  tbx_screen.cc
  tbx_screen_cursor.cc
  tbx_screen_feedback.cc
  tbx_monitors.cc
  tbx_virtual_keys.cc
  tbx_input.cc
  tbx_window_tracking.cc
  tbx_menus.cc
  tbx_controls.cc
  tbx_file_dialogs.cc
  tbx_file_chooser.cc
  tbx_clipboard.cc
  tbx_dispatch.cc
  tbx_text_edit.cc
  tbx_cursors.cc
  tbx_script.cc
  tbx_sound.cc
  tbx_printing.cc
  tbx_options.cc
  tbx_ports.cc
  tbx_draw.cc
  tbx_draw_calls.cc
  tbx_procs.cc
  tbx_picture_format.cc
  tbx_picture_play.cc
  tbx_picture_record.cc
  tbx_fixed.cc
  tbx_fonts.cc
  tbx_icons.cc
  tbx_png.cc
  tbx_raster.cc
  tbx_regions.cc
  tbx_transfer.cc
  tbx_scrap.cc
  tbx_dialogs.cc
  tbx_dialog_templates.cc
  tbx_dialog_draw.cc
  tbx_dialog_list.cc
  tbx_dialog_run.cc)
list(APPEND PLATFORM_TESTS
  tbx_windows_test.cc
  tbx_toolbox_windows_test.cc
  tbx_input_test.cc
  tbx_menus_test.cc
  tbx_controls_test.cc
  tbx_clipboard_test.cc
  tbx_dispatch_test.cc
  tbx_text_edit_test.cc
  tbx_cursors_test.cc
  tbx_printing_test.cc
  tbx_draw_test.cc
  tbx_picture_test.cc
  tbx_test_card.cc
  tbx_fixed_test.cc
  tbx_fonts_test.cc
  tbx_icons_test.cc
  tbx_regions_test.cc
  tbx_transfer_test.cc
  tbx_dialogs_test.cc
  tbx_monitors_test.cc)
