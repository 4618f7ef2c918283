# Pages per second of a whole print run: 10,000 records with a key field, a
# serial number and logging on, ZPL written into a file, interval 0; and the
# memory of runs of 10,000 and 100,000 records.
if(TARGET printing_run)
  add_executable(printing_bench ${CMAKE_CURRENT_SOURCE_DIR}/printing_bench.cpp)
  target_link_libraries(printing_bench PRIVATE printing_run benchmark::benchmark)
endif()
