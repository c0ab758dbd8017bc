# The options dialog with its live example, and its tests. Included from the
# program's CMake file in app/, so paths are taken from this file's folder.
set(KORVELIN_FRMOPT_DIR ${CMAKE_CURRENT_LIST_DIR})

add_library(korvelin_frmopt STATIC
  ${KORVELIN_FRMOPT_DIR}/Frmopt.h
  ${KORVELIN_FRMOPT_DIR}/Frmopt.cpp
  ${KORVELIN_FRMOPT_DIR}/DialogToolkit.h
  ${KORVELIN_FRMOPT_DIR}/DialogToolkit.cpp
)
set_target_properties(korvelin_frmopt PROPERTIES AUTOMOC ON)
target_include_directories(korvelin_frmopt PUBLIC ${KORVELIN_FRMOPT_DIR})
target_link_libraries(korvelin_frmopt PUBLIC korvelin_engine korvelin_errors korvelin_toolkit Qt6::Widgets)

korvelin_gui_test(TFrmOptions_test LIBRARIES korvelin_frmopt SOURCES
  ${KORVELIN_FRMOPT_DIR}/tests/TFrmOptions_fixture.cpp
  ${KORVELIN_FRMOPT_DIR}/tests/TFrmOptions_pages_test.cpp
  ${KORVELIN_FRMOPT_DIR}/tests/TFrmOptions_buttons_test.cpp
  ${KORVELIN_FRMOPT_DIR}/tests/TFrmOptions_spin_test.cpp
  ${KORVELIN_FRMOPT_DIR}/tests/TFrmOptions_example_test.cpp
  ${KORVELIN_FRMOPT_DIR}/tests/TFrmOptions_toolkit_test.cpp
  ${KORVELIN_FRMOPT_DIR}/tests/TFrmOptions_layout_test.cpp
)
