"""Draws one guide picture: every cell through the render tool, laid out in labelled rows, saved
as PNG (one frame) or looping animated WebP (several)."""

import os
import subprocess
import tempfile

from PIL import Image, ImageChops, ImageDraw, ImageFont

from pictures import COMMON, EDGE_MARK

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
BACKGROUND = (18, 18, 22)
LABEL_COLOUR = (225, 225, 230)
MARGIN = 8
LABEL_HEIGHT = 24
# Cells are drawn at twice their size and halved, so that lines a pixel or two wide keep their
# look instead of breaking up.
SUPERSAMPLE = 2
WEBP_QUALITY = 70


def checkerboard(size, square=8):
    """What a transparent part of a frame shows: the usual grey squares."""
    board = Image.new("RGBA", size, (90, 90, 96, 255))
    draw = ImageDraw.Draw(board)
    for y in range(0, size[1], square):
        for x in range((y // square) % 2 * square, size[0], 2 * square):
            draw.rectangle([x, y, x + square - 1, y + square - 1], fill=(130, 130, 136, 255))
    return board


def cell_frames(tool, picture, cell):
    size = (picture.cell_size[0] * SUPERSAMPLE, picture.cell_size[1] * SUPERSAMPLE)
    output = (size[0] * picture.zoom, size[1] * picture.zoom)
    settings = {**COMMON, **picture.base, **cell.settings}
    frames = tool.frames(settings, output, picture.frames, picture.fps, picture.bpm, cell.home)
    edges = None
    if cell.mark_edges:
        edges = tool.frames({**settings, **EDGE_MARK}, output, home=cell.home)[0].convert("RGB")
    board = checkerboard(output)
    shown = []
    for frame in frames:
        frame = Image.alpha_composite(board, frame).convert("RGB")
        if edges is not None:
            frame = ImageChops.lighter(frame, edges)
        shown.append(frame.crop((0, 0) + size).reduce(SUPERSAMPLE))
    return shown


def write_numbers(frame, origin, size, grid, font):
    """Slice numbers in the middle of each cell of a grid, as "Only Slices" counts them."""
    draw = ImageDraw.Draw(frame)
    columns, rows = grid
    for row in range(rows):
        for column in range(columns):
            centre = (origin[0] + (column + 0.5) * size[0] / columns, origin[1] + (row + 0.5) * size[1] / rows)
            draw.text(centre, str(row * columns + column + 1), font=font, fill=(170, 170, 176), anchor="mm")


def compose(tool, picture):
    """The picture's frames: its cells in rows of picture.columns, each with its label below."""
    font = ImageFont.truetype(FONT, 15)
    cells = [cell_frames(tool, picture, cell) for cell in picture.cells]
    width, height = picture.cell_size
    columns = min(picture.columns, len(cells))
    rows = (len(cells) + columns - 1) // columns
    canvas = (MARGIN + columns * (width + MARGIN), MARGIN + rows * (height + LABEL_HEIGHT + MARGIN))
    frames = []
    for index in range(picture.frames):
        frame = Image.new("RGB", canvas, BACKGROUND)
        draw = ImageDraw.Draw(frame)
        for number, (cell, shown) in enumerate(zip(picture.cells, cells)):
            origin = (MARGIN + number % columns * (width + MARGIN), MARGIN + number // columns * (height + LABEL_HEIGHT + MARGIN))
            frame.paste(shown[index], origin)
            if cell.numbers:
                write_numbers(frame, origin, (width, height), cell.numbers, font)
            draw.text((origin[0] + width / 2, origin[1] + height + LABEL_HEIGHT / 2), cell.label, font=font,
                      fill=LABEL_COLOUR, anchor="mm")
        frames.append(frame)
    return frames


def encode(picture, frames, path):
    if len(frames) == 1:
        frames[0].save(path, "PNG", optimize=True)
        return
    with tempfile.TemporaryDirectory(prefix="guide-frames-") as folder:
        command = ["img2webp", "-loop", "0"]
        for i, frame in enumerate(frames):
            name = os.path.join(folder, f"{i:04d}.png")
            frame.save(name, "PNG", compress_level=1)
            command += ["-lossy", "-q", str(WEBP_QUALITY), "-m", "6", "-d", str(round(1000 / picture.fps)), name]
        command += ["-o", path]
        subprocess.run(command, check=True, capture_output=True)


def write_if_changed(picture, frames, folder):
    """Writes the picture into the folder unless the file there already holds the same bytes;
    returns (file size, whether it was written)."""
    target = os.path.join(folder, picture.file_name)
    with tempfile.NamedTemporaryFile(dir=folder, suffix=os.path.splitext(target)[1], delete=False) as scratch:
        fresh = scratch.name
    try:
        encode(picture, frames, fresh)
        with open(fresh, "rb") as new:
            data = new.read()
        if os.path.exists(target):
            with open(target, "rb") as old:
                if old.read() == data:
                    return len(data), False
        os.chmod(fresh, 0o644)
        os.replace(fresh, target)
        return len(data), True
    finally:
        if os.path.exists(fresh):
            os.remove(fresh)
