# SPDX-License-Identifier: GPL-2.0-or-later
# What a cross build on Debian takes, given DUNELO_CROSS_TRIPLET by the toolchain file of the
# target: Debian's cross compilers, and the target's libraries from its multiarch folders
# (dpkg --add-architecture, as scripts/cross-root.sh makes its roots), the system root being /.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${DUNELO_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${DUNELO_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${DUNELO_CROSS_TRIPLET})

# pkg-config reads the target's .pc files alone, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${DUNELO_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The tests run the target's programs through qemu-user: binfmt_misc (scripts/binfmt.sh)
# starts it for every ARM program, those the tests start themselves too, so test commands
# need no emulator in front. Where qemu is on the PATH, CMake's own try_run and the test
# discovery use it as well.
find_program(DUNELO_CROSS_QEMU NAMES qemu-${DUNELO_CROSS_QEMU_NAME}-static qemu-${DUNELO_CROSS_QEMU_NAME}
  NO_CMAKE_FIND_ROOT_PATH)
if(DUNELO_CROSS_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DUNELO_CROSS_QEMU} -L /)
endif()
