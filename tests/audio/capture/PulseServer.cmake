# The project's own sound server for the tests that need one: the fixture "PulseServer" starts
# it before them and stops it after them, one per build folder. A test executable that needs it
# passes PULSE_TEST_PROPERTIES to tavrin_test; one that plays into the null sink or records its
# monitor also passes PULSE_SINK_PROPERTIES, so that no two of them mix their sound.
set(PULSE_TEST_DIR ${CMAKE_BINARY_DIR}/pulse-test)
set(PULSE_TEST_PROPERTIES FIXTURES_REQUIRED PulseServer ENVIRONMENT PULSE_SERVER=unix:${PULSE_TEST_DIR}/native)
set(PULSE_SINK_PROPERTIES RESOURCE_LOCK PulseNullSink)
