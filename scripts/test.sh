#!/usr/bin/env bash
# Installs, builds and runs every test: once in the release build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets for a fixed time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release
ctest --test-dir build --output-on-failure -j "$(nproc)"
bash scripts/build.sh asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
bash scripts/build.sh fuzz fuzz_expansion listing_fuzz cache_fuzz ftp_session_fuzz
ctest --test-dir build-fuzz -R '^fuzz_' --output-on-failure
