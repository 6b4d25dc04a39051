#!/usr/bin/env python3
"""Prints the text tags of an audio file as mutagen reads them, one
"key<TAB>value" line per value, pictures left out. Keys are the format's own
(ID3 frame keys, MP4 atom names, ASF attribute names, APE item keys, Vorbis
comment names in upper case). Exits with 2 when mutagen knows no such file."""
import sys

import mutagen
from mutagen.apev2 import APEv2, TEXT
from mutagen.asf import ASFTags
from mutagen.id3 import ID3
from mutagen.mp4 import MP4Tags


def emit(key, value):
    text = str(value).replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "")
    print(f"{key}\t{text}")


def id3(tags):
    for frame in tags.values():
        if frame.FrameID in ("APIC", "PRIV", "MCDI"):
            continue
        if frame.FrameID == "UFID":
            emit(frame.HashKey, frame.data.decode("utf-8", "replace"))
        elif hasattr(frame, "text"):
            texts = [frame.text] if isinstance(frame.text, str) else frame.text
            for text in texts:
                emit(frame.HashKey, text)


def mp4(tags):
    for key, values in tags.items():
        if key == "covr":
            continue
        for value in values if isinstance(values, list) else [values]:
            if isinstance(value, tuple):
                emit(key, f"{value[0]}/{value[1]}" if value[1] else value[0])
            elif isinstance(value, bytes):
                emit(key, value.decode("utf-8", "replace"))
            else:
                emit(key, value)


def asf(tags):
    for key, values in tags.items():
        if key != "WM/Picture":
            for value in values:
                emit(key, value.value)


def ape(tags):
    for key, value in tags.items():
        if value.kind == TEXT:
            for text in list(value):
                emit(key, text)


def main():
    audio = mutagen.File(sys.argv[1])
    if audio is None:
        return 2
    tags = audio.tags
    if tags is None:
        return 0
    if isinstance(tags, ID3):
        id3(tags)
    elif isinstance(tags, MP4Tags):
        mp4(tags)
    elif isinstance(tags, ASFTags):
        asf(tags)
    elif isinstance(tags, APEv2):
        ape(tags)
    else:
        for key, value in tags:
            emit(key.upper(), value)
    return 0


if __name__ == "__main__":
    sys.exit(main())
