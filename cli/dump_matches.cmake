# korvelin-fmt --dump-matches: included by cli/CMakeLists.txt.
add_library(korvelin_dump_matches STATIC ${CMAKE_CURRENT_LIST_DIR}/dump_matches.cpp)
target_include_directories(korvelin_dump_matches PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(korvelin_dump_matches PUBLIC korvelin_engine)

# The test lives with the other lexer tests; the helper comes from engine/tests.
if(COMMAND korvelin_engine_test)
  korvelin_engine_test(lexer_dump_matches_test ${CMAKE_CURRENT_LIST_DIR}/../engine/tests/lexer_dump_matches_test.cpp)
  target_link_libraries(lexer_dump_matches_test PRIVATE korvelin_dump_matches)
endif()
