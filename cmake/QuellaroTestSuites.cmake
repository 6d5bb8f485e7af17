# Registers one ctest test per GoogleTest suite of a test program. Run by ctest (script mode) before the
# tests, whenever the program is newer than the list it wrote last time: a process per suite keeps the
# start-up of the libraries a program loads to one per suite instead of one per case, while ctest still
# runs the programs and their suites in parallel and gtest's own output names a failing case.

function(quellaro_write_suite_tests exe out label workdir)
    execute_process(COMMAND "${exe}" --gtest_list_tests
        WORKING_DIRECTORY "${workdir}"
        TIMEOUT 60
        RESULT_VARIABLE result
        OUTPUT_VARIABLE listing
        ERROR_QUIET)
    get_filename_component(name "${exe}" NAME)
    if(NOT result EQUAL 0)
        # Registered so that the run fails with the program's own words.
        file(WRITE "${out}" "add_test([==[${name}_LISTING]==] [==[${exe}]==] --gtest_list_tests)\n")
        return()
    endif()
    string(REPLACE "\n" ";" lines "${listing}")
    set(script "")
    foreach(line IN LISTS lines)
        # Suite lines start in the first column and end with a dot, before an optional "# TypeParam" note.
        if(line MATCHES "^([A-Za-z_0-9/]+)\\.( .*)?$")
            set(suite "${CMAKE_MATCH_1}")
            string(APPEND script
                "add_test([==[${suite}]==] [==[${exe}]==] [==[--gtest_filter=${suite}.*]==])\n"
                "set_tests_properties([==[${suite}]==] PROPERTIES LABELS [==[${label}]==] WORKING_DIRECTORY [==[${workdir}]==])\n")
        endif()
    endforeach()
    file(WRITE "${out}" "${script}")
endfunction()
