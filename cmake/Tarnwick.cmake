# Helpers that give every library the same shape: include/ is public, src/ is globbed, tests/
# become one GoogleTest executable per library.

# tw_library(<name> [SHARED|STATIC|INTERFACE] [QT] [LINKS <targets>...] [PRIVATE_LINKS <targets>...]
#            [SOURCES <extra sources>...])
function(tw_library name)
    cmake_parse_arguments(arg "SHARED;STATIC;INTERFACE;QT;NO_INSTALL" "" "LINKS;PRIVATE_LINKS;SOURCES" ${ARGN})
    if(arg_INTERFACE)
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
        target_link_libraries(${name} INTERFACE ${arg_LINKS})
        return()
    endif()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/*.h)
    set(kind SHARED)
    if(arg_STATIC)
        set(kind STATIC)
    endif()
    add_library(${name} ${kind} ${srcs} ${arg_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                       PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC tw_export ${arg_LINKS} PRIVATE ${arg_PRIVATE_LINKS})
    if(arg_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
    endif()
    if(kind STREQUAL "SHARED")
        # clang puts the sanitizer and fuzzer runtimes into the executable only, so the fuzz
        # build's libraries leave those symbols to it.
        if(NOT TARNWICK_FUZZ)
            target_link_options(${name} PRIVATE -Wl,--no-undefined)
        endif()
        if(NOT arg_NO_INSTALL)
            install(TARGETS ${name} LIBRARY DESTINATION bin RUNTIME DESTINATION bin)
        endif()
    endif()
endfunction()

# tw_test_debug_lines(<target>): a test executable's own code keeps line tables only: a failure's
# backtrace still names file and line, and the tests compile faster than with full debug
# information.
function(tw_test_debug_lines target)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
endfunction()

# tw_tests(<library> [QT] [LINKS <targets>...]): tests/*.cpp of the current folder into
# <library>_tests, registered with CTest.
function(tw_tests name)
    if(NOT TARNWICK_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(arg "QT" "" "LINKS" ${ARGN})
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
    if(NOT srcs)
        return()
    endif()
    add_executable(${name}_tests ${srcs})
    tw_test_debug_lines(${name}_tests)
    target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
                                                     ${CMAKE_CURRENT_SOURCE_DIR}/src)
    if(arg_QT)
        set(test_main tw_qt_test_main)
    else()
        set(test_main GTest::gtest_main)
    endif()
    # The stand-in's test support, for every folder above the ground.
    set(support)
    if(TARGET tw_testing)
        set(support tw_testing)
    endif()
    target_link_libraries(${name}_tests PRIVATE ${name} ${arg_LINKS} ${support}
                                                GTest::gtest GTest::gmock ${test_main})
    target_compile_definitions(${name}_tests PRIVATE
        TW_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
        TW_BUILD_DIR="${CMAKE_BINARY_DIR}")
    if(arg_QT)
        set_target_properties(${name}_tests PROPERTIES AUTOMOC ON)
        target_link_libraries(${name}_tests PRIVATE Qt6::Test Qt6::Widgets)
    endif()
    gtest_discover_tests(${name}_tests
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=UTC;TARNWICK_TEST=1"
                   LABELS ${name}_tests
                   TIMEOUT 300)
endfunction()

# tw_bench(<name> <sources>... LINKS <targets>...): a Google Benchmark executable, run by hand.
function(tw_bench name)
    if(NOT TARNWICK_BUILD_BENCH)
        return()
    endif()
    cmake_parse_arguments(arg "" "" "LINKS" ${ARGN})
    find_package(benchmark REQUIRED)
    add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${arg_LINKS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
