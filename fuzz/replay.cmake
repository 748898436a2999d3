# fuzz.corpus-replay.<harness>: every fuzz/fuzz_*.cpp built into one normal
# test program (its entry functions renamed, so that they can live side by
# side), and one CTest test per harness feeding it the inputs checked in
# under fuzz/regressions/<harness>/. No libFuzzer and no clang needed.
file(GLOB KORVANE_REPLAY_HARNESSES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/fuzz_*.cpp)
set(KORVANE_REPLAY_LIST "")
foreach(src ${KORVANE_REPLAY_HARNESSES})
  get_filename_component(name ${src} NAME_WE)
  string(APPEND KORVANE_REPLAY_LIST "KORVANE_HARNESS(${name})\n")
  set_source_files_properties(${src} PROPERTIES COMPILE_DEFINITIONS
    "LLVMFuzzerTestOneInput=KorvaneFuzzOne_${name};LLVMFuzzerInitialize=KorvaneFuzzInit_${name}")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-replay/corpus_replay_harnesses.inc CONTENT "${KORVANE_REPLAY_LIST}")

add_executable(fuzz_corpus_replay ${CMAKE_SOURCE_DIR}/fuzz/corpus_replay.cpp ${KORVANE_REPLAY_HARNESSES})
target_include_directories(fuzz_corpus_replay PRIVATE ${CMAKE_BINARY_DIR}/fuzz-replay ${CMAKE_SOURCE_DIR}/fuzz)
target_compile_definitions(fuzz_corpus_replay PRIVATE KORVANE_FUZZ_SAMPLE_DATA="${CMAKE_BINARY_DIR}/data")
target_link_libraries(fuzz_corpus_replay PRIVATE korvane_game GTest::gtest)
if(TARGET korvane_levelconv)
  target_link_libraries(fuzz_corpus_replay PRIVATE korvane_levelconv)
endif()
if(TARGET data)
  add_dependencies(fuzz_corpus_replay data)
endif()

foreach(src ${KORVANE_REPLAY_HARNESSES})
  get_filename_component(name ${src} NAME_WE)
  add_test(NAME fuzz.corpus-replay.${name}
           COMMAND fuzz_corpus_replay ${name} ${CMAKE_SOURCE_DIR}/fuzz/regressions/${name})
  set_tests_properties(fuzz.corpus-replay.${name} PROPERTIES ENVIRONMENT "KORVANE_TEST=1")
endforeach()
