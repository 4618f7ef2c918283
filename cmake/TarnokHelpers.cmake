# tarnok_add_library(name SOURCES ... [LIBS ...])
#   One static library per subsystem folder; the folder itself is the include root
#   of the project (headers are included as "core/TextHelpers.h").
function(tarnok_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# tarnok_add_test(name [WINDOW] SOURCES ... [LIBS ...] [PROPERTIES ...])
#   A GoogleTest executable whose cases are registered with CTest one by one.
#   Every test runs with the project's fontconfig file, so text metrics are the
#   same on every machine, and with a fixed time zone. WINDOW marks tests that
#   drive real windows with synthesized input: they share the one X display
#   (and its pointer and keyboard), so no two of them run at the same time.
#   PROPERTIES are further CTest properties of every case (fixtures, skip
#   patterns).
function(tarnok_add_test name)
  if(NOT TARNOK_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "WINDOW" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  # Under the sanitizers: the font stack's process-wide caches are no leaks,
  # and GTK keeps so many that window tests do not look for leaks at all.
  # No test waits for the designer's splash.
  set(env "FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/platform/fonts/fonts.conf;TZ=UTC;LC_ALL=C.UTF-8;TARNOK_NO_SPLASH=1")
  string(APPEND env ";LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/fuzz/lsan.supp")
  set(lock "")
  if(ARG_WINDOW)
    # One window test at a time on the display; `ctest -L window` runs them alone.
    set(lock RESOURCE_LOCK x_display LABELS window)
    string(APPEND env ";ASAN_OPTIONS=detect_leaks=0")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  # The environment goes in through env(1) as the tests' launcher: test
  # discovery splits an ENVIRONMENT list into separate property arguments,
  # which set only its first entry.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "env;${env}")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    TARNOK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TARNOK_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/testdata")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 ${lock} ${ARG_PROPERTIES})
endfunction()
