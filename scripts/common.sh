# Shared by the demo and test commands: installs what a fresh Debian 12 machine lacks.
set -euo pipefail

FELINADE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# JOBS in the environment caps the parallel build and test jobs (default: one per core).
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

# Debian packages that building the module and the tools and rendering the demo need.
FELINADE_BUILD_PACKAGES=(
  cmake ninja-build g++ pkg-config help2man
  libsndfile1-dev libasound2-dev libx11-dev lv2-dev
  # the JACK application's headers
  libjack-jackd2-dev
)
# What the test command needs beyond those: the test and benchmark libraries, clang with its
# sanitizer and fuzzer runtimes, the X server and X tools of the editor tests, the Windows
# cross compiler and Wine, and the tools that make and check the Debian package.
FELINADE_TEST_PACKAGES=(
  clang libclang-rt-14-dev clang-format clang-tidy
  libgtest-dev libgmock-dev libbenchmark-dev
  libxext-dev libxtst-dev xvfb x11-apps xdotool imagemagick
  # xrdb, which sets Xft.dpi for the editors' scale tests
  x11-xserver-utils
  # desktop-file-validate, which checks the JACK application's desktop entry
  desktop-file-utils
  g++-mingw-w64-x86-64-posix wine wine64
  dpkg-dev file lintian
  # the LV2 tests: lilv's host library and tools (lv2apply, lv2bench, lv2info), sord's validator,
  # jalv, the LV2 host the face's MIDI learn is tested in, and Ardour, which reads the notify port
  liblilv-dev lilv-utils sordi jalv ardour
  # the JACK server the JACK application's tests start on the dummy driver
  jackd2
  # the VST 3 judges: Ardour's scanner, third-party VST 3 bundles for our own test host, and
  # the locale definitions from which a test makes a decimal-comma locale
  ardour zam-plugins locales
)

# felinade_missing_packages PACKAGE...: the ones not installed.
felinade_missing_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

# felinade_install_deps PACKAGE...: installs the missing ones as root, else names them.
felinade_install_deps() {
  local missing
  missing="$(felinade_missing_packages "$@")"
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = 0 ]; then
    echo "Installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    # jackd2 asks whether to allow realtime priority; the tests need no realtime.
    echo "jackd2 jackd/tweak_rt_limits boolean false" | debconf-set-selections
    apt-get -o DPkg::Lock::Timeout=600 update -q
    # shellcheck disable=SC2086
    apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends $missing
  else
    echo "Missing packages: $missing" >&2
    echo "Install them with: sudo apt-get install $missing" >&2
    return 1
  fi
}

# felinade_build PRESET [extra cmake arguments...]
felinade_build() {
  local preset="$1"; shift
  cmake --preset "$preset" -S "$FELINADE_ROOT" "$@"
  cmake --build "$FELINADE_ROOT/build/$preset" -j "$JOBS"
}
