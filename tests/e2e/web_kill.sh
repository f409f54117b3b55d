#!/bin/sh
# qz-veska writing web pages, killed with SIGKILL at random moments: the web
# folder is always one whole set, the one before the run or the one of the
# run, never a mix; the ZIP archive and the Atom feed written beside it are
# always whole (the archive tests good and holds the FILELIST). Two page sizes alternate, so that the two sets differ in
# every page. Folders of a killed run's new set beside it are counted and
# removed; a normal run leaves none.
#   sh web_kill.sh BUILD_DIR SOURCE_DIR
# WEB_KILLS=N kills (default 60).
set -u
build=$(cd "$1" && pwd)
kills=${WEB_KILLS:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$build/qz-mkboard" --generate 10000 --dirs 40 --seed 5 "$work/board" >/dev/null || fail "qz-mkboard"
export QZ_DRIVE_C="$work/board"
outputs="--zip $work/FILELIST.ZIP --atom $work/feed.atom --site-url https://bbs.example.org/files/"
veska() {   # pages folder
  (cd "$work/board" && exec "$build/qz-veska" --quiet --html "$2" --html-page "$1" $outputs VESKA.CFG) >/dev/null 2>&1
}
mask() { LC_ALL=C sed -E 's#[0-9]{2}/[0-9]{2}/[0-9]{4} at [0-9]{2}:[0-9]{2}:[0-9]{2}#DD/MM/YYYY at HH:MM:SS#'; }
# The archive whole and holding the FILELIST; the feed whole.
zip_and_feed_whole() {
  command -v unzip >/dev/null 2>&1 || { echo "note: unzip is not installed: the archive is not tested" >&2; return 0; }
  unzip -tq "$work/FILELIST.ZIP" >/dev/null 2>&1 || return 1
  [ "$(unzip -p "$work/FILELIST.ZIP" FILELIST.TXT | mask | md5sum)" = "$ref_list" ] || return 1
  tail -c 8 "$work/feed.atom" | grep -q '</feed>' && head -c 5 "$work/feed.atom" | grep -q '<?xml'
}
# A set as one text: every file's name and bytes, the time of creation masked.
fingerprint() {   # folder
  (cd "$1" && for f in $(ls -A | sort); do
    echo "== $f"
    sed -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2}[T ][0-9]{2}:[0-9]{2}:[0-9]{2}/TIME/g' "$f"
  done) | md5sum
}
veska 100 "$work/ref-a" || fail "reference run a"
veska 37 "$work/ref-b" || fail "reference run b"
ref_list=$(mask <"$work/board/BBS/FILELIST.TXT" | md5sum)
ref_a=$(fingerprint "$work/ref-a")
ref_b=$(fingerprint "$work/ref-b")
[ "$ref_a" != "$ref_b" ] || fail "the two page sizes give the same set"
veska 100 "$work/web" || fail "first run"
ls -A "$work" | grep -q '\.qz' && fail "a normal run left a folder beside the web folder"

start=$(date +%s%N)
veska 37 "$work/web"
took=$((($(date +%s%N) - start) / 1000000))
[ "$(fingerprint "$work/web")" = "$ref_b" ] || fail "a whole run did not give the whole new set"

left=0 old=0 new=0
i=0
while [ $i -lt $kills ]; do
  i=$((i + 1))
  pages=$([ $((i % 2)) = 0 ] && echo 100 || echo 37)
  delay=$(awk -v seed="$i" -v max="$took" 'BEGIN { srand(seed); printf "%.3f", rand() * max * 1.2 / 1000 }')
  (cd "$work/board" && exec "$build/qz-veska" --quiet --html "$work/web" --html-page "$pages" $outputs VESKA.CFG) \
    >/dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -9 $pid 2>/dev/null
  wait $pid 2>/dev/null
  now=$(fingerprint "$work/web")
  if [ "$now" = "$ref_a" ]; then
    [ "$pages" = 100 ] && new=$((new + 1)) || old=$((old + 1))
  elif [ "$now" = "$ref_b" ]; then
    [ "$pages" = 37 ] && new=$((new + 1)) || old=$((old + 1))
  else
    ls -la "$work/web" >&2
    fail "kill $i after ${delay}s: the web folder is neither the old set nor the new one"
  fi
  zip_and_feed_whole || fail "kill $i after ${delay}s: the ZIP archive or the Atom feed is not whole"
  for d in "$work"/.web.qz*; do
    [ -e "$d" ] || continue
    left=$((left + 1))
    rm -rf "$d"
  done
done
echo "web kill: $kills kills after up to $((took * 12 / 10)) ms: old set $old, new set $new; new sets left beside it $left"
