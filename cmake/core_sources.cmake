# The sources of the core library (the analysis, the report and the file layer of the system
# being built for), relative to the repository root. Shared by the main build and the fuzz build.
set(RUK_CORE_SOURCES
  analysis/deal_table.cpp
  analysis/fields.cpp
  analysis/log_file.cpp
  analysis/log_reader.cpp
  analysis/move_table.cpp
  analysis/parser.cpp
  analysis/run.cpp
  analysis/side_by_side.cpp
  analysis/text_arena.cpp
  report/report.cpp
  report/differences.cpp
  report/blocks.cpp
  platform/file_error.cpp
  platform/input_file.cpp
)
if(WIN32)
  list(APPEND RUK_CORE_SOURCES platform/file_io_windows.cpp platform/command_line_windows.cpp)
else()
  list(APPEND RUK_CORE_SOURCES platform/file_io_posix.cpp platform/posix_read.cpp
       platform/command_line_posix.cpp)
endif()
