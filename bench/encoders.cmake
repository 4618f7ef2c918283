# Labels per second through each printer language (10,000 records of a fixture
# label at 203 dpi); the languages whose encoders exist are measured.
if(TARGET printer_encoders)
  add_executable(encoders_bench ${CMAKE_CURRENT_SOURCE_DIR}/encoders_bench.cpp)
  target_link_libraries(encoders_bench PRIVATE printer_encoders benchmark::benchmark)
endif()
