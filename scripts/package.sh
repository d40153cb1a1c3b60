#!/usr/bin/env bash
# Builds the Debian packages corvane and oltavo from a clean tree: the committed sources
# (git archive HEAD, so nothing uncommitted slips in; the working tree when this is no git
# checkout), a new build folder with Debian's hardening flags (dpkg-buildflags), no tests,
# then cpack and lintian. The packages land in dist/.
#   scripts/package.sh [--no-install-deps]
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
[[ ${1:-} == --no-install-deps ]] || bash scripts/install-deps.sh

# What lintian may say without failing the build, each with its reason. Errors and warnings
# not listed here fail it.
kept_tags=(
  # The runner's and the editor's messages are the design's own texts, kept as written.
  spelling-error-in-binary
  # The editor shows the command reference at run time and looks for it in
  # /usr/share/oltavo/reference; /usr/share/doc/oltavo/reference links there.
  package-contains-documentation-outside-usr-share-doc
  # CMake's strip leaves the compiler's version note; it costs a few hundred bytes.
  binary-has-unneeded-section
)

work=$top/build-package
rm -rf "$work"
mkdir -p "$work/src"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git archive --format=tar HEAD | tar -x -C "$work/src"
else
  cp -a --no-preserve=ownership . "$work/src" && rm -rf "$work/src"/build*
fi

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$work/src" -B "$work/build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DCORVANE_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" >/dev/null
cmake --build "$work/build" -j "$(nproc)"
(cd "$work/build" && cpack -G DEB -B "$work/packages")

mkdir -p dist
rm -f dist/corvane_*.deb dist/oltavo_*.deb
cp "$work"/packages/*.deb dist/
as_root=()
[[ $(id -u) == 0 ]] && as_root=(--allow-root)
suppress=$(IFS=,; echo "${kept_tags[*]}")
lintian "${as_root[@]}" --fail-on error,warning --suppress-tags "$suppress" dist/corvane_*.deb dist/oltavo_*.deb
echo "packages in $top/dist:"
ls -1 dist/*.deb
