# Renders one page of a PDF at 200 dpi with pdftoppm and prints every barcode zxing finds
# on it, one "FORMAT<TAB>TEXT" line each, top to bottom.
#
# zxing-cpp 1.4 aborts when it merges several linear barcodes found on one image, so the
# page is cut into the bands of rows that carry bars and each band is read on its own.
import glob
import os
import subprocess
import sys
import tempfile

import PIL.Image
import zxingcpp

pdf, page = sys.argv[1], sys.argv[2]
with tempfile.TemporaryDirectory() as folder:
    subprocess.run(["pdftoppm", "-r", "200", "-png", "-f", page, "-l", page, pdf,
                    os.path.join(folder, "p")], check=True)
    image = PIL.Image.open(glob.glob(os.path.join(folder, "p*.png"))[0]).convert("L")

width, height = image.size
pixels = image.load()
dark = [sum(1 for x in range(0, width, 2) if pixels[x, y] < 128) for y in range(height)]
bands, start = [], None
for y, d in enumerate(dark + [0]):
    barred = d > width // 40
    if barred and start is None:
        start = y
    elif not barred and start is not None:
        if y - start > 30:  # taller than any text line at 200 dpi
            bands.append((start, y))
        start = None
for top, bottom in bands:
    band = image.crop((0, max(0, top - 10), width, min(height, bottom + 10)))
    found = zxingcpp.read_barcode(band, try_rotate=False)
    if found:
        print(f"{found.format.name}\t{found.text}")
