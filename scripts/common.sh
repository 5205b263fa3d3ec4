# Shared settings for the build scripts (sourced, not run).
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/krel-ccache}"
# Parallel jobs: the cores, or KREL_JOBS, but never more than about 2 GB of
# available memory per job (a sanitizer build of the network code needs it).
krel_jobs() {
  local want="${KREL_JOBS:-$(nproc)}" avail_kb mem_jobs
  avail_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
  mem_jobs=$(( avail_kb / (2 * 1024 * 1024) ))
  [ "$mem_jobs" -ge 1 ] || mem_jobs=1
  [ "$want" -ge 1 ] 2>/dev/null || want=1
  echo $(( want < mem_jobs ? want : mem_jobs ))
}
JOBS="$(krel_jobs)"

# configure_build DIR [cmake args...]
configure_build() {
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}
