#!/usr/bin/env bash
# Makes the encoder-made pictures of this folder from the two hand-written
# sources with netpbm (packages.txt installs it). The files are committed;
# run this only to make them again, then check the tests still pass.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
ppmtobmp -bpp 24 colours.ppm > colours_24.bmp
ppmtobmp -bpp 8 colours.ppm > colours_8.bmp
ppmtobmp -bpp 4 colours.ppm > colours_4.bmp
ppmtobmp -os2 -bpp 4 colours.ppm > colours_4_core.bmp
ppmtobmp -bpp 1 checks.pbm > checks_1.bmp
ppmtopcx -8bit colours.ppm > colours_8.pcx
ppmtopcx -packed colours.ppm > colours_4packed.pcx
ppmtopcx colours.ppm > colours_4planes.pcx
ppmtopcx checks.pbm > checks_1.pcx
pbmtomacp checks.pbm > checks.mac
