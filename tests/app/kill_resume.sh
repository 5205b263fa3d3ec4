#!/usr/bin/env bash
# Kills during a content update, then a run to the end: real processes on
# 127.0.0.1 in real time (the sample's servers, a paced "/patch/").
#   kill_resume.sh LAUNCH BUILD_DIR SOURCE_DIR RUN_DIR SIGNAL KILLS
# Each kill comes at a random point of the download. Afterwards every bundle
# must be whole, no partial file left, each restart must have resumed (a Range
# request) every partial file the kill left, and the bytes sent in all must stay
# within the content's size plus KILLS paced seconds of the whole transfer (ten
# files at once, each at the pace): what a kill loses is what the server had
# sent and the client had not yet written, for every file in flight.
set -uo pipefail
launch="$1" build="$2" source="$3" run="$4" signal="$5" kills="$6"
# Files of 2 MiB: ten kills of up to 1.2 s each at ten files at once never reach the end of the content.
files=16 size=$((2 * 1024 * 1024)) rate_bytes=$((256 * 1024)) rate=256KiB at_once=10
rm -rf "$run"
mkdir -p "$run"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Content 1.0.0.1 of the sample with sixteen more level-0 bundles of random bytes.
tree="$run/server" sources="$run/sources"
cp -R "$build/sample/server" "$tree"
rm -rf "$tree/patch"
cp -R "$source/sample/content/." "$sources"
cp -R "$source/sample/content-1.0.0.1/overlay/." "$sources"
mkdir -p "$sources/data"
head -c "$size" /dev/urandom >"$sources/data/level0.bytes"
{
  echo '[{"name": "sample_level0_data", "downloadLevel": 0, "assets": [{"file": "data/level0.bytes"}]},'
  echo ' {"name": "sample_level1_data", "downloadLevel": 1, "assets": [{"file": "data/level1.json"}]}'
  for i in $(seq -w 1 "$files"); do
    head -c "$size" /dev/urandom >"$sources/data/fill$i.bytes"
    echo " ,{\"name\": \"kill_fill_$i\", \"downloadLevel\": 0, \"assets\": [{\"file\": \"data/fill$i.bytes\"}]}"
  done
  echo ']'
} >"$run/bundles.json"
cmake -DBASE="$source/sample/content/pack.json" -DEXTRA="$run/bundles.json" -DOUT="$run/pack.json" \
  -P "$source/sample/content-1.0.0.1/MakeDescription.cmake" || { echo "FAIL: description" >&2; exit 1; }
"$build/tools/packer/krel-pack" --sources "$sources" --description "$run/pack.json" --output "$run/out" \
  >"$run/pack.log" 2>&1 || { echo "FAIL: pack" >&2; cat "$run/pack.log" >&2; exit 1; }
mkdir -p "$tree/patch"
cp -R "$run/out/server/Android" "$tree/patch/Android"
cp "$source/sample/content-1.0.0.1/client_version" "$tree/patch/Android/client_version"

launch_args=(--client "$build/app/krel-client" --server "$build/tools/httpserver/krel-httpserver"
  --peer "$build/tools/gamepeer/krel-gamepeer" --packaged "$build/sample/packaged" --server-tree "$tree"
  --data "$run/data" --pace "$rate")
download_dir() { find "$run/data" -name LocalFileDict.json -printf '%h\n' 2>/dev/null | head -n 1; }

