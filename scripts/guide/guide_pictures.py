"""Renders every picture of the VJ's guide (docs/guide.md) with the built render tool into
docs/guide/, rewriting a file only when its picture changed, then writes the guide as one
self-contained web page and checks it in a browser (scripts/check-guide-page).

  scripts/guide-pictures [--build DIR]                       pictures, DIR/guide.html, browser check
  scripts/guide-pictures --html-only [--build DIR] [--out FILE]   only the page (no GL, quick)

Needs a built DIR (the plugin and tools/rimflare-render; the page alone needs nothing built) and
Debian's python3-pil, python3-markdown, webp (img2webp) and, for the check, chromium.
The pictures are deterministic: the tool animates on its own clock (frame i at i / fps), so the
same commit on the same GL driver gives the same files.
"""

import argparse
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ folders in the source tree
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "scripts", "guide"))

import page  # noqa: E402

PICTURE_FOLDER = os.path.join(ROOT, "docs", "guide")
GUIDE = os.path.join(ROOT, "docs", "guide.md")
# All pictures of the guide together, so that the repository and the page stay light.
PICTURE_BUDGET = 15 * 1000 * 1000


def render_pictures(build_dir):
    from compose import compose, write_if_changed
    from pictures import all_pictures
    from render_tool import RenderTool

    tool = RenderTool(build_dir)
    os.makedirs(PICTURE_FOLDER, exist_ok=True)
    pictures = all_pictures(tool)
    total = 0
    started = time.monotonic()
    for picture in pictures:
        begun = time.monotonic()
        size, written = write_if_changed(picture, compose(tool, picture), PICTURE_FOLDER)
        total += size
        print(f"guide-pictures: {picture.file_name:22} {size / 1000:8.0f} kB  {time.monotonic() - begun:5.1f} s  "
              f"{'written' if written else 'unchanged'}", flush=True)
    known = {picture.file_name for picture in pictures}
    for stale in sorted(set(os.listdir(PICTURE_FOLDER)) - known):
        print(f"guide-pictures: docs/guide/{stale} is no picture of the guide any more: remove it", file=sys.stderr)
    print(f"guide-pictures: {len(pictures)} pictures, {total / 1e6:.2f} MB, {time.monotonic() - started:.0f} s")
    if total > PICTURE_BUDGET:
        raise SystemExit(f"guide-pictures: the pictures take {total / 1e6:.2f} MB, more than "
                         f"{PICTURE_BUDGET / 1e6:.0f} MB")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="build folder with the render tool (default: build)")
    parser.add_argument("--html-only", action="store_true", help="write only the web page, from the committed pictures")
    parser.add_argument("--out", help="the web page to write (default: BUILD/guide.html)")
    arguments = parser.parse_args()
    build_dir = os.path.abspath(arguments.build)
    out = os.path.abspath(arguments.out or os.path.join(build_dir, "guide.html"))

    os.chdir(ROOT)
    if not arguments.html_only:
        render_pictures(build_dir)
    page.write_page(GUIDE, out)
    print(f"guide-pictures: wrote {out}")
    if not arguments.html_only:
        subprocess.run([os.path.join(ROOT, "scripts", "check-guide-page"), out], check=True)


if __name__ == "__main__":
    main()
