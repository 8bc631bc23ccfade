# SPDX-License-Identifier: GPL-2.0-or-later
# 32-bit ARM with hardware floating point (Debian's armhf, Raspberry Pi OS's 32-bit
# userland): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-arm-linux-gnueabihf.cmake
set(CMAKE_SYSTEM_PROCESSOR arm)
set(DUNELO_CROSS_TRIPLET arm-linux-gnueabihf)
set(DUNELO_CROSS_QEMU_NAME arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
