#!/usr/bin/python3
"""Plays every scene headless with random taps and drags, and fails when the program reads an asset
file that the packs of the scenes it went through do not hold: on the web site such a file would be
missing when the scene is opened for the first time.

  check_packs.py --zoravik build/debug/zoravik --assets assets [--seconds 40] [--seed 1]
"""
import argparse
import concurrent.futures
import json
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import packs  # noqa: E402


def random_script(rng, seconds):
    # The headless view is 1280x800 with an orthographic size of 5: x within +-8, y within +-5.
    lines, t = [], 1.0
    while t < seconds:
        x, y = rng.uniform(-7.8, 7.8), rng.uniform(-4.8, 4.8)
        if rng.random() < 0.75:
            lines.append("%.2f tap @%.2f,%.2f" % (t, x, y))
        else:
            lines.append("%.2f drag @%.2f,%.2f -> @%.2f,%.2f" % (t, x, y, rng.uniform(-7.8, 7.8), rng.uniform(-4.8, 4.8)))
        t += rng.uniform(0.15, 0.9)
    return "\n".join(lines) + "\n"


def run(zoravik, assets, scene, seed, seconds, tmp):
    rng = random.Random("%s/%d" % (scene, seed))
    base = os.path.join(tmp, "%s-%d" % (scene, seed))
    with open(base + ".script", "w") as f:
        f.write(random_script(rng, seconds))
    log = base + ".files"
    env = dict(os.environ, ZV_ASSET_LOG=log)
    cmd = [zoravik, "--headless", "--assets", assets, "--scene", scene, "--seed", str(seed), "--fps", "30",
           "--until", str(seconds), "--prefs", base + ".prefs", "--script", base + ".script",
           "--trace", base + ".trace"]
    r = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=600)
    if r.returncode != 0:
        return scene, None, None, "exit code %d: %s" % (r.returncode, r.stderr[-2000:])
    visited = set()
    with open(base + ".trace") as f:
        for line in f:
            e = json.loads(line)
            if e.get("ev") == "scene":
                visited.add(e["name"])
    opened = set()
    if os.path.exists(log):
        root = os.path.realpath(assets)
        with open(log) as f:
            for line in f:
                p = os.path.realpath(line.rstrip("\n"))
                if p.startswith(root + os.sep):
                    opened.add(os.path.relpath(p, root).replace(os.sep, "/"))
    return scene, visited, opened, None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zoravik", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--seconds", type=float, default=40)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=4)
    a = ap.parse_args()
    plan = packs.plan(a.assets)
    scenes = list(plan["scenes"])
    failures, checked = [], 0
    with tempfile.TemporaryDirectory() as tmp, concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        # Each scene on its own, twice, and the menu a few more times: its taps open the other scenes.
        jobs = [(s, a.seed + k) for s in scenes for k in range(2)] + [("_Main", a.seed + 10 + k) for k in range(4)]
        for scene, visited, opened, error in pool.map(lambda j: run(a.zoravik, a.assets, j[0], j[1], a.seconds, tmp), jobs):
            if error:
                failures.append("%s: %s" % (scene, error))
                continue
            # A scene read in the background, its activation still held when the run ends, counts too.
            visited |= {f[len("scenes/"):-len(".json")] for f in opened
                        if f.startswith("scenes/") and f != "scenes/list.json"}
            held = set()
            for s in visited:
                for p in plan["scenes"].get(s, []):
                    held.update(plan["packs"][p])
            missing = sorted(opened - held)
            checked += len(opened)
            if not visited:
                failures.append("%s: no scene became active" % scene)
            if missing:
                failures.append("%s (went through %s): read %s, in none of their packs" %
                                (scene, ", ".join(sorted(visited)), ", ".join(missing)))
    for f in failures:
        print("FAIL " + f)
    print("%d runs, %d files read, %d faults" % (len(jobs), checked, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
