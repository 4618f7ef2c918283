# The print dialog on 100,000 pages: opening it (label load, binding analysis,
# rows into pages, first paint) and scrolling one screen, on the fake host; and
# a run printed from its real window (run under xvfb-run -a).
if(TARGET printing_ui_wx)
  add_executable(print_dialog_bench ${CMAKE_CURRENT_SOURCE_DIR}/print_dialog_bench.cpp)
  target_link_libraries(print_dialog_bench PRIVATE printing_ui_wx platform_uihost benchmark::benchmark)
endif()
