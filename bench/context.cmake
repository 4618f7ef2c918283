# Labels per second through the print context: a fixture label with 10,000
# records to ZPL, TSPL and ESC/POS into a file, with the peak memory growth.
if(TARGET printer_context)
  add_executable(context_bench ${CMAKE_CURRENT_SOURCE_DIR}/context_bench.cpp)
  target_link_libraries(context_bench PRIVATE printer_context benchmark::benchmark)
endif()
