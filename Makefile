# SPDX-License-Identifier: GPL-2.0-or-later
,:= ,
MAKEFLAGS += --no-print-directory
# Front door of the build: installs what is missing, configures and builds with CMake.
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# The build folder inside the Debian 13 root (scripts/debian13-root.sh), Kodi 21's.
DEBIAN13_BUILD ?= build-debian13
# The cross builds for ARM (scripts/cross-root.sh, cmake/toolchain-*.cmake): the whole tree on
# Debian 12 for arm64 and armhf, and on Debian 13 for arm64 as test-kodi21 builds it, for the
# Kodi tests in an arm64 Debian 13 root.
ARM64_BUILD ?= build-arm64
ARMHF_BUILD ?= build-armhf
DEBIAN13_ARM64_BUILD ?= build-debian13-arm64
# Where the Debian 13 armhf package is cross-built, the one thing built there.
DEBIAN13_ARMHF_BUILD ?= build-debian13-armhf
JOBS ?= $(shell nproc)
# Most tests wait on the network or on a bound of the add-on rather than compute, so even a
# small machine runs at least eight at once.
# Under qemu-user every test computes at a fraction of the speed, but the plain suite mostly
# waits on its bounds as natively: eight at once on 2 cores took 90 s for arm64, four 171 s.
TEST_JOBS ?= $(shell n=$$(nproc); [ $$n -lt 8 ] && n=8; echo $$n)
CTEST = ctest --output-on-failure -j $(TEST_JOBS) --timeout 600
PACKAGES = cmake make g++ pkg-config libcurl4-openssl-dev libjsoncpp-dev libcpp-httplib-dev \
           libgtest-dev libbenchmark-dev unzip kodi-addons-dev libtinyxml2-dev libutf8proc-dev \
           libxml2-utils
# The zips stand alone: Kodi's own libcurl, and JsonCpp built from Debian's source (dpkg-source).
PACKAGES += dpkg-dev libcurl3-gnutls
# The real Kodi 20 the Kodi add-on's test runs in: headless on Xvfb with software GL, and
# localedef for the German run.
KODI_PACKAGES = kodi xvfb libgl1-mesa-dri locales
# Kodi's own add-on checker (../shared/tools/kodi-addon-check), run by the packaging tests on
# the Kodi add-on: Debian's Python 3 with the modules it imports.
CHECKER_PACKAGES = python3-packaging python3-polib python3-requests python3-xmlschema \
                   python3-pil radon
# libFuzzer comes with clang's runtime; llvm brings the symbolizer for readable reports.
FUZZ_PACKAGES = clang libclang-rt-14-dev llvm
FORMAT_PACKAGES = clang-format
# What building and checking a Debian package takes (scripts/build-deb.sh installs the rest).
DEB_PACKAGES = build-essential debhelper dpkg-dev fakeroot git lintian
# Every C++ file of the checkout, new ones included.
SOURCES = $(shell git ls-files --cached --others --exclude-standard '*.cpp' '*.h')

.PHONY: all deps kodi-deps checker-deps fuzz-deps build test test-plain test-kodi21 test-kodi21-arm64 test-arm64 \
        test-armhf build-debian13-arm64 test-asan test-tsan test-fuzz fuzz-build fuzz demo bench package test-packages format format-check clean

all: build

deps:
	@scripts/ensure-packages.sh $(PACKAGES)

kodi-deps:
	@scripts/ensure-packages.sh $(KODI_PACKAGES)

checker-deps:
	@scripts/ensure-packages.sh $(CHECKER_PACKAGES)

fuzz-deps:
	@scripts/ensure-packages.sh $(FUZZ_PACKAGES)

# configure DIR EXTRA-CMAKE-ARGS [PREFIX]: every time, so that a changed option or a kit
# installed since reaches an existing build folder (0.4 s when nothing changed, and nothing is
# rebuilt then). PREFIX comes before cmake: a root to run it in, or the compilers to use.
define configure
	@mkdir -p $(1) && $(3) cmake -S . -B $(1) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(2) \
	  >$(1)/configure.log 2>&1 || { cat $(1)/configure.log; exit 1; }
endef
# How the Kodi 21 builds are configured, in the Debian 13 root and for arm64 alike: the Kodi
# tests built, the Kodi add-on standing alone as its zip does (Kodi's libcurl, JsonCpp built in).
KODI21_OPTIONS = -DBUILD_TESTING=ON -DDUNELO_BUILD_TOOLS=ON -DDUNELO_BUILD_BENCH=OFF \
                 -DDUNELO_KODI_ZIP_STANDALONE=ON

build: deps
	$(call configure,$(BUILD),-DDUNELO_SANITIZE= -DDUNELO_KODI_ZIP_STANDALONE=ON)
	cmake --build $(BUILD) -j $(JOBS)

