# printer_e2e_tests: a label from the designer's model through the label file
# into the print context, compared with what the designer draws.
tarnok_add_test(printer_e2e_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/EndToEndTest.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/GraphicDecoders.cpp
  LIBS printer_context core ZXing::ZXing)

# printer_render_tests: the output check. Designed labels encoded to ZPL are
# drawn by an independent renderer (an npm package run in Node) and compared,
# code by code, with what the print side draws. The renderer is installed by
# a test of its own that the check needs, so a failed install fails the run;
# only a machine without Node skips the check, and says so.
if(TARNOK_BUILD_TESTS)
  find_program(TARNOK_NODE node)
  find_program(TARNOK_NPM npm)
  set(TARNOK_ZPL_RENDER_DIR ${CMAKE_BINARY_DIR}/zplrender)
  add_test(NAME zpl_renderer_install
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_CURRENT_LIST_DIR}/tests/zplrender
            -DTARGET=${TARNOK_ZPL_RENDER_DIR} -DNPM=${TARNOK_NPM}
            -P ${CMAKE_CURRENT_LIST_DIR}/tests/zplrender/install.cmake)
  set_tests_properties(zpl_renderer_install PROPERTIES FIXTURES_SETUP zpl_renderer TIMEOUT 600)
  tarnok_add_test(printer_render_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/RenderedZplTest.cpp
    LIBS printer_context core ZXing::ZXing
    PROPERTIES FIXTURES_REQUIRED zpl_renderer SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  target_compile_definitions(printer_render_tests PRIVATE
    TARNOK_NODE="${TARNOK_NODE}" TARNOK_ZPL_RENDER_DIR="${TARNOK_ZPL_RENDER_DIR}")
endif()
