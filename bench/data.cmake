# Rows per second of the data paths: a 100,000-row SQLite data set through the
# query scheme's statement into print rows, a 65,535-row .xls sheet into the print
# data page, the preview's 10,000 rows, and the first query of a data set in a fresh
# process into the print dialog's pages.
if(TARGET data)
  add_executable(data_bench ${CMAKE_CURRENT_SOURCE_DIR}/data_bench.cpp)
  target_link_libraries(data_bench PRIVATE data printing_run labelfile benchmark::benchmark)
  if(TARNOK_SQLITE_ODBC_DRIVER)
    target_compile_definitions(data_bench PRIVATE TARNOK_SQLITE_ODBC_DRIVER="${TARNOK_SQLITE_ODBC_DRIVER}")
  endif()
endif()
