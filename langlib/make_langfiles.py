#!/usr/bin/env python3
"""Writes the language files of LangFiles/ from the UTF-8 sources in translations/.

The program reads the files with GetPrivateProfileStringW, which takes Unicode text only from a
UTF-16LE file that starts with a byte-order mark; the sources are UTF-8 so that they stay easy to
edit and to review. Run it after changing a source and commit both.
"""
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
SOURCES = HERE / "translations"
OUTPUT = HERE / "LangFiles"


def main():
    OUTPUT.mkdir(exist_ok=True)
    for source in sorted(SOURCES.glob("*.txt")):
        lines = source.read_text(encoding="utf-8").splitlines()
        for number, line in enumerate(lines, 1):
            if line and not line.startswith((";", "[")) and "=" not in line:
                raise SystemExit(f"{source.name}:{number}: not a key=value line")
        text = "\r\n".join(lines) + "\r\n"
        target = OUTPUT / (source.stem + ".ini")
        target.write_bytes(b"\xff\xfe" + text.encode("utf-16-le"))
        print(f"{target.relative_to(HERE)}: {len(lines)} lines")


if __name__ == "__main__":
    main()
