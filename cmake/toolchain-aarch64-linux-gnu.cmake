# SPDX-License-Identifier: GPL-2.0-or-later
# 64-bit ARM (Debian's arm64): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(DUNELO_CROSS_TRIPLET aarch64-linux-gnu)
set(DUNELO_CROSS_QEMU_NAME aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
