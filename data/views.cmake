# wxWidgets views of the data dialogs, apart from their headless controllers.
tarnok_add_library(data_views
  SOURCES views/DataDialogBase.cpp views/FlowViews.cpp views/FormatViews.cpp views/DataItemView.cpp
  LIBS data_dialogs tarnok_wx)

# The record forms in wxWebView.
tarnok_add_library(data_form_views
  SOURCES views/DataFormViews.cpp
  LIBS data_dialogs platform_framework_html tarnok_wx)

# Under Xvfb (the test command starts it).
tarnok_add_test(data_views_tests WINDOW
  SOURCES tests/DataViewsTest.cpp tests/DataFormViewsTest.cpp
  LIBS data_views data_form_views wx_test_main)
if(TARGET data_views_tests)
  target_compile_definitions(data_views_tests PRIVATE TARNOK_ARTIFACT_DIR="${CMAKE_BINARY_DIR}/artifacts")
endif()
