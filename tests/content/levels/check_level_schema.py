#!/usr/bin/python3
"""Checks the level files' JSON Schema with a draft 2020-12 validator: the schema is itself
valid, every shipped level passes, and typical mistakes are refused.

usage: check_level_schema.py SCHEMA LEVEL_FOLDER
"""
import copy
import glob
import json
import os
import sys

from jsonschema import Draft202012Validator


def main():
    schema_path, folder = sys.argv[1], sys.argv[2]
    with open(schema_path) as f:
        schema = json.load(f)
    Draft202012Validator.check_schema(schema)
    validator = Draft202012Validator(schema)

    failed = False
    levels = sorted(glob.glob(os.path.join(folder, "L*.json")))
    if not levels:
        print(f"no level files in {folder}")
        return 1
    for path in levels:
        with open(path) as f:
            level = json.load(f)
        for error in validator.iter_errors(level):
            failed = True
            print(f"{path}: /{'/'.join(map(str, error.absolute_path))}: {error.message}")

    # Each mistake is made in a copy of level 1 and must be refused.
    with open(levels[0]) as f:
        base = json.load(f)

    def first_component(doc, type_name):
        stack = list(doc.get("objects", []))
        while stack:
            obj = stack.pop(0)
            for c in obj.get("components", []):
                if c.get("type") == type_name:
                    return c
            stack.extend(obj.get("children", []))
        raise LookupError(type_name)

    def misspelt_key(doc):
        first_component(doc, "BoxCollider")["sizee"] = [1, 1, 1]

    def wrong_enum(doc):
        first_component(doc, "MeshShape")["shape"] = "Cube"

    def unknown_type(doc):
        doc["objects"][0].setdefault("components", []).append({"type": "Teleporter"})

    def wrong_kind(doc):
        first_component(doc, "BoxCollider")["isTrigger"] = "yes"

    def unknown_object_field(doc):
        doc["objects"][0]["nmae"] = "x"

    for mistake in (misspelt_key, wrong_enum, unknown_type, wrong_kind, unknown_object_field):
        doc = copy.deepcopy(base)
        mistake(doc)
        if validator.is_valid(doc):
            failed = True
            print(f"the schema accepts a level with a mistake: {mistake.__name__}")

    print(f"{len(levels)} level files checked against {schema_path}: {'FAILED' if failed else 'ok'}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
