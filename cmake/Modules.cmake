include("${CMAKE_CURRENT_LIST_DIR}/Batches.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/PrecompiledHeaders.cmake")

# One static library per layer of src/. A layer owns whole folders (every
# file below them); no two layers share a folder. Sources are collected from
# the folders, so adding a file needs no edit here.
#
# Layers see each other's headers only along their links: the source tree
# itself is on no include path. Each layer publishes an include root of its
# own, <build>/include/<target>, made of links to its folders and files, and
# a target sees the roots of the layers it links. An #include of a header of
# a layer that the target does not link (an arrow pointing up) finds no such
# file, and the build stops there.
#
#   qv_add_layer(<target> [FOLDERS <dir>...] [PUBLIC <libs>...] [PRIVATE <libs>...])
# Folders are given relative to src/.
function(qv_add_layer target)
  cmake_parse_arguments(ARG "" "" "FOLDERS;PUBLIC;PRIVATE" ${ARGN})
  set(src_root "${PROJECT_SOURCE_DIR}/src")
  set(include_root "${PROJECT_BINARY_DIR}/include/${target}")
  # Made afresh at each configure, so a file that went away leaves no link.
  file(REMOVE_RECURSE "${include_root}")
  file(MAKE_DIRECTORY "${include_root}")

  set(sources)
  foreach(dir IN LISTS ARG_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         "${src_root}/${dir}/*.cpp" "${src_root}/${dir}/*.h" "${src_root}/${dir}/*.def")
    list(APPEND sources ${found})
    if(IS_DIRECTORY "${src_root}/${dir}")
      get_filename_component(parent "${include_root}/${dir}" DIRECTORY)
      file(MAKE_DIRECTORY "${parent}")
      file(CREATE_LINK "${src_root}/${dir}" "${include_root}/${dir}" SYMBOLIC)
    endif()
  endforeach()

  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(NOT compiled)
    # A layer whose folders hold no sources yet still gives a target to link.
    add_library(${target} INTERFACE ${sources})
    target_include_directories(${target} INTERFACE "${include_root}")
    target_link_libraries(${target} INTERFACE ${ARG_PUBLIC})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${include_root}")
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  qv_precompile_headers(${target} ${QV_COMMON_HEADERS})
  qv_compile_in_batches(${target} ${QV_SOURCES_PER_BATCH})
endfunction()

# One test program per layer: the tests under its folders of tests/ (each
# folder with its subfolders), run through CTest with the dummy SDL drivers
# so no test needs a display or a sound card. A program links its layer's
# libraries and those below, so a change in one layer rebuilds only its own
# tests and those above. Every test carries its program's name as a CTest
# label; tests whose name holds "Golden" compare pictures with tests/golden/
# and also carry the label "golden".
function(qv_add_test_module target)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${dir_sources})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  # qv_test_programs builds every test program and no other, for trees
  # that only run the suite.
  if(NOT TARGET qv_test_programs)
    add_custom_target(qv_test_programs)
  endif()
  add_dependencies(qv_test_programs ${target})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} qv_test_harness GTest::gmock GTest::gtest_main)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  qv_precompile_headers(${target} ${QV_TEST_HEADERS})
  qv_compile_in_batches(${target} ${QV_SOURCES_PER_BATCH})
  if(QV_WHOLE_PROGRAM_TESTS)
    # One test, one process for the whole program: a sanitizer build pays
    # its start-up once instead of once per test case.
    add_test(NAME ${target} COMMAND ${target}
      WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    set_tests_properties(${target} PROPERTIES
      ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;QV_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
      LABELS ${target} TIMEOUT 1800)
    return()
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  # The environment is set by a script that CTest reads after the discovered
  # tests: passed through gtest_discover_tests' PROPERTIES, a list value is
  # split into separate properties and only its first entry reaches the tests.
  set(env_script "${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake")
  file(WRITE "${env_script}"
    "if(${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT\n"
    "    \"SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;QV_SOURCE_DIR=${PROJECT_SOURCE_DIR}\"\n"
    "    LABELS ${target})\n"
    "  set(golden_tests \${${target}_TESTS})\n"
    "  list(FILTER golden_tests INCLUDE REGEX \"Golden\")\n"
    "  if(golden_tests)\n"
    "    set_tests_properties(\${golden_tests} PROPERTIES LABELS \"golden;${target}\")\n"
    "  endif()\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${env_script}")
endfunction()

# Recorded plays (tests/harness): the text form, the replayer, the recorder,
# the fixed-step clock and the headless replay through the real program
# start. The scenario tests,
# the window player and the road benchmark share it, so it is made by
# whichever of tests/ and bench/ is built first.
function(qv_add_replay_harness)
  if(TARGET qv_test_replay)
    return()
  endif()
  set(harness "${PROJECT_SOURCE_DIR}/tests/harness")
  add_library(qv_test_replay STATIC
    "${harness}/button_recording.cpp" "${harness}/replay_source.cpp" "${harness}/recording_source.cpp"
    "${harness}/headless_replay.cpp")
  target_include_directories(qv_test_replay PUBLIC "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(qv_test_replay PUBLIC qv_startup)
endfunction()
