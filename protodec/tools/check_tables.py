#!/usr/bin/env python3
"""Regenerates every generated name table from its list beside the generators and compares it
with the checked-in source; prints the first differing lines of a table that does not match.

    check_tables.py SCRATCH_FOLDER
"""

import difflib
import os
import subprocess
import sys

TOOLS = os.path.dirname(os.path.abspath(__file__))
SOURCES = os.path.join(os.path.dirname(TOOLS), "src")

# (generator, list, checked-in table)
TABLES = [
    ("gen_port_table.py", "port_list.txt", "names/port_name_table.cpp"),
    ("gen_nt_status_table.py", "nt_status_list.txt", "smb/nt_status_table.cpp"),
    ("gen_ncp_table.py", "ncp_function_list.txt", "ipx/ncp_function_table.cpp"),
]


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    os.makedirs(sys.argv[1], exist_ok=True)
    failed = 0
    for generator, listing, table in TABLES:
        out = os.path.join(sys.argv[1], os.path.basename(table))
        subprocess.run([sys.executable, os.path.join(TOOLS, generator),
                        os.path.join(TOOLS, listing), out], check=True, stdout=subprocess.DEVNULL)
        with open(out, encoding="utf-8") as made, \
                open(os.path.join(SOURCES, table), encoding="utf-8") as kept:
            made_lines, kept_lines = made.read().splitlines(), kept.read().splitlines()
        if made_lines == kept_lines:
            print(f"{table}: regenerated from {listing}, identical")
            continue
        failed += 1
        print(f"{table}: differs from what {generator} makes of {listing}:")
        diff = difflib.unified_diff(kept_lines, made_lines, "checked in", "regenerated",
                                    lineterm="", n=1)
        for line in list(diff)[:20]:
            print("  " + line)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
