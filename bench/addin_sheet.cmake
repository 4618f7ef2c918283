# The spreadsheet add-in: a sheet's rows from the extension's request to the print job.
if(TARGET addin_sheet)
  add_executable(addin_sheet_bench ${CMAKE_CURRENT_SOURCE_DIR}/addin_sheet_bench.cpp)
  target_link_libraries(addin_sheet_bench PRIVATE addin_sheet benchmark::benchmark)
endif()
