#!/bin/sh
# Writes seed corpora for the fuzz harnesses:
#   make_seeds.sh DATA_DIR SOURCE_DIR LEVEL_SOURCES OUT_DIR GAME
# DATA_DIR is the sample data (build/data), LEVEL_SOURCES the converter's
# input that mkdata wrote (build/levelsrc); OUT_DIR/<harness> gets the seeds.
# GAME is the game program, run once headless for the files it writes.
set -eu
data=$1 src=$2 levelsrc=$3 out=$4 game=$5
seeds=$src/fuzz/seeds

# take NAME MAX FILE... : copies up to MAX of the given files, smallest first.
take() {
  name=$1 max=$2
  shift 2
  mkdir -p "$out/$name"
  [ "$#" -gt 0 ] || return 0
  ls -S -r "$@" 2>/dev/null | head -n "$max" | while read -r f; do
    cp "$f" "$out/$name/$(echo "$f" | tr '/' '_')"
  done
}

take fuzz_tga 40 $(find "$data" -name '*.tga')
take fuzz_dds 10 "$seeds"/dds/*
take fuzz_texture_jpeg 40 "$src"/tests/movie/data/*.jpg $(find "$data" -name '*.jpg')
take fuzz_jpg 40 "$src"/tests/movie/data/*.jpg $(find "$data" -name '*.jpg')
take fuzz_wav 30 $(find "$data" -name '*.wav')
take fuzz_registry 1 "$data/registry.txt"
take fuzz_modelcfg 20 $(find "$data/models" -name '*.cfg')
# Cal3D model files behind a byte naming their kind: 0 skeleton, 1 animation,
# 2 mesh, 3 material (the harness's first byte).
mkdir -p "$out/fuzz_modelfile"
kinded() {
  kind=$1 max=$2
  shift 2
  [ "$#" -gt 0 ] || return 0
  ls -S -r "$@" 2>/dev/null | head -n "$max" | while read -r f; do
    { printf "\\$(printf '%03o' "$kind")"; cat "$f"; } > "$out/fuzz_modelfile/$kind$(echo "$f" | tr '/' '_')"
  done
}
kinded 0 5 $(find "$data/models" -name '*.csf')
kinded 1 8 $(find "$data/models" -name '*.caf')
kinded 2 8 $(find "$data/models" -name '*.cmf')
kinded 2 1 $(find "$data/models/brawler" -name "*.cmf")
kinded 3 3 $(find "$data/models" -name '*.crf')
# Hand-made meshes with springs, level-of-detail collapses, several texture
# maps and many influences, which the sample data lacks (kind byte included).
cp "$seeds"/modelfile/* "$out/fuzz_modelfile/"
take fuzz_levelmesh 30 "$data"/levels/*.map
take fuzz_pathmap 10 "$data"/levels/*.tga
take fuzz_settings 10 "$seeds"/settings/*
take fuzz_input_script 10 "$seeds"/input_script/*
take fuzz_levelconv 30 $(find "$levelsrc" -name '*.obj' -o -name '*.mtl' -o -name '*.txt')

# Movies: the header and first two frames of each sample movie (whole
# movies are too large to mutate usefully), plus one built from a test image.
mkdir -p "$out/fuzz_flm"
le32() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }
for m in "$data"/*.flm; do
  [ -f "$m" ] || continue
  first=$(le32 "$m" 104)
  second=$(le32 "$m" $((108 + first)))
  head -c $((112 + first + second)) "$m" > "$out/fuzz_flm/$(basename "$m")"
done

# The files the game writes itself: one short headless run, then one that
# plays a few seconds of survival, each in a folder of its own.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
"$game" --headless --frames 5 --home "$home/a" --data "$data" >/dev/null 2>&1 || true
"$game" --headless --frames 240 --frame-time 0.0166667 --seed 3 --start survival --home "$home/b" --data "$data" \
  >/dev/null 2>&1 || true
# Save files behind the byte picking the file (0 profiles, 1 scores, 2 mission
# scores, 3 auto-perk lists; 8 more: read over an unlocked campaign, 16 more:
# over a profile with stars), plus the older profile size and cut files.
mkdir -p "$out/fuzz_savefiles"
saved() {
  kind=$1 file=$2 name=$3
  [ -f "$file" ] || return 0
  { printf "\\$(printf '%03o' "$kind")"; cat "$file"; } > "$out/fuzz_savefiles/$name"
}
for run in a b; do
  k=$home/$run/Korvane
  saved 0 "$k/profiles.cfg" "$run-profiles"
  saved 1 "$k/scores.cfg" "$run-scores"
  saved 2 "$k/scoresmission.cfg" "$run-scoresmission"
  saved 26 "$k/scoresmission.cfg" "$run-scoresmission-unlocked"
  saved 3 "$k/modlist.cfg" "$run-modlist"
  saved 7 "$k/modlist.cfg" "$run-modlist-defaults"
done
if [ -f "$home/a/Korvane/profiles.cfg" ]; then
  head -c 224 "$home/a/Korvane/profiles.cfg" > "$home/old"
  saved 0 "$home/old" old-profiles
  head -c 4296 "$home/a/Korvane/scores.cfg" > "$home/short"
  saved 1 "$home/short" short-scores
  head -c 100 "$home/a/Korvane/modlist.cfg" > "$home/shortlist"
  saved 3 "$home/shortlist" short-modlist
fi
take fuzz_registryfile 5 $(find "$home" -name registry.txt) "$seeds"/registryfile/*
mkdir -p "$out/fuzz_netrecords"
cp "$seeds"/netrecords/* "$out/fuzz_netrecords/"
# Entity scenes behind a 0 byte; node lists and map.txt files (1 and 2).
mkdir -p "$out/fuzz_levelentities"
for m in $(ls -S -r "$data"/levels/*_npc.map 2>/dev/null | head -n 12); do
  { printf '\000'; cat "$m"; } > "$out/fuzz_levelentities/0$(basename "$m")"
done
for t in "$data"/custom/*/map.txt; do
  [ -f "$t" ] || continue
  { printf '2'; cat "$t"; } > "$out/fuzz_levelentities/2$(basename "$(dirname "$t")")"
done
cp "$seeds"/levelentities/* "$out/fuzz_levelentities/"
# Folder lists: the sample data's own and hand-made ones.
mkdir -p "$out/fuzz_customlist"
ls "$data/custom" > "$out/fuzz_customlist/sample"
cp "$seeds"/customlist/* "$out/fuzz_customlist/"
take fuzz_scene 20 "$src"/tests/scenes/*.txt
