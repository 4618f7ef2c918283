# The barcode wizards' live preview: one keystroke's refresh, headless; and
# the RFID web-address check on long contents (linear in the length).
if(TARGET editors)
  add_executable(editors_bench ${CMAKE_CURRENT_SOURCE_DIR}/editors_bench.cpp)
  target_include_directories(editors_bench PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(editors_bench PRIVATE editors benchmark::benchmark)
endif()
