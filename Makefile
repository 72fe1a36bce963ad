# SPDX-License-Identifier: GPL-3.0-or-later
# The two commands: `make run` and `make test`. Each first installs, as root, the Debian
# packages that are missing: `make run` those that building and running the game need,
# `make test` those and every test tool.

BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifneq ($(CI),)
CMAKE_FLAGS += -DTRIBOLO_WERROR=ON
endif

# Building the game (dpkg-dev for Debian's hardening flags, the X11 headers for the window
# frame on an X server, libdbus for asking the screen reader's buses with a time limit) and
# running it (the fonts its windows are drawn with).
RUN_PACKAGES := cmake make g++ pkg-config qt6-base-dev dpkg-dev libx11-dev libxcb1-dev \
	libdbus-1-dev fonts-liberation2 fonts-dejavu-core
# The Debian package: CPack finds the libraries to depend on with file and dpkg-shlibdeps.
PACKAGE_PACKAGES := $(RUN_PACKAGES) file
# Every test tool besides.
TEST_PACKAGES := libgtest-dev libgmock-dev libbenchmark-dev \
	xvfb xdotool x11-utils libxfixes-dev file desktop-file-utils appstream \
	binutils-mingw-w64-x86-64
# The fuzz build: clang and its libFuzzer runtime, both of the release's default clang
# (14 on Debian 12, 19 on Debian 13).
TEST_PACKAGES += clang libclang-rt-dev
# The memcheck session of the real binary.
TEST_PACKAGES += valgrind
# The packaging checks: Debian's package checker, the manual page rendered as man shows
# it, Debian's parser of machine-readable copyright files, and git, which clones the
# sources to build the package twice.
TEST_PACKAGES += lintian man-db python3-debian git
# A screen reader's view of the real binary: a session bus, the accessibility bus and its
# registry, and a reader in Python with the AT-SPI bindings and GDK's names of the keys.
TEST_PACKAGES += dbus at-spi2-core python3-gi gir1.2-atspi-2.0 gir1.2-gtk-3.0
# The window managers of Debian's desktops (GNOME, KDE, Xfce) and openbox, with a terminal
# to start the game from; a Wayland session: weston with Xwayland, mutter as GNOME's
# compositor, which draws with Mesa's software renderer when nested, and Qt's Wayland plugin.
TEST_PACKAGES += mutter kwin-x11 xfwm4 openbox xterm weston xwayland libgl1-mesa-dri qt6-wayland
# KWin 6 takes its global shortcuts, Alt+Tab among them, from Plasma's daemon kglobalacceld,
# which Debian 12 does not have: KWin 5 there depends on KDE Frameworks' kglobalaccel5.
ifneq ($(shell . /etc/os-release && echo "$$VERSION_ID"),12)
TEST_PACKAGES += kglobalacceld
endif
# The screen reader itself, speaking through speech-dispatcher.
TEST_PACKAGES += orca speech-dispatcher
# What a program draws into its window, as the X server sees it (xprobe repaints).
TEST_PACKAGES += libxdamage-dev
# Keys as a keyboard sends them, through XTest (xprobe keys), on the layouts that
# setxkbmap sets, with the auto-repeat that xset sets; two monitors on one X server
# (xrandr --setmonitor, also of x11-xserver-utils).
TEST_PACKAGES += libxtst-dev x11-xkb-utils x11-xserver-utils
# Desktops' settings (e2e settings): GNOME's dark palette through Qt's GTK platform theme,
# the Adwaita styles, qt6ct, Xft.dpi through xrdb (x11-xserver-utils), and Nimbus Sans for
# a fontconfig without Liberation Sans, whose fonts fc-list lists.
TEST_PACKAGES += qt6-gtk-platformtheme adwaita-qt6 qt6ct fonts-urw-base35 fontconfig
# A logout (e2e logout): a session manager of the tests' own over libSM and libICE, and gdb,
# which holds the program at the start of the automatic move's busy mode.
TEST_PACKAGES += libsm-dev gdb

.PHONY: run test bench deps deps-run deps-package game build clean test-other-release

run: game
	$(BUILD)/forms/tribolo

# Only the game, configured without the tests and benchmarks and their tools.
game: deps-run
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DTRIBOLO_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target tribolo

# The tests run three times over: in the Release build, as a short fuzz run of the game
# module, and in a Debug build under AddressSanitizer, LeakSanitizer and UBSan, where the
# first finding fails the test; leaks of the libraries themselves are in tests/lsan.supp,
# told by stacks unwound in full (the fast unwinder stops at the first library built
# without frame pointers).
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
SANITIZE_ENV := \
	ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:fast_unwind_on_malloc=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp

.PHONY: sanitize-build fuzz-build fuzz

test: build fuzz-build sanitize-build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(FUZZ_BUILD) && ctest --output-on-failure
	cd $(SANITIZE_BUILD) && env $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

sanitize-build: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTRIBOLO_SANITIZE=ON -DTRIBOLO_TESTS=ON \
		$(CMAKE_FLAGS)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)

# Only the game module and its fuzz target, built with clang.
fuzz-build: deps
	cmake -S tests/fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Five minutes of fuzzing; new inputs collect in $(FUZZ_BUILD)/corpus, findings beside it.
fuzz: fuzz-build
	cmake --build $(FUZZ_BUILD) --target fuzz

bench: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DTRIBOLO_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target bench_search tribolo
	$(BUILD)/bench/bench_search
	bench/footprint.sh $(BUILD)/forms/tribolo

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DTRIBOLO_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The Debian package, built by CPack into $(BUILD)/: tribolo_<version>_<arch>.deb. Only
# what the package holds is built; the same commit gives the same bytes.
.PHONY: package
package: deps-package
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DTRIBOLO_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && cpack -G DEB

# `make test` on the other Debian release than this machine's (13 on 12, 12 on 13), in a
# minimal root of it made once in $(BUILD)/debianN-root, on a fresh clone of the current
# commit; CI and JOBS reach it.
test-other-release:
	@tools/deps.sh debootstrap git
	CI='$(CI)' tools/other-release.sh $(BUILD) JOBS=$(JOBS)

# Only when a package is missing, updates the lists once and installs what is missing.
deps:
	@tools/deps.sh $(RUN_PACKAGES) $(TEST_PACKAGES)
deps-run:
	@tools/deps.sh $(RUN_PACKAGES)
deps-package:
	@tools/deps.sh $(PACKAGE_PACKAGES)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
