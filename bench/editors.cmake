# The barcode wizards' live preview: one keystroke's refresh, headless.
if(TARGET editors)
  add_executable(editors_bench ${CMAKE_CURRENT_SOURCE_DIR}/editors_bench.cpp)
  target_link_libraries(editors_bench PRIVATE editors benchmark::benchmark)
endif()
