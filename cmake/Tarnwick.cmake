# Helpers that give every library the same shape: include/ is public, src/ is globbed, tests/
# become one GoogleTest executable per library.

# tw_library(<name> [SHARED|STATIC|INTERFACE] [QT] [OBJECTS] [NO_PCH] [LINKS <targets>...]
#            [PRIVATE_LINKS <targets>...] [SOURCES <extra sources>...])
# OBJECTS: the sources build once into <name>_objects, which the library and its tests both
# link, so that the tests reach the code inside the library as well as its exports.
# NO_PCH: files that include little compile faster without the precompiled header.
function(tw_library name)
    cmake_parse_arguments(arg "SHARED;STATIC;INTERFACE;QT;OBJECTS;NO_PCH;NO_INSTALL" ""
                          "LINKS;PRIVATE_LINKS;SOURCES" ${ARGN})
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
    set(compiled ${name})
    if(arg_OBJECTS)
        set(compiled ${name}_objects)
        add_library(${compiled} OBJECT ${srcs} ${arg_SOURCES})
        # The tests link what the library links privately beside its objects (tw_tests).
        set_target_properties(${compiled} PROPERTIES TW_PRIVATE_LINKS "${arg_PRIVATE_LINKS}")
        add_library(${name} ${kind})
        target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
        target_link_libraries(${name} PUBLIC tw_export ${arg_LINKS}
                                      PRIVATE ${compiled} ${arg_PRIVATE_LINKS})
    else()
        add_library(${name} ${kind} ${srcs} ${arg_SOURCES})
    endif()
    target_include_directories(${compiled} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                           PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${compiled} PUBLIC tw_export ${arg_LINKS} PRIVATE ${arg_PRIVATE_LINKS})
    if(arg_QT)
        set_target_properties(${compiled} PROPERTIES AUTOMOC ON AUTORCC ON)
    endif()
    if(arg_QT AND NOT arg_NO_PCH)
        tw_precompile(${compiled} QT)
    elseif(NOT arg_NO_PCH)
        tw_precompile(${compiled})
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

# Headers that most files, most test files or most windows include. Parsing the standard
# library's, GoogleTest's and Qt's headers is most of what a file costs to compile, so each target
# parses them once, into a precompiled header, instead of once a file.
set(tw_pch_std <algorithm> <array> <atomic> <chrono> <cstdint> <cstring> <filesystem> <fstream>
    <functional> <map> <memory> <optional> <sstream> <string> <thread> <vector>)
set(tw_pch_qt <QApplication> <QCheckBox> <QComboBox> <QDialog> <QElapsedTimer> <QFont>
    <QFontMetrics> <QGridLayout> <QGroupBox> <QHBoxLayout> <QHeaderView> <QIcon> <QKeyEvent>
    <QLabel> <QLineEdit> <QMainWindow> <QMdiArea> <QMdiSubWindow> <QMenu> <QMouseEvent>
    <QPainter> <QPixmap> <QPointer> <QPushButton> <QScrollBar> <QString> <QTableView> <QTimer>
    <QVBoxLayout> <QWidget>)

# tw_pch_carriers(): one precompiled header per kind of target, made once a build by a target of
# no code of its own and reused by every target of its kind. Each kind compiles with the flags
# of its consumers (GCC takes a header only with the same position-independence, optimisation,
# debug level and macros it names): libraries, tests (-O0 -g1, an executable), and both with Qt.
# QTest stays out, and Qt's test target with it: few files include it.
function(tw_pch_carriers)
    if(NOT TARNWICK_PCH)
        return()
    endif()
    # Written into the build tree: the carriers compile nothing of their own.
    set(carrier_source ${CMAKE_BINARY_DIR}/pch_carrier.cpp)
    file(CONFIGURE OUTPUT ${carrier_source} CONTENT "")
    add_library(tw_pch_library STATIC ${carrier_source})
    target_link_libraries(tw_pch_library PRIVATE tw_export)
    tw_carry_headers(tw_pch_library ${tw_pch_std})
    if(TARNWICK_BUILD_GUI)
        add_library(tw_pch_qt_library STATIC ${carrier_source})
        target_link_libraries(tw_pch_qt_library PRIVATE tw_export Qt6::Widgets)
        tw_carry_headers(tw_pch_qt_library ${tw_pch_std} ${tw_pch_qt})
    endif()
    if(NOT TARNWICK_BUILD_TESTS)
        return()
    endif()
    add_executable(tw_pch_tests ${carrier_source})
    tw_test_code(tw_pch_tests)
    target_link_libraries(tw_pch_tests PRIVATE GTest::gtest GTest::gtest_main)
    tw_carry_headers(tw_pch_tests ${tw_pch_std} <gtest/gtest.h>)
    if(TARNWICK_BUILD_GUI)
        add_executable(tw_pch_qt_tests ${carrier_source})
        tw_test_code(tw_pch_qt_tests)
        target_link_libraries(tw_pch_qt_tests PRIVATE GTest::gtest GTest::gtest_main Qt6::Widgets)
        tw_carry_headers(tw_pch_qt_tests ${tw_pch_std} <gtest/gtest.h> ${tw_pch_qt})
    endif()
