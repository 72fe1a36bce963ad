# The two commands: `make run` and `make test`. Each first installs, as root, the Debian
# packages that are missing.

BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifneq ($(CI),)
CMAKE_FLAGS += -DTRIBOLO_WERROR=ON
endif

PACKAGES := cmake make g++ pkg-config qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev \
	xvfb xdotool libx11-dev libxfixes-dev fonts-liberation2 fonts-dejavu-core \
	dpkg-dev file desktop-file-utils appstream binutils-mingw-w64-x86-64

.PHONY: run test bench deps build clean

run: build
	$(BUILD)/ui/tribolo

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target bench_search
	$(BUILD)/bench/bench_search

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
	rm -rf $(BUILD)
