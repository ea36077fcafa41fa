#!/usr/bin/python3
"""Assembles the web site in OUT from the program (zoravik.js, zoravik.wasm), the page (web/) and the
assets: the assets in packs (one blob each, named by its content) with their index assets.<hash>.json, the
fonts cut down to the characters the app shows, the icons and the manifest, and the service worker
with the site's version (a hash of every other file of the site).

  site.py --assets assets --page web --icons data/icons --program build/web --out build/web/site
"""
import argparse
import gzip
import hashlib
import io
import json
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import packs  # noqa: E402

# Always kept in the fonts whatever the texts say: a name typed in a future string still shows.
BASE_CHARS = (
    "".join(chr(c) for c in range(0x20, 0x7F))
    + "".join(chr(c) for c in range(0x410, 0x450)) + "Ёё"
    + "«»—–…’‘“”„№•·×÷°©®™ "
)
FONTS = ("fonts/Andika-Regular.ttf", "fonts/Andika-Bold.ttf")
EMOJI_FONT = "fonts/Emoji.ttf"


def texts_of(tree):
    """Every string in the files the app shows text from: strings, scenes, prefabs; and the catalogue's names."""
    out = set()
    for f in tree.files:
        if f.endswith(".json") and (f.startswith(("strings/", "scenes/", "resources/"))):
            found, types = set(), set()
            packs.strings_in(tree.read_json(f), found, types)
            out |= found
    for pic in tree.catalogue:
        out.add(pic[len("resources/"):].rsplit(".", 1)[0])
    return out


def subset_fonts(root, texts):
    """The two Andika faces cut to the characters the app can show; fails when a text has a character the
    full font draws and the cut one would not."""
    import logging
    from fontTools import subset
    from fontTools.ttLib import TTFont
    logging.getLogger("fontTools.subset").setLevel(logging.ERROR)  # Graphite tables are dropped, as meant
    chars = set(BASE_CHARS)
    for t in texts:
        chars.update(t)
    emoji = set(TTFont(os.path.join(root, EMOJI_FONT))["cmap"].getBestCmap())
    out, faults = {}, []
    for f in FONTS:
        full = TTFont(os.path.join(root, f))
        have = set(full["cmap"].getBestCmap())
        keep = sorted(ord(c) for c in chars if ord(c) in have)
        opts = subset.Options()
        opts.hinting = False
        opts.name_IDs = ["*"]
        opts.notdef_outline = True
        opts.layout_features = ["kern", "liga", "locl", "mark", "mkmk", "ccmp"]
        sub = subset.Subsetter(opts)
        sub.populate(unicodes=keep)
        font = TTFont(os.path.join(root, f))
        sub.subset(font)
        buf = io.BytesIO()
        font.save(buf)
        cut = set(font["cmap"].getBestCmap())
        for t in texts:
            for c in t:
                o = ord(c)
                if o < 0x20 or c in "\u200d\ufe0f" or o in emoji:
                    continue
                if o not in cut:
                    faults.append("%s: %r (U+%04X) of %r is not in the font%s" %
                                  (f, c, o, t[:40], "" if o in have else ", nor in the full one"))
        out[f] = buf.getvalue()
    return out, sorted(set(faults))


def sha(data):
    return hashlib.sha256(data).hexdigest()[:12]


