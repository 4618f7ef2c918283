# data_wx: the thin wxWidgets views of the data dialogs, kept apart so that the
# controllers in the data target stay free of wx.
file(GLOB data_wx_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/wx/*.cpp)
tarnok_add_library(data_wx SOURCES ${data_wx_sources} LIBS data printing_settings_wx platform_dialogs_wx platform_resources tarnok_wx)
# The list icons (png/<id>.png, ours: scripts/make-data-artwork.c), linked into every
# program that links the views, so that their table registers itself.
include(TarnokResources)
add_library(data_wx_resources OBJECT)
target_include_directories(data_wx_resources PRIVATE ${PROJECT_SOURCE_DIR})
tarnok_add_resources(data_wx_resources DIR wx/resources)
target_sources(data_wx INTERFACE $<TARGET_OBJECTS:data_wx_resources>)

file(GLOB data_wx_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/wx/tests/*Test.cpp)
if(data_wx_tests)
  # WINDOW: the tests click and type through the one X display, one window test at a time.
  tarnok_add_test(data_wx_tests WINDOW SOURCES ${data_wx_tests} LIBS data_wx wx_test_main)
endif()
