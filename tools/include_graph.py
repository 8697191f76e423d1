#!/usr/bin/env python3
"""The include graph of src/ by layer.

Every folder of src/ belongs to one layer, and the layers stand in the order
below, lowest first; inside a layer of several folders, the folders stand in
the order given too. A file may include headers of its own folder and of the
folders below it; an include of a folder above is an upward arrow. Prints the
includes counted from layer to layer (and from folder to folder inside a
layer), and fails on an upward arrow or on a folder that no layer holds.

    tools/include_graph.py [SRC_DIR]

The build refuses an upward include too (each folder is a library that sees
only the headers of the libraries it names, CMakeLists.txt); this keeps the
order itself written down, and tells a new folder to take its place.
"""
import collections
import os
import re
import sys

LAYERS = [
    ("records", ["records"]),
    ("machine", ["machine"]),
    ("storage", ["storage"]),
    ("devices", ["devices"]),
    ("platform", ["platform"]),
    ("settings", ["settings"]),
    ("toolkit", ["tui"]),
    ("state", ["state"]),
    ("print", ["print"]),
    ("subsystems", ["ledger", "bank", "reconcile", "backup", "accounts", "inventory", "invoice", "reports"]),
    ("application", ["app"]),
    ("programs", ["setup", "manual", "export", "velmor", "vma", "demo"]),
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_0-9]+)/[^"]+"', re.M)


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    rank, layer_of = {}, {}
    for layer, folders in LAYERS:
        for folder in folders:
            rank[folder] = len(rank)
            layer_of[folder] = layer
    failed = False
    between = collections.Counter()  # (from layer, to layer) -> includes
    inside = collections.Counter()   # (from folder, to folder) in one layer
    upward = []
    for folder in sorted(os.listdir(src)):
        path = os.path.join(src, folder)
        if not os.path.isdir(path):
            continue
        if folder not in rank:
            print(f"src/{folder}: in no layer (add it to LAYERS in {sys.argv[0]})")
            failed = True
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith((".h", ".cpp")):
                continue
            with open(os.path.join(path, name), encoding="utf-8") as f:
                text = f.read()
            for target in INCLUDE.findall(text):
                if target not in rank:
                    print(f"src/{folder}/{name}: includes from src/{target}, in no layer")
                    failed = True
                    continue
                if target == folder:
                    continue
                if rank[target] > rank[folder]:
                    upward.append(f"src/{folder}/{name} -> {target}/")
                if layer_of[target] == layer_of[folder]:
                    inside[(folder, target)] += 1
                else:
                    between[(layer_of[folder], layer_of[target])] += 1

    order = [layer for layer, _ in LAYERS]
    print("Includes by layer (from -> to: count), highest layer first:")
    for layer in reversed(order):
        arrows = [(to, n) for (frm, to), n in between.items() if frm == layer]
        arrows.sort(key=lambda a: -order.index(a[0]))
        if arrows:
            print(f"  {layer:12} -> " + ", ".join(f"{to} {n}" for to, n in arrows))
        folders = [(frm, to, n) for (frm, to), n in inside.items() if layer_of[frm] == layer]
        for frm, to, n in sorted(folders, key=lambda a: (-rank[a[0]], -rank[a[1]])):
            print(f"  {'':12}    inside: {frm} -> {to} {n}")
    print(f"Upward arrows: {len(upward)}")
    for arrow in upward:
        print(f"  UPWARD {arrow}")
    return 1 if failed or upward else 0


if __name__ == "__main__":
    sys.exit(main())
