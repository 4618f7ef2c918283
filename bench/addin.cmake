# The add-in's print kernel: rows per second through LoadPrintDataText beside the
# desktop print dialog's loader, and the host program from its start to the
# first painted frame on 10,000 rows; the designer from its start to its first
# frame and one frame with 500 elements on its canvas (needs X: run under xvfb-run).
if(TARGET addin_kernel AND TARGET tarnok-addin-host)
  add_executable(addin_bench ${CMAKE_CURRENT_SOURCE_DIR}/addin_bench.cpp
    ${PROJECT_SOURCE_DIR}/addin/host/tests/HostScreen.cpp)
  target_include_directories(addin_bench PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(addin_bench PRIVATE addin_kernel printing_ui platform_uihost PkgConfig::XTST PkgConfig::CAIRO
    benchmark::benchmark)
  add_dependencies(addin_bench tarnok-addin-host)
  target_compile_definitions(addin_bench PRIVATE TARNOK_ADDIN_HOST="$<TARGET_FILE:tarnok-addin-host>")
endif()
