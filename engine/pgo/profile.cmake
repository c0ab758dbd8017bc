# Profile-guided optimisation of the engine. An instrumented copy of the
# engine (same sources, same flags) formats the sample sources, and the
# engine's own objects are then compiled with the profile it recorded. Both
# compile with the same auxiliary-file prefix (-dumpdir): that names the
# profile files, and it enters the profile's key of every function with
# internal linkage, so both copies must share it. A missing profile is an
# error, so that a broken step cannot pass unnoticed.
set(profile_dir ${CMAKE_CURRENT_BINARY_DIR}/profile)
set(profile_prefix "SHELL:-dumpdir ${profile_dir}/")

add_library(korvelin_engine_profgen STATIC EXCLUDE_FROM_ALL ${KORVELIN_ENGINE_SOURCES})
target_include_directories(korvelin_engine_profgen PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(korvelin_engine_profgen PUBLIC korvelin_automaton)
target_compile_options(korvelin_engine_profgen PRIVATE ${profile_prefix}
                       -fprofile-generate -fprofile-update=single)

add_executable(korvelin-pgo-train EXCLUDE_FROM_ALL pgo/train_engine.cpp)
target_link_libraries(korvelin-pgo-train PRIVATE korvelin_engine_profgen)
target_link_options(korvelin-pgo-train PRIVATE -fprofile-generate)
set_target_properties(korvelin-pgo-train PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

file(GLOB samples CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/pgo/samples/*.pas
     ${CMAKE_CURRENT_SOURCE_DIR}/pgo/samples/*.dpr)
set(profiles)
foreach(source IN LISTS KORVELIN_ENGINE_SOURCES)
  list(APPEND profiles ${profile_dir}/${source}.gcda)
endforeach()
string(REPLACE ";" "|" profile_arg "${profiles}")
string(REPLACE ";" "|" sample_arg "${samples}")
set(stamp ${profile_dir}/recorded.stamp)
add_custom_command(
  OUTPUT ${stamp}
  BYPRODUCTS ${profiles}
  COMMAND ${CMAKE_COMMAND} -DTRAINER=$<TARGET_FILE:korvelin-pgo-train> -DSAMPLES=${sample_arg}
          -DPROFILES=${profile_arg} -DSTAMP=${stamp}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/pgo/record_profile.cmake
  DEPENDS korvelin-pgo-train ${samples} ${CMAKE_CURRENT_SOURCE_DIR}/pgo/record_profile.cmake
  COMMENT "Recording the engine's profile on the sample sources"
  VERBATIM)
add_custom_target(korvelin_engine_profile DEPENDS ${stamp})
# Every object of the engine waits for the profile. An object compiled
# earlier is not compiled again when only the samples change: its profile
# still belongs to its source, and a clean build uses the new one throughout.
add_dependencies(korvelin_engine korvelin_engine_profile)
target_compile_options(korvelin_engine PRIVATE ${profile_prefix} -fprofile-use -fprofile-partial-training
                       -Werror=missing-profile)
