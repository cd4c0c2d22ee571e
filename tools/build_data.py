#!/usr/bin/env python3
"""Rebuilds the packaged data: sprite packs and data/packs.json, interface
images, sounds, fonts and the world map, all from content/ and data/.

Usage: tools/build_data.py [--build-dir DIR]

It drives the same CMake target the build uses (tavri_content), so the
packaged folder DIR/package is exactly what the game and the tests read.
"""
import argparse
import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build-dir", default=os.path.join(ROOT, "build"),
                    help="CMake build folder (default: build/ beside the sources)")
    args = ap.parse_args()
    build = os.path.abspath(args.build_dir)
    cmake = shutil.which("cmake")
    if not cmake:
        sys.exit("build_data: cmake not found; run scripts/setup first")
    if not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        gen = ["-G", "Ninja"] if shutil.which("ninja") else []
        subprocess.run([cmake, "-S", ROOT, "-B", build] + gen, check=True)
    subprocess.run([cmake, "--build", build, "--target", "tavri_content"], check=True)
    print(os.path.join(build, "package"))


if __name__ == "__main__":
    main()
