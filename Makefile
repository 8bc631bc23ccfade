,:= ,
MAKEFLAGS += --no-print-directory
# Front door of the build: installs what is missing, configures and builds with CMake.
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS ?= $(shell nproc)
CTEST = ctest --output-on-failure -j $(JOBS) --timeout 600
PACKAGES = cmake make g++ pkg-config libcurl4-openssl-dev libjsoncpp-dev libcpp-httplib-dev \
           libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev zip unzip

.PHONY: all deps build test test-plain test-asan test-tsan demo bench package clean

all: build

deps:
	@scripts/ensure-packages.sh $(PACKAGES)

# configure DIR EXTRA-CMAKE-ARGS
define configure
	@[ -f $(1)/CMakeCache.txt ] || cmake -S . -B $(1) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(2)
endef

build: deps
	$(call configure,$(BUILD),)
	cmake --build $(BUILD) -j $(JOBS)

# The whole suite, then again under AddressSanitizer with UndefinedBehaviorSanitizer, and the
# tests that run many threads under ThreadSanitizer.
test: test-plain test-asan test-tsan

test-plain: build
	cd $(BUILD) && $(CTEST)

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

demo: build
	scripts/demo.sh $(BUILD)

package: build
	scripts/package.sh $(BUILD)

bench: build
	$(BUILD)/bench/reader_bench
	$(BUILD)/bench/addon_bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD)
