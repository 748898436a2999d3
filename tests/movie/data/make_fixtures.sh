#!/bin/sh
# Regenerates the codec test fixtures: source pictures made here, encoded by
# the standard cjpeg, reference decodes by djpeg (integer DCT, replicated
# chroma). Run from this folder; needs python3 and libjpeg-turbo-progs.
set -e
python3 - <<'PY'
import random
def ppm(name, w, h, seed, smooth):
    random.seed(seed)
    d = bytearray()
    for y in range(h):
        for x in range(w):
            if smooth:
                d += bytes([(x * 4) % 256, (y * 5) % 256, ((x + y) * 3 + random.randint(0, 20)) % 256])
            else:
                d += bytes(random.randint(0, 255) for _ in range(3))
    open(name, 'wb').write(b'P6\n%d %d\n255\n' % (w, h) + d)
ppm('src.ppm', 64, 48, 3, True)
for w, h in ((1, 1), (15, 17), (33, 7)):
    ppm('odd%dx%d.ppm' % (w, h), w, h, w * 7 + h, False)
PY
cjpeg -grayscale src.ppm > grey.jpg
cjpeg -sample 1x1 src.ppm > s444.jpg
cjpeg -sample 2x1 src.ppm > s422.jpg
cjpeg -sample 2x2 src.ppm > s420.jpg
cjpeg -sample 2x2 -restart 1B src.ppm > s420_restart.jpg
cjpeg -sample 2x2 -progressive src.ppm > progressive.jpg
printf '0;\n1;\n2;\n' > scans.txt
cjpeg -sample 1x1 -scans scans.txt src.ppm > noninterleaved.jpg
rm scans.txt
cjpeg -sample 2x2 odd1x1.ppm > odd1x1_420.jpg
cjpeg -sample 2x2 odd15x17.ppm > odd15x17_420.jpg
cjpeg -sample 2x1 odd15x17.ppm > odd15x17_422.jpg
cjpeg -sample 1x1 odd33x7.ppm > odd33x7_444.jpg
cjpeg -sample 2x2 odd33x7.ppm > odd33x7_420.jpg
for f in grey s444 s422 s420 odd1x1_420 odd15x17_420 odd15x17_422 odd33x7_444 odd33x7_420; do
  djpeg -dct int -nosmooth "$f.jpg" > "$f.ref"
done
rm -f src.ppm odd*.ppm
# Progressive and non-interleaved forms of the same coefficients, transcoded
# losslessly; reduced-size and interpolated reference decodes.
for f in s420 s422 s444 grey odd15x17_420; do
  jpegtran -progressive "$f.jpg" > "${f}_prog.jpg"
done
jpegtran -progressive -restart 1 s420.jpg > s420_prog_restart.jpg
# A progressive script whose last scan, the one completing the image, is a DC scan.
printf '0 1 2: 0 0 0 1;\n0: 1 63 0 0;\n1: 1 63 0 0;\n2: 1 63 0 0;\n0 1 2: 0 0 1 0;\n' > dclast.txt
jpegtran -scans dclast.txt s420.jpg > s420_prog_dclast.jpg
rm dclast.txt
printf '0;\n1;\n2;\n' > scans.txt
jpegtran -scans scans.txt s420.jpg > noninterleaved420.jpg
jpegtran -scans scans.txt s422.jpg > noninterleaved422.jpg
rm scans.txt
for f in s420 s422 grey odd15x17_420; do
  for n in 2 4 8; do djpeg -dct int -nosmooth -scale "1/$n" "$f.jpg" > "${f}_$n.ref"; done
done
for f in s420 s422 odd15x17_420 odd33x7_420; do
  djpeg -dct int "$f.jpg" > "${f}_fancy.ref"
done
