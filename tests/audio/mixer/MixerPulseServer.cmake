# A sound server of the mixer tests' own (scripts/pulse-test-server.sh in its own folder): the
# tests change its default source, volumes and modules, which must not reach the capture tests'
# server. The fixture "MixerPulseServer" starts and stops it; the tests hold its lock, one at a
# time. A test executable that needs it passes MIXER_PULSE_PROPERTIES to tavrin_test.
set(MIXER_PULSE_DIR ${CMAKE_BINARY_DIR}/pulse-mixer)
set(MIXER_PULSE_PROPERTIES FIXTURES_REQUIRED MixerPulseServer RESOURCE_LOCK MixerPulseServer
    ENVIRONMENT PULSE_SERVER=unix:${MIXER_PULSE_DIR}/native)
