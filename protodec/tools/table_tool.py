"""What the table generators share: the "; "-separated list paragraph and the command line."""

import sys


def paragraph_items(text, what):
    """The items of a paragraph of "; "-separated items closed by one full stop."""
    text = " ".join(text.split())
    if not text.endswith("."):
        raise SystemExit(f"the {what} must end with a full stop")
    return text[:-1].split("; ")


def run(usage, parse, render, counted):
    """GENERATOR INPUT_TEXT OUTPUT_CPP: parses the text, writes the source, says how many."""
    if len(sys.argv) != 3:
        raise SystemExit(usage)
    with open(sys.argv[1], encoding="utf-8") as source:
        rows = parse(source.read())
    with open(sys.argv[2], "w", encoding="utf-8", newline="\n") as out:
        out.write(render(rows))
    print(f"{len(rows)} {counted} written to {sys.argv[2]}")
