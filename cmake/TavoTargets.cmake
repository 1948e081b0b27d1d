# Precompiled headers (TAVO_PCH) for a target of four or more sources, where parsing the Qt
# and GoogleTest headers once pays for itself; header is cmake/TavoPch.h or cmake/TavoTestPch.h.
# Without a timestamp in the precompiled header, ccache can keep its results (tools/build.sh
# sets the matching CCACHE_SLOPPINESS).
function(tavo_precompile target header)
  if(NOT TAVO_PCH)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count LESS 4)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/${header})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

# A subsystem folder becomes one library made of every .cpp/.h in it. A folder that has no
# sources yet still yields a target (an interface one), so dependants can name it already.
# With TAVO_UNITY its sources compile in batches (CMake's unity build): names at file scope
# (an anonymous namespace's included) must then differ across the folder's files.
function(tavo_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/${ex}$")
  endforeach()
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    set_target_properties(${name} PROPERTIES UNITY_BUILD ${TAVO_UNITY} UNITY_BUILD_BATCH_SIZE 16)
    tavo_precompile(${name} TavoPch.h)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One test program per tests/ folder, made of its *_test.cpp files (plus any helper .cpp in
# the folder). GUI tests run on the offscreen platform; media tests with silent outputs.
# RUN names the run of tools/test.sh that runs it, sanitized (build/sanitize) or release
# (build/release), and is required, so that no new test program is left out of both: the
# program joins that run's build target (<run>_suite) and the list tools/test.sh selects by
# (tavo_write_test_runs). Tests that play real media or load the web engine live in programs of
# the release run, so that no program is built twice.
# With TAVO_UNITY its sources compile in batches of eight, as a library's do: names at file
# scope (an anonymous namespace's and using-directives included) must then differ across the
# folder's files.
function(tavo_test name dir)
  cmake_parse_arguments(ARG "" "RUN" "DEPS" ${ARGN})
  if(NOT ARG_RUN)
    message(FATAL_ERROR "tavo_test(${name}): say which run runs it (RUN sanitized or release)")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE TAVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${TAVO_UNITY} UNITY_BUILD_BATCH_SIZE 8)
  tavo_precompile(${name} TavoTestPch.h)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    # One variable only: the discovery script flattens a list value, which would drop the
    # timeout with it. The test mains set the rest (silent audio, web engine without sandbox).
    # Each test is labelled with its program's name, for choosing suites (ctest -L).
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300 LABELS ${name})
  tavo_join_test_runs(${name} ${ARG_RUN})
endfunction()

# Adds a test program (or a test's label) to runs: to the build target of the run whose build
# this is, and to the run's list.
function(tavo_join_test_runs name)
  foreach(run IN LISTS ARGN)
    if(NOT run MATCHES "^(sanitized|release)$")
      message(FATAL_ERROR "${name}: unknown test run ${run} (sanitized or release)")
    endif()
    set_property(GLOBAL APPEND PROPERTY TAVO_TEST_RUN_${run} ${name})
    if(TARGET ${run}_suite AND TARGET ${name})
      add_dependencies(${run}_suite ${name})
    endif()
  endforeach()
endfunction()

# Writes each run's list of test programs, one a line, to <build>/test-runs/<run>.txt.
function(tavo_write_test_runs)
  foreach(run sanitized release)
    get_property(programs GLOBAL PROPERTY TAVO_TEST_RUN_${run})
    list(JOIN programs "\n" lines)
    file(WRITE ${CMAKE_BINARY_DIR}/test-runs/${run}.txt "${lines}\n")
  endforeach()
endfunction()