# The whole suite, the Kodi tests again in Kodi 21 on amd64 and on arm64, the plain suite
# cross-built for arm64 and armhf under qemu-user, each Debian package installed and shown by
# the Kodi of its release, then the suite under AddressSanitizer with
# UndefinedBehaviorSanitizer, the tests that run many threads under ThreadSanitizer, and a
# short run of every fuzzer.
test: test-plain test-kodi21 test-kodi21-arm64 test-arm64 test-armhf test-packages test-asan \
      test-tsan test-fuzz

test-plain: build kodi-deps checker-deps
	cd $(BUILD) && $(CTEST)

# The Kodi add-on and its Kodi tests built from the same sources in the Debian 13 root (made
# once per machine, outside the checkout) and run in its Kodi 21. The root needs root.
# KODI_TEST_KEEP_LOGS=1 in the environment keeps the Kodi logs of every test there too.
IN_DEBIAN13 = DUNELO_ROOT_ENV="KODI_TEST_KEEP_LOGS $$DUNELO_ROOT_ENV" scripts/debian13-root.sh run
test-kodi21:
ifeq ($(shell id -u),0)
	@root=$$(scripts/debian13-root.sh ensure dpkg-dev) && echo "Kodi $$(dpkg-query \
	  --admindir=$$root/var/lib/dpkg -W -f='$${source:Upstream-Version}' kodi-bin) in the Debian 13 root $$root"
	$(call configure,$(DEBIAN13_BUILD),$(KODI21_OPTIONS),$(IN_DEBIAN13))
	$(IN_DEBIAN13) cmake --build $(DEBIAN13_BUILD) -j $(JOBS) --target kodi_tests pvr_dunelo_kodi_stage \
	  zip_install_tests
	$(IN_DEBIAN13) sh -c 'cd $(DEBIAN13_BUILD) && $(CTEST) -L kodi'
else
	@echo "Kodi 21: skipped, the Debian 13 root it runs in needs root (debootstrap, mounts, chroot)"
endif

# The tree cross-built in the Debian 12 cross root (made once per machine, outside the
# checkout) and its plain suite run there under qemu-user; the Kodi tests need a Kodi of the
# architecture (test-kodi21-arm64 runs them), and the packages' tests their system, so they
# are neither built nor run here. Both need root.
# cross_test ROOT BUILD-DIR TOOLCHAIN ARCHITECTURE
define cross_test
	@scripts/binfmt.sh ensure
	@root=$$(scripts/cross-root.sh ensure $(1)) && echo "$(4): cross-built in $$root, tested under qemu-user"
	$(call configure,$(2),-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/$(3) -DDUNELO_BUILD_BENCH=OFF \
	  -DDUNELO_KODI_TESTS=OFF,scripts/cross-root.sh run $(1))
	scripts/cross-root.sh run $(1) cmake --build $(2) -j $(JOBS)
	scripts/cross-root.sh run $(1) sh -c 'cd $(2) && $(CTEST)'
endef
ifeq ($(shell id -u),0)
test-arm64:
	$(call cross_test,cross12,$(ARM64_BUILD),toolchain-aarch64-linux-gnu.cmake,arm64)
test-armhf:
	$(call cross_test,cross12,$(ARMHF_BUILD),toolchain-arm-linux-gnueabihf.cmake,armhf)
# The Kodi add-on and its Kodi tests for arm64 in the Debian 13 cross root, configured as
# test-kodi21 configures its build, for a Debian 13 arm64 root with its Kodi to run.
build-debian13-arm64:
	@scripts/cross-root.sh ensure cross13 >/dev/null
	$(call configure,$(DEBIAN13_ARM64_BUILD),$(KODI21_OPTIONS) \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchain-aarch64-linux-gnu.cmake,scripts/cross-root.sh run cross13)
	scripts/cross-root.sh run cross13 cmake --build $(DEBIAN13_ARM64_BUILD) -j $(JOBS) \
	  --target kodi_tests pvr_dunelo_kodi_stage package_install_tests zip_install_tests
else
test-arm64 test-armhf:
	@echo "$(@:test-%=%): skipped, the cross root it builds in and qemu-user's registration need root (debootstrap, mounts, chroot, binfmt_misc)"
build-debian13-arm64:
	@echo "Debian 13 arm64 build: skipped, the cross root it builds in needs root (debootstrap, mounts, chroot)"
endif

