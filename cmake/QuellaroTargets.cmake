# Helpers that keep every source folder's build rule to one line.

set(QUELLARO_WARNINGS -Wall -Wextra)
set(QUELLARO_FP_FLAGS -ffp-contract=off)

# One static library per top-level source folder; every .cpp below the folder is part of it.
# quellaro_add_library(<name> <folder> [DEPS <targets>...])
function(quellaro_add_library name folder)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${PROJECT_SOURCE_DIR}/${folder}/*.cpp" "${PROJECT_SOURCE_DIR}/${folder}/*.c")
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.h")
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_compile_options(${name} PRIVATE ${QUELLARO_WARNINGS})
    target_compile_options(${name} PUBLIC ${QUELLARO_FP_FLAGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# One GoogleTest program per source folder, registered with ctest a suite at a time and labelled by folder.
# quellaro_add_tests(<folder> [LIBS <targets>...] [DISPLAY])
function(quellaro_add_tests folder)
    cmake_parse_arguments(ARG "DISPLAY" "" "LIBS" ${ARGN})
    string(REPLACE "/" "_" tname "${folder}")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp")
    if(NOT sources)
        return()
    endif()
    add_executable(${tname}_tests ${sources})
    target_include_directories(${tname}_tests PRIVATE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/tests")
    target_compile_options(${tname}_tests PRIVATE ${QUELLARO_WARNINGS})
    target_compile_definitions(${tname}_tests PRIVATE
        QUELLARO_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
        QUELLARO_BINARY_DIR="${PROJECT_BINARY_DIR}")
    target_link_libraries(${tname}_tests PRIVATE ${ARG_LIBS} quellaro_testmain GTest::gtest GTest::gmock)
    # One ctest test per suite (see QuellaroTestSuites.cmake), listed when ctest runs, as gtest's own
    # discovery does.
    set(exe "${CMAKE_CURRENT_BINARY_DIR}/${tname}_tests")
    set(suites "${CMAKE_CURRENT_BINARY_DIR}/${tname}_suites.cmake")
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${tname}_include.cmake")
    file(WRITE "${include_file}"
        "if(EXISTS [==[${exe}]==])\n"
        "  if(NOT EXISTS [==[${suites}]==] OR NOT [==[${suites}]==] IS_NEWER_THAN [==[${exe}]==] OR\n"
        "     NOT [==[${suites}]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
        "    include([==[${PROJECT_SOURCE_DIR}/cmake/QuellaroTestSuites.cmake]==])\n"
        "    quellaro_write_suite_tests([==[${exe}]==] [==[${suites}]==] [==[${folder}]==] [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n"
        "  endif()\n"
        "  include([==[${suites}]==])\n"
        "else()\n"
        "  add_test(${tname}_tests_NOT_BUILT ${tname}_tests_NOT_BUILT)\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
