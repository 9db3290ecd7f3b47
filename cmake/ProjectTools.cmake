# Shared build rules: warnings, sanitizers, and the helpers that every
# folder uses to declare its tests, fuzz targets and benchmarks.

add_compile_options(-Wall -Wextra)

if(TX_SANITIZE OR TX_FUZZ)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(TX_FUZZ)
    # Coverage feedback for every library behind a fuzz target, not only
    # the target's own file.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Adds every folder below `top` that has a CMakeLists.txt (tests/editor/model,
# fuzz/lobby_net, ...), in a stable order. Only leaf folders carry one.
function(tx_add_subdirectories_below top)
    file(GLOB_RECURSE lists RELATIVE ${CMAKE_SOURCE_DIR}
         CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${top}/*/CMakeLists.txt)
    list(SORT lists)
    foreach(list_file IN LISTS lists)
        get_filename_component(dir ${list_file} DIRECTORY)
        if(dir STREQUAL "tests/support" OR dir MATCHES "^tests/data/")
            continue()
        endif()
        add_subdirectory(${dir})
    endforeach()
endfunction()

# The compile options every test executable shares with the precompiled
# header it reuses (tx_test_pch): GCC ignores a precompiled header built with
# other code generation options. Position independent code, because the Qt
# tests must be so. Line tables only for the test code of an optimised build:
# full debug info made a test file a third slower to compile and its
# executable several times larger, and a failing test's backtrace still has
# its lines (the libraries under test keep their full debug info).
# GCC 12 loses track of the standard library being a system header when it
# comes from a precompiled header, and then reports its own inlined string
# copies as out of bounds or overflowing (the same files compiled without the
# header are clean); the tests' bounds are checked at run time by the
# sanitizer build.
function(tx_test_compile_options target)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    set(gcc_false_alarms -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
    target_compile_options(${target} PRIVATE -fPIC $<$<CONFIG:RelWithDebInfo>:-g1>
                           "$<$<CXX_COMPILER_ID:GNU>:${gcc_false_alarms}>")
endfunction()

# tx_add_test(NAME name SOURCES a.cpp ... LIBS lib ...)
# One GoogleTest executable; each test gets a fresh temporary folder through
# TX_TEST_TMP, and the source tree's test data is reachable through
# TX_TEST_DATA (tests/data). The shared libraries of bin/ are found as if the
# test ran beside them (the sanitizer runtime's dlopen does not see the
# test's own run path).
function(tx_add_test)
    if(NOT TX_TESTS)
        return()
    endif()
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} tx_test_support GTest::gtest GTest::gtest_main)
    tx_test_compile_options(${T_NAME})
    target_precompile_headers(${T_NAME} REUSE_FROM tx_test_pch)
    set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES
        ENVIRONMENT "TX_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data;TX_BIN_DIR=${TX_BIN_DIR};TX_DEMO_DIR=${TX_DEMO_DIR};QT_QPA_PLATFORM=offscreen;LD_LIBRARY_PATH=${TX_BIN_DIR}"
        TIMEOUT 300)
endfunction()

# tx_add_fuzz_target(NAME name SOURCES a.cpp ... LIBS lib ... CORPUS dir)
# The source defines LLVMFuzzerTestOneInput. With TX_FUZZ it becomes a
# libFuzzer program; otherwise it is an ordinary test that replays every
# file of its seed corpus (CORPUS, relative to the calling folder).
function(tx_add_fuzz_target)
    cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
    get_filename_component(corpus ${F_CORPUS} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(TX_FUZZ)
        add_executable(${F_NAME} ${F_SOURCES})
        target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
        target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
        target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
        set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    elseif(TX_TESTS)
        add_executable(${F_NAME} ${F_SOURCES})
        target_link_libraries(${F_NAME} PRIVATE ${F_LIBS} tx_fuzz_replay_main)
        target_compile_options(${F_NAME} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
        set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
        add_test(NAME ${F_NAME} COMMAND ${F_NAME} ${corpus})
        set_tests_properties(${F_NAME} PROPERTIES
            ENVIRONMENT "TX_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data;QT_QPA_PLATFORM=offscreen"
            TIMEOUT 300)
    endif()
endfunction()

# tx_add_benchmark(NAME name SOURCES a.cpp ... LIBS lib ...)
function(tx_add_benchmark)
    if(NOT TX_BENCH)
        return()
    endif()
    cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${B_NAME} ${B_SOURCES})
    target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
    set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# Writes every target of the build with its folder, sources and link
# libraries to `file`, one fact a line (tab-separated), for
# scripts/check-includes: a library may include only what it links.
function(tx_collect_targets dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        tx_collect_targets(${sub} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(tx_write_link_graph file)
    tx_collect_targets(${CMAKE_SOURCE_DIR} targets)
    set(text "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(dir ${target} SOURCE_DIR)
        string(APPEND text "target\t${target}\t${type}\t${dir}\n")
        foreach(property SOURCES LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            get_target_property(values ${target} ${property})
            if(values)
                foreach(value IN LISTS values)
                    string(APPEND text "${property}\t${target}\t${value}\n")
                endforeach()
            endif()
        endforeach()
    endforeach()
    file(WRITE ${file} "${text}")
endfunction()