endfunction()

function(tw_carry_headers carrier)
    target_precompile_headers(${carrier} PRIVATE ${ARGN})
    tw_pch_without_timestamp(${carrier})
endfunction()

# Without its time of making, clang's precompiled header is the same each build, so the compiler
# cache can know it again; its makers and users alike say so.
function(tw_pch_without_timestamp target)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
endfunction()

# tw_precompile(<target> [TESTS] [QT]): <target> reuses the precompiled header of its kind: the
# standard headers, and GoogleTest's (TESTS), Qt's (QT) or both. Loading it costs a file a little:
# a library of few files, or of files that include little (the decoders), does without.
function(tw_precompile target)
    cmake_parse_arguments(arg "TESTS;QT" "" "" ${ARGN})
    if(NOT TARNWICK_PCH)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources files)
    if(NOT arg_TESTS AND NOT arg_QT AND files LESS 10)
        return()
    endif()
    set(carrier tw_pch_library)
    if(arg_TESTS AND arg_QT)
        set(carrier tw_pch_qt_tests)
    elseif(arg_TESTS)
        set(carrier tw_pch_tests)
    elseif(arg_QT)
        set(carrier tw_pch_qt_library)
    endif()
    target_precompile_headers(${target} REUSE_FROM ${carrier})
    tw_pch_without_timestamp(${target})
endfunction()

# tw_test_code(<target>): a test executable's own code is not optimised and keeps line tables
# only: the libraries it tests keep the preset's optimisation and debug information, a failure's
# backtrace still names file and line, and the tests compile in about half the time (under the
# sanitizers, whose checks the optimiser works through, most of all).
function(tw_test_code target)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug,RelWithDebInfo>:-g1 -O0>)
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
    tw_test_code(${name}_tests)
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
    set(tested ${name})
    if(TARGET ${name}_objects)
        # The library's own objects (tw_library OBJECTS); the library is built too, for tests
        # that load it.
        get_target_property(private_links ${name}_objects TW_PRIVATE_LINKS)
        set(tested ${name}_objects ${private_links})
        add_dependencies(${name}_tests ${name})
    endif()
    # No folder path is compiled in (a test finds its data through the build tree at run
    # time): a path would keep another clone's compiler cache from serving the target.
    target_link_libraries(${name}_tests PRIVATE ${tested} ${arg_LINKS} ${support}
                                                GTest::gtest GTest::gmock ${test_main})
    if(arg_QT)
        set_target_properties(${name}_tests PROPERTIES AUTOMOC ON)
        target_link_libraries(${name}_tests PRIVATE Qt6::Test Qt6::Widgets)
        tw_precompile(${name}_tests TESTS QT)
    else()
        tw_precompile(${name}_tests TESTS)
    endif()
    gtest_discover_tests(${name}_tests
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen
                   LABELS ${name}_tests
                   TIMEOUT 300
                   FIXTURES_REQUIRED tw_test_home)
endfunction()

# tw_test_home(): every test runs with HOME naming an empty folder of the build tree, made afresh
# by the first test of a run, and without the XDG folders that lead past it; the last test finds
# it still empty (tw_test_home_left_empty), so no test reads or writes the home of the person who
# runs them. Every test also runs in UTC and with TARNWICK_TEST (no interface of the machine is
# an adapter unless a test chooses it). CTest takes the variables from a file of the test list
# into its own environment: a test's ENVIRONMENT property keeps only its first variable when
# gtest_discover_tests sets it.
set(tw_test_home_folder ${CMAKE_BINARY_DIR}/test-home)
function(tw_test_home)
    if(NOT TARNWICK_BUILD_TESTS)
        return()
    endif()
    set(environment ${CMAKE_BINARY_DIR}/test_home_environment.cmake)
    file(CONFIGURE OUTPUT ${environment} CONTENT [[
set(ENV{HOME} "@tw_test_home_folder@")
set(ENV{TZ} UTC)
set(ENV{TARNWICK_TEST} 1)
foreach(variable XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME)
    unset(ENV{${variable}})
endforeach()
]] @ONLY)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES ${environment})
    set(script ${PROJECT_SOURCE_DIR}/cmake/test_home.cmake)
    add_test(NAME tw_test_home_made
             COMMAND ${CMAKE_COMMAND} -D STEP=make -D FOLDER=${tw_test_home_folder} -P ${script})
    add_test(NAME tw_test_home_left_empty
             COMMAND ${CMAKE_COMMAND} -D STEP=check -D FOLDER=${tw_test_home_folder} -P ${script})
    set_tests_properties(tw_test_home_made PROPERTIES FIXTURES_SETUP tw_test_home)
    set_tests_properties(tw_test_home_left_empty PROPERTIES FIXTURES_CLEANUP tw_test_home)
endfunction()

# tw_test_in_home(<test>...): the tests of the current folder run between the two of tw_test_home.
function(tw_test_in_home)
    foreach(test IN LISTS ARGN)
        set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED tw_test_home)
    endforeach()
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
