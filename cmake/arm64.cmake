# Cross toolchain for 64-bit ARM (Debian arm64): see cmake/cross-linux.cmake.
set(QZ_CROSS_TRIPLET aarch64-linux-gnu)
set(QZ_CROSS_PROCESSOR aarch64)
set(QZ_CROSS_DEB_ARCH arm64)
set(QZ_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
