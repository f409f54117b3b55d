#!/bin/sh
# Builds QZ-VESKA and QZ-CFG and runs one of the project's tasks.
#   ./build.sh test   install what is missing, build, run every test
#   ./build.sh demo   install what is missing, build, run qz-veska on the demo board
#   ./build.sh build  install what is missing, build
#   ./build.sh package  build, then the Debian package into build/package
set -eu
cd "$(dirname "$0")"
task=${1:-test}
BUILD_DIR=${BUILD_DIR:-build}
PACKAGES="g++ cmake make libgtest-dev libncurses-dev tmux dpkg-dev groff-base man-db clang libclang-rt-14-dev time"

missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  if [ "$(id -u)" = 0 ]; then
    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $missing
  else
    echo "Missing build packages. Run as root:"
    echo "  apt-get install -y$missing"
    exit 1
  fi
fi

cmake -S . -B "$BUILD_DIR" ${CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"

case "$task" in
  test)
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)"
    ;;
  demo)
    exec tools/run-demo.sh "$BUILD_DIR"
    ;;
  build)
    ;;
  package)
    cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$BUILD_DIR/package"
    ;;
  *)
    echo "usage: ./build.sh test|demo|build|package" >&2
    exit 2
    ;;
esac
