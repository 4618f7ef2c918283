# The design canvas model: document, zoom, undo, edit commands, named
# properties, formats and data bindings (target ui_canvas, above the toolkit).
tarnok_add_library(ui_canvas
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/UIBaseCanvas.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CanvasEdit.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CanvasProperty.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CanvasFormat.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CanvasBindings.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CanvasPaint.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CanvasInput.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/UICanvas.cpp
  LIBS ui labelfile core PkgConfig::JSONCPP)

if(NOT TARNOK_BUILD_TESTS)
  return()
endif()

file(GLOB canvas_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/Canvas*Test.cpp)
tarnok_add_test(ui_canvas_tests SOURCES ${canvas_tests} LIBS ui_canvas ZXing::ZXing)
target_compile_definitions(ui_canvas_tests PRIVATE TARNOK_ARTIFACT_DIR="${CMAKE_BINARY_DIR}/artifacts")

# The designer's canvas in the wx host under Xvfb (cross-process clipboard,
# screenshots as artifacts, barcodes read from the screen).
if(TARGET platform_framework)
  tarnok_add_test(ui_canvas_wx_tests WINDOW
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/DesignerWindowTest.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/XScreen.cpp
    LIBS ui_canvas platform_framework wx_test_main ZXing::ZXing PkgConfig::XTST)
  target_compile_definitions(ui_canvas_wx_tests PRIVATE TARNOK_ARTIFACT_DIR="${CMAKE_BINARY_DIR}/artifacts")
endif()
