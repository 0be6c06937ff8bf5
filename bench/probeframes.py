"""Writes the probe's benchmark inputs: a picture-like BGR frame of
width x height behind a 54-byte header, each row padded by one byte.
Blocks of colour with soft grain, so that rows look like the rows below
them as a photograph's do.

    probeframes.py WIDTH HEIGHT OUTFILE
"""
import sys

import numpy

width, height, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
random = numpy.random.default_rng(20261216)
block = 50
coarse = random.integers(30, 220, size=(height // block + 1, width // block + 1, 3), dtype=numpy.uint8)
with open(path, "wb") as out:
    out.write(b"\0" * 54)
    for top in range(0, height, block):
        rows = min(block, height - top)
        band = numpy.repeat(numpy.repeat(coarse[top // block], block, axis=0)[:width][None], rows, axis=0)
        grain = random.integers(-3, 4, size=band.shape)
        band = numpy.clip(band.astype(numpy.int16) + grain, 0, 255).astype(numpy.uint8)
        padded = numpy.zeros((rows, 3 * width + 1), dtype=numpy.uint8)
        padded[:, : 3 * width] = band[:, :, ::-1].reshape(rows, 3 * width)
        out.write(padded.tobytes())
