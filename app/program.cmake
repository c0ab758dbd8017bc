# The windowed program: its windows as a library, the executable korvelin,
# and the tests of the windows (offscreen).
set(KORVELIN_APP_DIR ${CMAKE_CURRENT_LIST_DIR})

# What the windows take from their toolkit: the standard error message, modal
# results, processing waiting messages, engine texts as Qt strings.
add_library(korvelin_toolkit STATIC ${KORVELIN_APP_DIR}/Toolkit.h ${KORVELIN_APP_DIR}/Toolkit.cpp
  ${KORVELIN_APP_DIR}/ProcessGuards.h ${KORVELIN_APP_DIR}/ProcessGuards.cpp)
target_include_directories(korvelin_toolkit PUBLIC ${KORVELIN_APP_DIR})
target_link_libraries(korvelin_toolkit PUBLIC korvelin_textview Qt6::Widgets)

# korvelin_gui_test(NAME LIBRARIES... SOURCES...): a GoogleTest program over
# real widgets (one application object, offscreen without a display).
function(korvelin_gui_test name)
  cmake_parse_arguments(ARG "" "" "LIBRARIES;SOURCES" ${ARGN})
  add_executable(${name} ${KORVELIN_APP_DIR}/tests/gui_test_main.cpp ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} korvelin_toolkit GTest::gtest Qt6::Test)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen DISCOVERY_TIMEOUT 60)
endfunction()

include(options_dialog.cmake OPTIONAL)

add_library(korvelin_program STATIC
  ${KORVELIN_APP_DIR}/Panel.h ${KORVELIN_APP_DIR}/Panel.cpp
  ${KORVELIN_APP_DIR}/CommonDialogs.h ${KORVELIN_APP_DIR}/CommonDialogs.cpp
  ${KORVELIN_APP_DIR}/Pictures.h ${KORVELIN_APP_DIR}/Pictures.cpp
  ${KORVELIN_APP_DIR}/Main.h ${KORVELIN_APP_DIR}/Main.cpp
  ${KORVELIN_APP_DIR}/Debug.h ${KORVELIN_APP_DIR}/Debug.cpp
  ${KORVELIN_APP_DIR}/About.h ${KORVELIN_APP_DIR}/About.cpp
  ${KORVELIN_APP_DIR}/Forms.h ${KORVELIN_APP_DIR}/Forms.cpp
  ${KORVELIN_APP_DIR}/SourceFile.h ${KORVELIN_APP_DIR}/SourceFile.cpp
  ${KORVELIN_APP_DIR}/RecentFiles.h ${KORVELIN_APP_DIR}/RecentFiles.cpp
  ${KORVELIN_APP_DIR}/WindowPlacement.h ${KORVELIN_APP_DIR}/WindowPlacement.cpp
)
set_target_properties(korvelin_program PROPERTIES AUTOMOC ON)
target_include_directories(korvelin_program PUBLIC ${KORVELIN_APP_DIR})
target_link_libraries(korvelin_program PUBLIC korvelin_toolkit korvelin_engine korvelin_textview korvelin_settings Qt6::Widgets)
if(TARGET korvelin_frmopt)
  target_link_libraries(korvelin_program PUBLIC korvelin_frmopt)
  target_compile_definitions(korvelin_program PUBLIC KORVELIN_HAVE_FRMOPT)
endif()

add_executable(korvelin ${KORVELIN_APP_DIR}/main.cpp)
target_link_libraries(korvelin PRIVATE korvelin_program)

korvelin_gui_test(TFrmMain_test LIBRARIES korvelin_program SOURCES
  ${KORVELIN_APP_DIR}/tests/program_fixture.h
  ${KORVELIN_APP_DIR}/tests/program_fixture.cpp
  ${KORVELIN_APP_DIR}/tests/TFrmMain_test.cpp
  ${KORVELIN_APP_DIR}/tests/TFrmMain_view_test.cpp
  ${KORVELIN_APP_DIR}/tests/TFrmMain_io_test.cpp
  ${KORVELIN_APP_DIR}/tests/ProcessGuards_test.cpp
  ${KORVELIN_APP_DIR}/tests/Forms_test.cpp
)
target_compile_definitions(TFrmMain_test PRIVATE KORVELIN_APP_TEST_DATA="${KORVELIN_APP_DIR}/tests/data")
