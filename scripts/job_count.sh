#!/usr/bin/env bash
# Prints how many compile jobs this machine can run at once: one per core,
# but no more than the available memory holds at about 2 GiB a job
# (the largest batches of sources, cmake/Batches.cmake, peak near that).
set -euo pipefail
cores="$(nproc)"
avail_kib="$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)"
by_memory=$(( avail_kib / (2048 * 1024) ))
jobs=$(( by_memory < cores ? by_memory : cores ))
echo $(( jobs < 1 ? 1 : jobs ))
