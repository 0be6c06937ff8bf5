# A plain RGB frame to PPM with numpy, as a user might write it: the
# comparison that bench/run makes for the fastest general tool at hand.
import sys, numpy as np
width, height, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
pixels = np.fromfile(path, dtype=np.uint8, count=3 * width * height)
sys.stdout.buffer.write(b"P6\n%d %d\n255\n" % (width, height)); sys.stdout.buffer.flush()
pixels.tofile(sys.stdout)
