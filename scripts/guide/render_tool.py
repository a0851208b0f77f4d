"""The built render tool, run as a user runs it: the plugin's parameters as a host reads them, and
frames of one picture cell."""

import os
import re
import subprocess
import tempfile

from PIL import Image


class RenderTool:
    def __init__(self, build_dir):
        self.path = os.path.join(build_dir, "tools", "rimflare-render")
        if not os.access(self.path, os.X_OK):
            raise SystemExit(f"guide-pictures: no render tool at {self.path}: build it first "
                             f"(cmake --build {build_dir} --target rimflare-render)")
        self._options = None

    def options(self, parameter):
        """The option labels of an option parameter, in the order the host lists them."""
        if self._options is None:
            listing = subprocess.run([self.path, "--list"], check=True, capture_output=True, text=True).stdout
            self._options = {}
            for line in listing.splitlines():
                match = re.match(r'\d+  "([^"]+)"  option .*options: (.*)$', line)
                if match:
                    self._options[match.group(1)] = re.findall(r'\d+ "([^"]+)"', match.group(2))
        return self._options[parameter]

    def frames(self, settings, size, frames=1, fps=15, bpm=120, home=None):
        """The frames the plugin draws with these parameter settings, as RGBA pictures."""
        with tempfile.TemporaryDirectory(prefix="guide-cell-") as folder:
            command = [self.path, "-q", "-o", os.path.join(folder, "frame.png"), "--size", f"{size[0]}x{size[1]}",
                       "--frames", str(frames), "--fps", str(fps), "--bpm", str(bpm)]
            if home:
                command += ["--home", home]
            for name, value in settings.items():
                command += ["--set", f"{name}={value}"]
            result = subprocess.run(command, capture_output=True, text=True)
            if result.returncode != 0:
                raise SystemExit(f"guide-pictures: {' '.join(command)} failed:\n{result.stderr}")
            names = ["frame.png"] if frames == 1 else [f"frame_{i:04d}.png" for i in range(1, frames + 1)]
            pictures = []
            for name in names:
                with Image.open(os.path.join(folder, name)) as picture:
                    pictures.append(picture.convert("RGBA"))
            return pictures
