"""The guide as one self-contained web page: docs/guide.md turned into HTML with Debian's
python3-markdown, every picture embedded as a data URL, nothing fetched from a network."""

import base64
import html
import os
import re

import markdown

MEDIA_TYPES = {".png": "image/png", ".webp": "image/webp", ".gif": "image/gif"}

STYLE = """
:root { color-scheme: dark; }
body { margin: 0; background: #101014; color: #e4e4ea; font: 16px/1.55 "DejaVu Sans", sans-serif; }
main { max-width: 1080px; margin: 0 auto; padding: 12px 16px 48px; }
h1, h2, h3 { line-height: 1.25; color: #fff; }
h2 { margin-top: 2.2em; border-bottom: 1px solid #333; padding-bottom: .2em; }
a { color: #8cc8ff; }
img { max-width: 100%; height: auto; display: block; margin: .6em 0; }
code { background: #22222a; padding: 0 .25em; border-radius: 3px; overflow-wrap: anywhere; }
pre { background: #22222a; padding: .6em; overflow-x: auto; }
pre code { padding: 0; overflow-wrap: normal; }
.table { overflow-x: auto; margin: .8em 0; }
table { border-collapse: collapse; }
th, td { border: 1px solid #3a3a44; padding: .3em .5em; vertical-align: top; text-align: left; }
th { background: #1c1c24; }
td { overflow-wrap: break-word; }
@media (max-width: 600px) { main { padding: 8px 10px 40px; } th, td { padding: .25em .3em; font-size: 14px; } }
"""


def embed_pictures(body, base_folder):
    """Replaces every local picture reference with the picture's bytes."""
    def data_url(match):
        source = html.unescape(match.group(2))
        path = os.path.join(base_folder, source)
        media_type = MEDIA_TYPES.get(os.path.splitext(path)[1].lower())
        if media_type is None or not os.path.isfile(path):
            raise SystemExit(f"guide page: the picture {source} is missing (scripts/guide-pictures renders it)")
        with open(path, "rb") as picture:
            encoded = base64.b64encode(picture.read()).decode("ascii")
        return f'{match.group(1)}"data:{media_type};base64,{encoded}"'
    return re.sub(r'(<img [^>]*src=)"([^":]+)"', data_url, body)


def unlink_repository_files(body):
    """Links to other files of the repository lead nowhere in a page read offline: their text stays."""
    return re.sub(r'<a href="(?![a-z]+:|#)[^"]*">(.*?)</a>', r"\1", body)


def write_page(guide_path, out_path):
    with open(guide_path, encoding="utf-8") as guide:
        text = guide.read()
    body = markdown.markdown(text, extensions=["tables", "toc", "fenced_code"], output_format="html5")
    body = body.replace("<table>", '<div class="table"><table>').replace("</table>", "</table></div>")
    body = unlink_repository_files(embed_pictures(body, os.path.dirname(guide_path)))
    title = re.search(r"<h1[^>]*>(.*?)</h1>", body)
    page = ("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            f"<title>{re.sub('<[^>]+>', '', title.group(1)) if title else 'Guide'}</title>\n"
            f"<style>{STYLE}</style>\n</head>\n<body>\n<main>\n{body}\n</main>\n</body>\n</html>\n")
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    with open(out_path, "w", encoding="utf-8") as out:
        out.write(page)
