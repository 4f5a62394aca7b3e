# Helpers shared by the project's CMake files.

# In a unity build (CMAKE_UNITY_BUILD, on in the presets) a target's sources are compiled a batch
# at a time, so files whose file-local helpers share a name with another file's of the same
# target are listed as ALONE and compiled on their own.
function(cc_alone)
  if(ARGN)
    set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# A preset that builds the libraries at a low level for a quicker build (the sanitizer one) can
# keep those that the suite spends its time in at a higher one.
set(CASECRAFT_HOT_LIBRARIES "" CACHE STRING "Libraries compiled at CASECRAFT_HOT_OPTIMIZE")
set(CASECRAFT_HOT_OPTIMIZE "" CACHE STRING "Optimisation flag of CASECRAFT_HOT_LIBRARIES")

# cc_library(NAME SOURCES... [DEPS targets...] [ALONE sources...])
# One static library per layer; include paths are rooted at src/ so headers read as
# "platform/core/world.h".
function(cc_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;ALONE" ${ARGN})
  cc_alone(${ARG_ALONE})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(name IN_LIST CASECRAFT_HOT_LIBRARIES)
    target_compile_options(${name} PRIVATE ${CASECRAFT_HOT_OPTIMIZE})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# The test programs' own files compile at -Og: the test bodies are macro-heavy and cost most of
# the build at higher levels (a unit of the gameplay tests takes 30 s of CPU at -O1 and 22 s at
# -Og; under ASan 122 s and 50 s), while what they exercise (the libraries) keeps the preset's.
set(CASECRAFT_TEST_OPTIMIZE "-Og" CACHE STRING "Optimisation flag of the test programs' own files")

# Each test process would build again the same few texel maps (a third of a game-scene test's time
# under the sanitizers), so the tests keep them in a folder of the build and read them back. The
# folder is named by the map builder's own source: a change to how maps are built starts an
# empty one (and the edit configures again).
set(casecraft_texel_sources ${PROJECT_SOURCE_DIR}/src/platform/paint/texel_map.cpp
                            ${PROJECT_SOURCE_DIR}/src/platform/paint/texel_map.h)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${casecraft_texel_sources})
set(casecraft_texel_text "")
foreach(file ${casecraft_texel_sources})
  file(READ ${file} text)
  string(APPEND casecraft_texel_text "${text}")
endforeach()
string(SHA1 casecraft_texel_hash "${casecraft_texel_text}")
string(SUBSTRING ${casecraft_texel_hash} 0 12 casecraft_texel_hash)
set(CASECRAFT_TEST_TEXEL_MAPS ${PROJECT_BINARY_DIR}/texel-maps/${casecraft_texel_hash})

# cc_test(NAME SOURCES... [DEPS targets...] [TIMEOUT seconds] [ALONE sources...])
# A GoogleTest program; every test it holds becomes a CTest test with a timeout (60 s unless
# given: programs that run the whole game need more under the sanitizers).
function(cc_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;ALONE" ${ARGN})
  cc_alone(${ARG_ALONE})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${CASECRAFT_TEST_OPTIMIZE})
  gtest_discover_tests(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT TEXEL_MAP_CACHE_DIR=${CASECRAFT_TEST_TEXEL_MAPS}
                       DISCOVERY_TIMEOUT 30)
  set_property(GLOBAL APPEND PROPERTY CASECRAFT_TEST_PROGRAMS ${name})
endfunction()
