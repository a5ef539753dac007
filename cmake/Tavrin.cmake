# tavrin_library(NAME SOURCES... [DEPS ...]): one library target per source folder.
function(tavrin_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# tavrin_test(NAME SOURCES... [DEPS ...] [READER] [TIMEOUT s] [PROPERTIES ...]): a GoogleTest
# executable whose cases ctest discovers. READER links the reader edition instead of the full one.
function(tavrin_test name)
    cmake_parse_arguments(ARG "READER" "TIMEOUT" "SOURCES;DEPS;PROPERTIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_READER)
        set(edition tavrin_edition_reader)
    else()
        set(edition tavrin_edition_full)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} ${edition} GTest::gtest GTest::gtest_main GTest::gmock)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE TAVRIN_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    # Cases of a table are named by their index: the printed value of a case record holds
    # pointers, which would give the test another name in every build.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT ${ARG_TIMEOUT} ${ARG_PROPERTIES})
endfunction()
