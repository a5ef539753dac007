#!/bin/sh
# Stands for an xorriso that never finishes, as with a drive that hangs.
exec sleep 60
