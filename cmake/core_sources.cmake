# The sources of the three core libraries, relative to the repository root, each layer using only
# the ones listed before it: the operating system's file calls, the analysis of the logs, and the
# report. Shared by the main build and the fuzz build.
set(RUK_PLATFORM_SOURCES
  platform/file_error.cpp
  platform/input_file.cpp
)
if(WIN32)
  list(APPEND RUK_PLATFORM_SOURCES platform/file_io_windows.cpp platform/save_signals_windows.cpp
       platform/read_stop_windows.cpp platform/pages_windows.cpp
       platform/command_line_windows.cpp platform/processors_windows.cpp
       platform/file_stamp_windows.cpp platform/thread_priority_windows.cpp)
else()
  list(APPEND RUK_PLATFORM_SOURCES platform/file_io_posix.cpp platform/posix_read.cpp
       platform/save_posix.cpp platform/save_signals_posix.cpp
       platform/extended_attributes_posix.cpp platform/read_stop_posix.cpp platform/pages_posix.cpp
       platform/command_line_posix.cpp platform/processors_posix.cpp
       platform/file_stamp_posix.cpp platform/thread_priority_posix.cpp)
endif()
set(RUK_ANALYSIS_SOURCES
  analysis/byte_classes.cpp
  analysis/deal_table.cpp
  analysis/fields.cpp
  analysis/game_records.cpp
  analysis/game_starts.cpp
  analysis/log_file.cpp
  analysis/log_reader.cpp
  analysis/log_reader_starts.cpp
  analysis/move_table.cpp
  analysis/parser.cpp
  analysis/run.cpp
  analysis/side_by_side.cpp
  analysis/text_arena.cpp
)
set(RUK_REPORT_SOURCES
  report/report.cpp
  report/output.cpp
  report/differences.cpp
  report/blocks.cpp
  report/alignment.cpp
  report/sources.cpp
)
set(RUK_CORE_SOURCES ${RUK_PLATFORM_SOURCES} ${RUK_ANALYSIS_SOURCES} ${RUK_REPORT_SOURCES})
