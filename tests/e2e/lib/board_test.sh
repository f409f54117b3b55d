# Shared by the tests that run qz-veska on generated boards: the build
# folder (the test's first argument), a work folder removed at the end
# together with a helper process still running (its pid in helper_pid),
# the failure that ends the test, and boards made by qz-mkboard.
# Source it with "$1" the build folder.
build=$(cd "$1" && pwd)
work=$(mktemp -d)
helper_pid=""
cleanup() {
  [ -n "$helper_pid" ] && kill "$helper_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# make_board FOLDER RECORDS DIRS SEED [--set FIELD=VALUE ...]: a generated board.
make_board() {
  _folder=$1 _records=$2 _dirs=$3 _seed=$4
  shift 4
  "$build/qz-mkboard" --generate "$_records" --dirs "$_dirs" --seed "$_seed" "$@" "$_folder" >/dev/null
}

# add_config FOLDER RECORDS DIRS SEED NAME [--set FIELD=VALUE ...]: one more
# configuration file for the board made with the same numbers.
add_config() {
  _folder=$1 _records=$2 _dirs=$3 _seed=$4 _name=$5
  shift 5
  "$build/qz-mkboard" --generate "$_records" --dirs "$_dirs" --seed "$_seed" --cfg-only --cfg-name "$_name" "$@" \
    "$_folder" >/dev/null
}
