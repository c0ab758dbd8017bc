# The settings file's values and its "Options" section, without Qt: the
# command-line formatter reads the same section.
set(KORVELIN_OPTIONS_INI_DIR ${CMAKE_CURRENT_LIST_DIR})

add_library(korvelin_options_ini STATIC
  ${KORVELIN_OPTIONS_INI_DIR}/IniValues.cpp
  ${KORVELIN_OPTIONS_INI_DIR}/OptionsSection.cpp
)
target_include_directories(korvelin_options_ini PUBLIC ${KORVELIN_OPTIONS_INI_DIR})
# SimpleIni header-only and without its wide-character converters, the same
# in every translation unit that links this library.
target_compile_definitions(korvelin_options_ini PUBLIC SI_NO_CONVERSION SI_IMPLEMENTATION)
target_link_libraries(korvelin_options_ini PUBLIC korvelin_errors korvelin_engine)

add_executable(OptionsSection_test ${KORVELIN_OPTIONS_INI_DIR}/tests/OptionsSection_test.cpp)
target_link_libraries(OptionsSection_test PRIVATE korvelin_options_ini GTest::gtest_main)
set_target_properties(OptionsSection_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
gtest_discover_tests(OptionsSection_test DISCOVERY_TIMEOUT 60)

# The whole settings file, read into and written from the main window through
# a small interface, so that it is tested without Qt.
add_library(korvelin_settings STATIC ${KORVELIN_OPTIONS_INI_DIR}/Settings.cpp ${KORVELIN_OPTIONS_INI_DIR}/AtomicFile.cpp)
target_link_libraries(korvelin_settings PUBLIC korvelin_options_ini)

add_executable(Settings_test ${KORVELIN_OPTIONS_INI_DIR}/tests/Settings_test.cpp)
target_link_libraries(Settings_test PRIVATE korvelin_settings GTest::gtest_main)
set_target_properties(Settings_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
gtest_discover_tests(Settings_test DISCOVERY_TIMEOUT 60)
