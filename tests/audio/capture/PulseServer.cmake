# The project's own sound server for the tests that need one: the fixture "PulseServer" starts
# it before them and stops it after them, one per build folder. A test executable that needs it
# passes PULSE_TEST_PROPERTIES to tavrin_test, and names with pulse_test_locks the parts of the
# server that all its tests share, so that no two tests use one at the same time:
#   PulseDefaultSource  the default source, which is the input mixer 0 shows as selected and
#                       capture device 0 records: for the tests that choose an input, or record
#                       the one selected at the start ("Microphone")
#   PulseNullSink       the null sink: for the tests that play into it or record its monitor, so
#                       that no two of them mix their sound
set(PULSE_TEST_DIR ${CMAKE_BINARY_DIR}/pulse-test)
set(PULSE_TEST_PROPERTIES FIXTURES_REQUIRED PulseServer ENVIRONMENT PULSE_SERVER=unix:${PULSE_TEST_DIR}/native)

# pulse_test_locks(TARGET LOCK...): the locks (ctest's RESOURCE_LOCK) of every test of TARGET.
# The properties that tavrin_test hands to the discovered tests lose a list's separators, and the
# last of two RESOURCE_LOCK entries would replace the first: a script that ctest includes after
# the discovered tests sets the list on them.
function(pulse_test_locks target)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_locks.cmake)
    file(WRITE ${script}
         "if(${target}_TESTS)\n"
         "    set_tests_properties(\${${target}_TESTS} PROPERTIES RESOURCE_LOCK \"${ARGN}\")\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
