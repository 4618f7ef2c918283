# Every outside library the project links, found once here as imported targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
# Unicode collation of names in the label library (pinyin order for Chinese).
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo pangoft2 fontconfig freetype2)
pkg_check_modules(GDKPIXBUF REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)
pkg_check_modules(TIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(LUA53 REQUIRED IMPORTED_TARGET lua5.3)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(IEC16022 REQUIRED IMPORTED_TARGET libiec16022)

# Windows and dialogs (wxWidgets 3.2 on GTK 3), HTTP, spreadsheets and ODBC.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base aui propgrid adv html webview)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
# The HTTP tests run a TLS server of their own on 127.0.0.1.
pkg_check_modules(OPENSSL REQUIRED IMPORTED_TARGET openssl)
pkg_check_modules(FREEXL REQUIRED IMPORTED_TARGET freexl)
pkg_check_modules(ODBC REQUIRED IMPORTED_TARGET odbc)
# Window tests turn the mouse wheel through the X server (XTest), which the wx
# input simulator cannot do.
pkg_check_modules(XTST REQUIRED IMPORTED_TARGET xtst x11)
# GTK itself, for the few things wx does not wrap (a window drag started from a page).
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
# One interface target for the wx flags, so a window library links it like any other.
add_library(tarnok_wx INTERFACE)
target_include_directories(tarnok_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(tarnok_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(tarnok_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(tarnok_wx INTERFACE ${wxWidgets_LIBRARIES})
