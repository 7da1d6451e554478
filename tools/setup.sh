# Shared by ./run and ./test: installs the Debian packages that are missing and builds.
# Sourced, not run.

# What building and running the program needs: rsvg-convert renders the icons, and doctest-dev
# is the harness of the suites that need no toolkit, which every build makes.
BUILD_PACKAGES=(g++ cmake ninja-build python3 qt6-base-dev qt6-qpa-plugins librsvg2-bin doctest-dev)
# What the tests need on top, by concern.
TEST_PACKAGES=(
    xvfb xauth fonts-dejavu-core # headless windows
    openbox xdotool wmctrl imagemagick x11-utils # end-to-end: window manager, input, screenshots
    dbus-daemon at-spi2-core python3 python3-pyatspi # end-to-end: reading the window back
    weston qt6-wayland # end-to-end: the program under a Wayland compositor
    qt6-translations-l10n # end-to-end: the toolkit's own words in French
    desktop-file-utils dpkg-dev file librsvg2-bin # installation: entry, icons, package
    lintian appstream man-db groff-base # Debian's checks of the package, AppStream data, manual pages
    devscripts # hardening-check: the program as hardened as Debian's own
    valgrind # memcheck of the suites of the list module and of the layer
    clang libclang-rt-14-dev # the second toolchain, and its sanitizer runtimes
)
# What the Windows build (build-win/) and its tests need on top: the cross compiler, the icon's
# tools, the installer's and the MSI's makers, and Wine on a display of its own.
WIN_PACKAGES=(
    g++-mingw-w64-x86-64-posix # the cross compiler, with windres, objdump and strip
    librsvg2-bin imagemagick icoutils # the icon's images, made into listes.ico and read back
    nsis # the installer
    msitools wixl # the MSI: wixl makes it, msiinfo reads it back
    nlohmann-json3-dev # the answers of the end-to-end tests' driver (listes_driver.exe)
    wine wine64 xvfb xdotool # the installer run under Wine: install, start, uninstall
    fonts-wine openbox x11-utils wmctrl # the end-to-end cases: MS Sans Serif, the window manager
)
# What the web build (build-web/) needs: emscripten, which runs its optimiser under Node.js,
# Python for tools/serve-web, and doctest for its suites; emscripten's LLVM reads the traced
# program's debugging information back (llvm-dwarfdump, llvm-cxxfilt). What its tests need on
# top: Node.js for the suites, and Chromium driven over its DevTools protocol from Python for
# the page.
WEB_BUILD_PACKAGES=(emscripten llvm-14 nodejs cmake ninja-build python3 doctest-dev)
WEB_PACKAGES=("${WEB_BUILD_PACKAGES[@]}" chromium python3-websocket)
# What tools/fuzz needs on top: clang and its libFuzzer runtime.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# What tools/repeat --stress needs on top: a load on every core.
STRESS_PACKAGES=(stress-ng)
# What bench/run needs on top: Google Benchmark, and a display to time the start-up on.
BENCH_PACKAGES=(libbenchmark-dev xvfb xauth xdotool)

# build/, which ./run starts and ./test checks first: GCC, with warnings as errors.
MAIN_BUILD_OPTIONS=(-DCMAKE_CXX_COMPILER=g++ -DCMAKE_COMPILE_WARNING_AS_ERROR=ON)

missing_packages() {
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' ||
            echo "$package"
    done
}

ensure_packages() {
    local missing
    mapfile -t missing < <(missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "Missing Debian packages. As root, run:" >&2
            echo "  apt-get install ${missing[*]}" >&2
            exit 1
        fi
    fi
    echo "Installing ${missing[*]} ..."
    local logfile
    logfile=$(mktemp)
    if ! { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"; } >"$logfile" 2>&1; then
        cat "$logfile" >&2
        rm -f "$logfile"
        echo "Installing the packages failed." >&2
        exit 1
    fi
    rm -f "$logfile"
}

# log_file DIR STEP: the file, in the build folder DIR, that keeps the output of STEP
# (configure, build) there.
log_file() {
    mkdir -p "$1"
    echo "$1/$2.log"
}

# configure DIR [cmake options...]: configures DIR unless it was last configured with the same
# options and compiler; otherwise afresh, since CMake keeps cached options and cannot change the
# compiler of a configured folder. Output only on failure. CONFIGURE_WITH, when set, is the
# command that runs cmake (emcmake for the web).
configure() {
    local dir=$1
    shift
    local logfile
    logfile=$(log_file "$dir" configure)
    local stamp="$dir/listes-configure"
    local wanted
    wanted=$(printf '%s\n' "CXX=${CXX-}" ${CONFIGURE_WITH:+"WITH=$CONFIGURE_WITH"} "$@")
    if [ -f "$dir/CMakeCache.txt" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$wanted" ]; then
        return 0
    fi
    rm -f "$stamp"
    if ! ${CONFIGURE_WITH-} cmake --fresh -S . -B "$dir" -G Ninja -Wno-dev "$@" >"$logfile" 2>&1; then
        cat "$logfile" >&2
        exit 1
    fi
    echo "$wanted" >"$stamp"
}

# build DIR [cmake options...]: configures DIR as configure does, then builds all of it.
build() {
    configure "$@"
    local dir=$1
    local logfile
    logfile=$(log_file "$dir" build)
    if ! cmake --build "$dir" >"$logfile" 2>&1; then
        cat "$logfile" >&2
        exit 1
    fi
}

# build_web [cmake options...]: builds the page and its tests in build-web/ with emscripten,
# configured through emcmake as the README shows. Its optimiser needs Debian's Node.js modules,
# which a node other than Debian's does not find by itself.
build_web() {
    NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} CONFIGURE_WITH=emcmake \
        build build-web "$@"
}
