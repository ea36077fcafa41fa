"""Which asset files each scene needs, and the packs they are grouped into.

A scene needs its own file, every asset its file names (by path, as the engine finds them: without
extension, without regard to letter case), everything those prefabs and animator assets name in turn,
and what the code of its components loads by a path it makes itself (CODE_RULES). The menu's needs,
and the files every scene reads (the scene list, strings, config, fonts), make the boot pack.
"""
import json
import os
import re

SPRITE_EXT = (".png", ".svg", ".jpg", ".jpeg")
CLIP_EXT = (".ogg", ".wav")
PREFAB_EXT = ".prefab.json"
ANIM_EXT = ".anim.json"

# Read by the engine or the shell whatever the scene.
ALWAYS = ["config.json", "CREDITS.md", "scenes/list.json", "strings/strings.json", "strings/verses.json",
          "fonts/Andika-Regular.ttf", "fonts/Andika-Bold.ttf", "fonts/Emoji.ttf"]

# The games that show the catalogue's pictures and speak their words, and what else their code names.
CATALOGUE_USERS = {"NaidiBukvuController", "NaidiKartinkuController", "NaidiKartinki", "SostavSlovoConroller",
                   "KistiController"}


def key(path):
    return path.replace("\\", "/").lower()


class Tree:
    """The asset tree: files by their path under assets/, and the by-path index of resources/."""

    def __init__(self, root):
        self.root = root
        self.files = []
        for d, _, names in os.walk(root):
            for n in names:
                self.files.append(os.path.relpath(os.path.join(d, n), root).replace(os.sep, "/"))
        self.files.sort()
        self.by_key = {}  # lower-case resource path without extension -> [files]
        for f in self.files:
            if not f.startswith("resources/"):
                continue
            rel = f[len("resources/"):]
            low = rel.lower()
            for ext in (PREFAB_EXT, ANIM_EXT) + SPRITE_EXT + CLIP_EXT:
                if low.endswith(ext):
                    self.by_key.setdefault(low[: -len(ext)], []).append(f)
                    break
        self.catalogue = sorted(
            f for f in self.files
            if f.count("/") == 1 and f.startswith("resources/") and f.lower().endswith(SPRITE_EXT))

    def resolve(self, s):
        return self.by_key.get(key(s), [])

    def read_json(self, f):
        with open(os.path.join(self.root, f), encoding="utf-8") as fh:
            return json.load(fh)


def strings_in(v, out, types):
    if isinstance(v, str):
        out.add(v)
    elif isinstance(v, dict):
        if isinstance(v.get("type"), str):
            types.add(v["type"])
        for k, x in v.items():
            out.add(k)
            strings_in(x, out, types)
    elif isinstance(v, list):
        for x in v:
            strings_in(x, out, types)


def closure(tree, start):
    """The files `start` names, through prefabs and animator assets; every string and component type met."""
    seen, names, types, todo = set(), set(), set(), list(start)
    while todo:
        f = todo.pop()
        if f in seen:
            continue
        seen.add(f)
        if not f.endswith(".json"):
            continue
        found = set()
        strings_in(tree.read_json(f), found, types)
        names |= found
        for s in found:
            todo.extend(tree.resolve(s))
    return seen, names, types


def scene_needs(tree, scene, phrases, verses):
    files, names, types = closure(tree, ["scenes/%s.json" % scene])
    extra = set()
    # Phrases a scene names are spoken in both languages.
    for p in names & phrases.keys():
        extra |= phrases[p]
    if types & CATALOGUE_USERS:
        for pic in tree.catalogue:
            base = pic[len("resources/"):].rsplit(".", 1)[0]
            extra.add(pic)
            extra.update(tree.resolve("Sound/" + base))
        extra.update(f for f in tree.files if f.startswith("resources/Sound/Letters/"))
        extra.update(f for f in tree.files if f.startswith("resources/Sound/Effects/"))
        # Praise and "try again" are picked by the code at random.
        for p, clips in phrases.items():
            if re.match(r"(Praise|Wrong)\d", p):
                extra |= clips
    if "KistiController" in types:
        kartinki = [f for f in tree.files if re.match(r"resources/Kartinka_[A-Z]\.prefab\.json$", f)]
        more, _, _ = closure(tree, kartinki)
        extra |= more
    if scene in verses:
        extra |= verses[scene]
    more, _, _ = closure(tree, sorted(x for x in extra if x.endswith(".json")))
    return files | extra | more


def phrase_clips(tree):
    out = {}
    for name, langs in tree.read_json("strings/strings.json")["phrases"].items():
        clips = set()
        for v in langs.values():
            if isinstance(v, dict) and "clip" in v:
                clips.update(tree.resolve(v["clip"]))
        out[name] = clips
    return out


def verse_clips(tree):
    out = {}
    for letter, v in tree.read_json("strings/verses.json")["verses"].items():
        clips = set()
        for k in ("clip", "bukvaClip", "slovoClip"):
            if k in v:
                clips.update(tree.resolve(v[k]))
        out[letter] = clips
    return out


def letter_group(scene):
    # The 26 letter scenes in four packs of neighbours: a child goes through them in order.
    for name, last in (("letters-a-f", "F"), ("letters-g-m", "M"), ("letters-n-s", "S"), ("letters-t-z", "Z")):
        if scene <= last:
            return name
    return "letters-t-z"


def group_of(scene):
    if scene == "_Main":
        return "boot"
    if len(scene) == 1 and scene.isalpha():
        return letter_group(scene)
    return scene.lower()


def plan(root):
    """{'scenes': {scene: [pack names]}, 'packs': {name: [files]}} for the tree at `root`."""
    tree = Tree(root)
    scenes = tree.read_json("scenes/list.json")["scenes"]
    phrases, verses = phrase_clips(tree), verse_clips(tree)
    needs = {s: scene_needs(tree, s, phrases, verses) for s in scenes}
    boot = set(f for f in ALWAYS if f in tree.files) | needs["_Main"]
    users = {}
    for s in scenes:
        for f in needs[s] - boot:
            users.setdefault(f, set()).add(group_of(s))
    packs = {"boot": boot}
    for f, groups in users.items():
        name = next(iter(groups)) if len(groups) == 1 else "shared"
        packs.setdefault(name, set()).add(f)
    # What no scene names is still part of the site: it goes with the shared files, fetched in the
    # background like them.
    for f in tree.files:
        if f not in boot and f not in users:
            packs.setdefault("rest", set()).add(f)
    scene_packs = {}
    for s in scenes:
        ps = {"boot"} | {n for n, fs in packs.items() if fs & needs[s]}
        scene_packs[s] = sorted(ps, key=lambda n: (n != "boot", n))
    return {"scenes": scene_packs, "packs": {n: sorted(fs) for n, fs in packs.items()},
            "needs": {s: sorted(fs) for s, fs in needs.items()}}


if __name__ == "__main__":
    import sys
    p = plan(sys.argv[1] if len(sys.argv) > 1 else "assets")
    for n, fs in sorted(p["packs"].items()):
        size = sum(os.path.getsize(os.path.join(sys.argv[1] if len(sys.argv) > 1 else "assets", f)) for f in fs)
        print("%-14s %4d files %9d bytes" % (n, len(fs), size))
    for s, ps in p["scenes"].items():
        print(s, ps)