# The arm64 build of the Kodi add-on and its tests, cross-built for Debian 13, run in Debian's
# arm64 Kodi 21 under qemu-user (binfmt_misc), in an arm64 Debian 13 root made once per
# machine; then its package installed there, shown by that Kodi and purged. One test per core:
# an emulated Kodi takes a core to itself, and with more at once it starts in 20 s and more and
# its quit runs past the stop checks' bounds. Needs root like the Debian 13 root.
IN_ARM64 = DUNELO_ROOT_ENV="KODI_TEST_KEEP_LOGS $$DUNELO_ROOT_ENV" scripts/arm64-root.sh run
test-kodi21-arm64: build-debian13-arm64
ifeq ($(shell id -u),0)
	@scripts/binfmt.sh ensure aarch64
	@root=$$(scripts/arm64-root.sh ensure binutils) && echo "Kodi $$(dpkg-query \
	  --admindir=$$root/var/lib/dpkg -W -f='$${source:Upstream-Version}' kodi-bin) for arm64 in $$root, under qemu-user"
	$(IN_ARM64) sh -c 'cd $(DEBIAN13_ARM64_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600 -L kodi'
	deb=$$(scripts/cross-root.sh run cross13 scripts/build-deb.sh --host-arch arm64 \
	  $(DEBIAN13_ARM64_BUILD) | tail -n 1) && \
	  scripts/arm64-root.sh run scripts/test-package.sh --deb "$$deb" $(DEBIAN13_ARM64_BUILD)
else
	@echo "Kodi 21 on arm64: skipped, the arm64 root it runs in needs root (binfmt_misc, debootstrap, mounts, chroot)"
endif

test-asan: deps
	$(call configure,$(ASAN_BUILD),-DDUNELO_SANITIZE=address$(,)undefined)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 $(CTEST) -LE 'faults'

test-tsan: deps
	$(call configure,$(TSAN_BUILD),-DDUNELO_SANITIZE=thread)
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  $(CTEST) -LE 'faults|soak'

fuzz-build: deps fuzz-deps
	$(call configure,$(FUZZ_BUILD),-DDUNELO_FUZZ=ON -DBUILD_TESTING=ON,CC=clang CXX=clang++)
	cmake --build $(FUZZ_BUILD) --target fuzzers -j $(JOBS)

test-fuzz: fuzz-build
	cd $(FUZZ_BUILD) && $(CTEST) -L fuzz

# Every fuzzer for FUZZ_SECONDS (make fuzz FUZZ_SECONDS=3600), the corpus growing in the build dir.
fuzz: fuzz-build
	scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

demo: build
	scripts/demo.sh $(BUILD)

# The zips and the Debian packages, all into $(BUILD)/dist/: the Kodi 21 zip and the Debian 13
# package are built in the Debian 13 root, in $(DEBIAN13_BUILD); the ARM packages and zips
# cross-built in the cross roots, for arm64 and armhf of Debian 12 and 13.
CROSS_PACKAGES = --cross cross12:arm64:$(ARM64_BUILD) --cross cross12:armhf:$(ARMHF_BUILD) \
             --cross cross13:arm64:$(DEBIAN13_ARM64_BUILD) --cross cross13:armhf:$(DEBIAN13_ARMHF_BUILD)
package: build
	scripts/package.sh $(CROSS_PACKAGES) $(BUILD) $(DEBIAN13_BUILD)

# Each Debian package installed as a user installs it into a system of its release, shown by
# the real Kodi there and purged: Debian 12 with Kodi 20 is this machine, Debian 13 with
# Kodi 21 its root. It installs into the machine and the root: one run at a time.
test-packages: build kodi-deps
	scripts/test-package.sh $(BUILD)
	scripts/debian13-root.sh ensure $(DEB_PACKAGES) >/dev/null
	scripts/debian13-root.sh run scripts/test-package.sh $(DEBIAN13_BUILD)

# The reader on its own, then the add-on's figures beside their limits (fails when a target is
# missed), then the guide inside the real Kodi 20, which reports and judges nothing.
bench: build kodi-deps
	$(BUILD)/bench/reader_bench
	DUNELO_BENCH_COMMAND="make bench" $(BUILD)/bench/addon_bench
	@if [ -x $(BUILD)/bench/kodi/kodi_guide_bench ]; then $(BUILD)/bench/kodi/kodi_guide_bench; \
	 else echo "Guide in the real Kodi 20: skipped, the Kodi add-on is not built (kodi-addons-dev)"; fi

format:
	@scripts/ensure-packages.sh $(FORMAT_PACKAGES)
	@clang-format -i $(SOURCES)
	@echo "clang-format: $(words $(SOURCES)) files formatted"

format-check:
	@scripts/ensure-packages.sh $(FORMAT_PACKAGES)
	@clang-format --dry-run --Werror $(SOURCES)
	@echo "clang-format: $(words $(SOURCES)) files as .clang-format has them"

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(DEBIAN13_BUILD) $(ARM64_BUILD) $(ARMHF_BUILD) \
	  $(DEBIAN13_ARM64_BUILD) $(DEBIAN13_ARMHF_BUILD) dist
