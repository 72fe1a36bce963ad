# The two commands: `make run` and `make test`. Each first installs, as root, the Debian
# packages that are missing.

BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifneq ($(CI),)
CMAKE_FLAGS += -DTRIBOLO_WERROR=ON
endif

PACKAGES := cmake make g++ pkg-config qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev \
	xvfb xdotool x11-utils libx11-dev libxcb1-dev libxfixes-dev fonts-liberation2 fonts-dejavu-core \
	dpkg-dev file desktop-file-utils appstream binutils-mingw-w64-x86-64
# The fuzz build: clang and its libFuzzer runtime.
PACKAGES += clang libclang-rt-14-dev
# The memcheck session of the real binary.
PACKAGES += valgrind
# The packaging checks: Debian's package checker, the manual page rendered as man shows
# it, and Debian's parser of machine-readable copyright files.
PACKAGES += lintian man-db python3-debian
# A screen reader's view of the real binary: a session bus, the accessibility bus and its
# registry, and a reader in Python with the AT-SPI bindings.
PACKAGES += dbus at-spi2-core python3-gi gir1.2-atspi-2.0
# The window managers of Debian's desktops (GNOME, KDE, Xfce) and openbox, with a terminal
# to start the game from.
PACKAGES += mutter kwin-x11 xfwm4 openbox xterm
# The screen reader itself, speaking through speech-dispatcher.
PACKAGES += orca speech-dispatcher
# What a program draws into its window, as the X server sees it (xprobe repaints).
PACKAGES += libxdamage-dev

.PHONY: run test bench deps build clean

run: build
	$(BUILD)/ui/tribolo

# The tests run three times over: in the Release build, as a short fuzz run of the game
# module, and in a Debug build under AddressSanitizer, LeakSanitizer and UBSan, where the
# first finding fails the test; leaks of the libraries themselves are in tests/lsan.supp.
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
SANITIZE_ENV := \
	ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp

.PHONY: sanitize-build fuzz-build fuzz

test: build fuzz-build sanitize-build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(FUZZ_BUILD) && ctest --output-on-failure
	cd $(SANITIZE_BUILD) && env $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

sanitize-build: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTRIBOLO_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)

# Only the game module and its fuzz target, built with clang.
fuzz-build: deps
	cmake -S tests/fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Five minutes of fuzzing; new inputs collect in $(FUZZ_BUILD)/corpus, findings beside it.
fuzz: fuzz-build
	cmake --build $(FUZZ_BUILD) --target fuzz

bench: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target bench_search tribolo
	$(BUILD)/bench/bench_search
	bench/footprint.sh $(BUILD)/ui/tribolo

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The Debian package, built by CPack into $(BUILD)/: tribolo_<version>_<arch>.deb
.PHONY: package
package: build
	cd $(BUILD) && cpack -G DEB

# Checks each package with dpkg-query; only when one is missing, updates the lists once
# and installs what is missing.
deps:
	@missing=""; \
	for p in $(PACKAGES); do \
		dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
		if [ "$$(id -u)" != 0 ]; then \
			echo "Missing Debian packages:$$missing"; \
			echo "Install them as root with:"; \
			echo "  apt-get update && apt-get install -y --no-install-recommends$$missing"; \
			exit 1; \
		fi; \
		echo "Installing:$$missing"; \
		apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
