#!/bin/sh
# Writes seed corpora for the fuzz harnesses:
#   make_seeds.sh DATA_DIR SOURCE_DIR LEVEL_SOURCES OUT_DIR
# DATA_DIR is the sample data (build/data), LEVEL_SOURCES the converter's
# input that mkdata wrote (build/levelsrc); OUT_DIR/<harness> gets the seeds.
set -eu
data=$1 src=$2 levelsrc=$3 out=$4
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