expected_code=137
[ "$signal" = TERM ] && expected_code=143
for k in $(seq 1 "$kills"); do
  log="$run/kill$k.log"
  "$launch" "${launch_args[@]}" --run "$run/run$k" --server-stats "$run/stats$k" --limit 60 >"$log" 2>&1 &
  launch_pid=$!
  # The update has begun once a bundle is asked for.
  began=""
  for _ in $(seq 600); do
    if grep -qF -- "[HttpWebRequestDownloaderUpdate]开始下载" "$log"; then began=1; break; fi
    kill -0 "$launch_pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$began" ] || { fail "kill $k: no bundle download began"; wait "$launch_pid"; break; }
  # A random point 0.2 to 1.2 s into the download.
  sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.2f", 0.2 + (r % 1000) / 1000 }')"
  client_pid="$(pgrep -P "$launch_pid" -x krel-client | head -n 1)"
  [ -n "$client_pid" ] || { fail "kill $k: the client had already ended"; wait "$launch_pid"; break; }
  kill "-$signal" "$client_pid"
  wait "$launch_pid"
  code=$?
  [ "$code" -eq "$expected_code" ] || fail "kill $k: the launch exited with $code, not $expected_code"
  grep -qF -- "launch: the client exited with $expected_code" "$log" || fail "kill $k: no client exit $expected_code"
  # The partial files it left: each must be resumed by the next run.
  dir="$(download_dir)"
  : >"$run/partial$k"
  if [ -n "$dir" ]; then
    find "$dir" -name '*.quorl3d.temp' -size +0c -printf '%f %s\n' >"$run/partial$k"
  fi
done

log="$run/final.log"
"$launch" "${launch_args[@]}" --run "$run/final" --server-stats "$run/stats-final" --limit 120 >"$log" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "the final run exited with $code"
if pgrep -f -- "$run/" >/dev/null; then fail "processes are left: $(pgrep -af -- "$run/")"; fi

# What a kill left partial is resumed: the next request of that file, in the
# runs after the kill, asks for a Range (a run killed before it asked is skipped).
later_stats() {
  local k
  for k in $(seq $(($1 + 1)) "$kills"); do echo "$run/stats$k"; done
  echo "$run/stats-final"
}
resumed=0
for k in $(seq 1 "$kills"); do
  [ -f "$run/partial$k" ] || continue
  while read -r temp bytes; do
    name="${temp%.temp}"
    full=$(stat -c %s "$tree/patch/Android/$name" 2>/dev/null || echo 0)
    [ "$bytes" -lt "$full" ] || continue  # complete: used without asking
    next="$(cat $(later_stats "$k") 2>/dev/null | grep -m 1 -E -- "^request /patch/Android/$name ")"
    if [[ "$next" =~ \ bytes=[0-9]+- ]]; then
      resumed=$((resumed + 1))
    else
      fail "after kill $k: $name ($bytes of $full bytes on disk) was asked again as '${next:-nothing}', not resumed"
    fi
  done <"$run/partial$k"
done
[ "$resumed" -gt 0 ] || fail "no kill left a partial file to resume"

# Every bundle whole, nothing partial left.
dir="$(download_dir)"
[ -n "$dir" ] || fail "no download folder"
for i in $(seq -w 1 "$files"); do
  name="kill_fill_$i.quorl3d"
  cmp -s "$dir/$name" "$tree/patch/Android/$name" || fail "$name is not the server's file"
done
leftover="$(find "$run/data" -name '*.temp' | head -n 3)"
[ -z "$leftover" ] || fail "partial files are left: $leftover"

# Bytes: what was fetched in all against the bundles' sizes.
content=0
for path in $(cat "$run"/stats* | awk '$1 == "request" && $2 ~ /\.quorl3d$/ { print $2 }' | sort -u); do
  content=$((content + $(stat -c %s "$tree${path}")))
done
sent=$(cat "$run"/stats* | awk '$1 == "sent" && $2 ~ /\.quorl3d$/ { s += $3 } END { printf "%d", s }')
limit=$((content + kills * at_once * rate_bytes))
echo "bundle bytes sent $sent for $content of content (limit $limit), $resumed resumed partial files"
[ "$sent" -le "$limit" ] || fail "sent $sent bytes for $content bytes of content, over the limit $limit"

if [ "$failures" -ne 0 ]; then
  for f in "$run"/kill*.log "$log"; do
    [ -f "$f" ] && { echo "---- $(basename "$f") (last 30 lines)" >&2; tail -n 30 "$f" >&2; }
  done
  exit 1
fi
echo "every kill resumed; the update ended whole"
