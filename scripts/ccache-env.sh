# Sourced by the build scripts (bash): every compiler call of a build
# directory configured afterwards goes through ccache, where it is installed
# (scripts/setup.sh installs it). Its cache is ccache's own, under the home
# directory, and outlives the clone: another clone on this machine, in any
# folder, compiles only what differs. Settings made before are kept.
if command -v ccache >/dev/null; then
  # Paths below the clone are hashed as relative ones, and the working
  # directory not at all, so that clones in other folders share entries.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
  # CMake reads these when it first configures a build directory.
  export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
  export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}
fi