def build(a):
    tree = packs.Tree(a.assets)
    plan = packs.plan(a.assets)
    fonts, faults = subset_fonts(a.assets, texts_of(tree))
    if faults:
        for f in faults:
            print("site: " + f, file=sys.stderr)
        if not a.allow_missing_glyphs:
            sys.exit(1)

    def asset_bytes(path):
        if path in fonts:
            return fonts[path]
        with open(os.path.join(a.assets, path), "rb") as fh:
            return fh.read()

    site = {}  # site path -> bytes
    index = {"format": 1, "root": "/zoravik/assets", "packs": {}, "scenes": plan["scenes"], "files": {}}
    for name, files in sorted(plan["packs"].items()):
        blob, entries = bytearray(), []
        for f in files:
            data = asset_bytes(f)
            entries.append([f, len(blob), len(data)])
            blob += data
        file = "packs/%s.%s.bin" % (name, sha(bytes(blob)))
        site[file] = bytes(blob)
        index["packs"][name] = {"file": file, "size": len(blob), "files": entries}

    # The program, content-named; the page finds the names in the index.
    for f in ("zoravik.js", "zoravik.wasm"):
        p = os.path.join(a.program, f)
        if not os.path.exists(p):
            print("site: %s is missing (build the web preset first)" % p, file=sys.stderr)
            sys.exit(1)
        with open(p, "rb") as fh:
            data = fh.read()
        stem, ext = f.rsplit(".", 1)
        name = "%s.%s.%s" % (stem, sha(data), ext)
        site[name] = data
        index["files"][f] = name

    for f in ("index.html", "page.js", "style.css"):
        with open(os.path.join(a.page, f), "rb") as fh:
            site[f] = fh.read()

    # The portrait hint: the turning device with an animal of the app's own in it.
    with open(os.path.join(a.page, "portrait.svg"), encoding="utf-8") as fh:
        portrait = fh.read()
    with open(os.path.join(a.assets, "resources/fox.svg"), encoding="utf-8") as fh:
        fox = fh.read()
    body = re.sub(r"^.*?<svg[^>]*>", "", fox, count=1, flags=re.S).rsplit("</svg>", 1)[0]
    site["portrait.svg"] = portrait.replace("@ANIMAL@", body).encode()

    icons = os.path.join(a.icons, "web")
    for n in ("icon-192.png", "icon-512.png", "icon-maskable-512.png"):
        with open(os.path.join(icons, n), "rb") as fh:
            site["icons/" + n] = fh.read()
    manifest = {
        "name": "Zoravik", "short_name": "Zoravik",
        "description": "The English alphabet for small children: a scene for each letter and five games.",
        "start_url": "./", "scope": "./", "id": "./",
        "display": "fullscreen", "orientation": "landscape",
        "background_color": "#8FD8FF", "theme_color": "#8FD8FF",
        "icons": [
            {"src": "icons/icon-192.png", "sizes": "192x192", "type": "image/png", "purpose": "any"},
            {"src": "icons/icon-512.png", "sizes": "512x512", "type": "image/png", "purpose": "any"},
            {"src": "icons/icon-maskable-512.png", "sizes": "512x512", "type": "image/png", "purpose": "maskable"},
        ],
    }
    site["manifest.webmanifest"] = json.dumps(manifest, indent=1).encode()

    # The version: every file's name and bytes, the index's content included.
    h = hashlib.sha256()
    h.update(json.dumps(index, sort_keys=True).encode())
    for f in sorted(site):
        h.update(f.encode() + b"\0" + hashlib.sha256(site[f]).digest())
    version = h.hexdigest()[:16]
    index["version"] = version
    data = json.dumps(index, separators=(",", ":")).encode()
    index_file = "assets.%s.json" % sha(data)
    site[index_file] = data

    # The page names the index, and has the browser fetch the program and the menu's pack at once,
    # beside the page's own script, rather than one after the other.
    early = [(index_file, "fetch"), (index["files"]["zoravik.js"], "script"),
             (index["files"]["zoravik.wasm"], "fetch"), (index["packs"]["boot"]["file"], "fetch")]
    links = "".join('<link rel="preload" href="%s" as="%s"%s%s>\n' % (
        f, kind, " crossorigin" if kind == "fetch" else "", ' id="zv-index"' if f == index_file else "")
        for f, kind in early)
    html = site["index.html"].decode()
    assert "<!--preload-->" in html
    site["index.html"] = html.replace("<!--preload-->\n", links).encode()

    boot = ["index.html", "page.js", "style.css", index_file, "portrait.svg", "manifest.webmanifest",
            index["files"]["zoravik.js"], index["files"]["zoravik.wasm"],
            index["packs"]["boot"]["file"]]
    order = boot + sorted(f for f in site if f not in boot)
    with open(os.path.join(a.page, "sw.js"), encoding="utf-8") as fh:
        sw = fh.read()
    site["sw.js"] = sw.replace("@VERSION@", version).replace("@FILES@", json.dumps(order)).encode()

    if os.path.isdir(a.out):
        shutil.rmtree(a.out)
    for f, data in site.items():
        p = os.path.join(a.out, f)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "wb") as fh:
            fh.write(data)

    def gz(d):
        return len(gzip.compress(d, 9))
    boot_bytes = sum(len(site[f]) for f in boot)
    print("site %s in %s: %d files, %d bytes (%d gzipped); before the menu %d bytes (%d gzipped)" % (
        version, a.out, len(site), sum(len(d) for d in site.values()), sum(gz(d) for d in site.values()),
        boot_bytes, sum(gz(site[f]) for f in boot)))
    for name, p in sorted(index["packs"].items()):
        print("  pack %-14s %4d files %9d bytes %9d gzipped" % (name, len(p["files"]), p["size"], gz(site[p["file"]])))
    for f in ("fonts/Andika-Regular.ttf", "fonts/Andika-Bold.ttf"):
        print("  %s: %d bytes, was %d" % (f, len(fonts[f]), os.path.getsize(os.path.join(a.assets, f))))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", default="assets")
    ap.add_argument("--page", default="web")
    ap.add_argument("--icons", default="data/icons")
    ap.add_argument("--program", default="build/web")
    ap.add_argument("--out", default="build/web/site")
    ap.add_argument("--allow-missing-glyphs", action="store_true")
    ap.add_argument("--check-fonts", action="store_true", help="only check that the cut fonts cover every text")
    a = ap.parse_args()
    if a.check_fonts:
        _, faults = subset_fonts(a.assets, texts_of(packs.Tree(a.assets)))
        for f in faults:
            print("FAIL " + f)
        print("%d characters missing" % len(faults))
        sys.exit(1 if faults else 0)
    build(a)


if __name__ == "__main__":
    main()
