#!/bin/sh
# Stands for xorriso with an optical drive this machine does not have: prints the report in the
# file named by TAVRIN_FAKE_REPORT and exits with TAVRIN_FAKE_EXIT (0 by default).
cat "$TAVRIN_FAKE_REPORT"
exit "${TAVRIN_FAKE_EXIT:-0}"
