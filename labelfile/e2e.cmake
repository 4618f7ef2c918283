# labelfile_e2e_tests: a label from the designer's model through the label file
# into the print context, compared with what the designer draws.
tarnok_add_test(labelfile_e2e_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/EndToEndTest.cpp ${PROJECT_SOURCE_DIR}/printer/tests/GraphicDecoders.cpp
  LIBS labelfile_context core ZXing::ZXing)
