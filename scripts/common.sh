# Shared by the demo and test commands: installs what a fresh Debian 12 machine lacks.
set -euo pipefail

FELINADE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="$(nproc 2>/dev/null || echo 2)"

# Debian packages the build and tests need.
FELINADE_PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  # the JACK application's headers, and the server its tests start on the dummy driver
  libjack-jackd2-dev jackd2
  libsndfile1-dev libasound2-dev libx11-dev libxext-dev libxtst-dev
  xvfb x11-apps
  g++-mingw-w64-x86-64-posix wine wine64 xdotool imagemagick
)

felinade_missing_packages() {
  local missing=()
  for p in "${FELINADE_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

felinade_install_deps() {
  local missing
  missing="$(felinade_missing_packages)"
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
