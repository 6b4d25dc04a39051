#!/usr/bin/env python3
"""Replaces the Vorbis comments of a FLAC file: tag_flac.py FILE KEY=VALUE...
A key given more than once gets each of its values."""
import sys

from mutagen.flac import FLAC

audio = FLAC(sys.argv[1])
audio.delete()
fields = {}
for pair in sys.argv[2:]:
    key, _, value = pair.partition("=")
    fields.setdefault(key, []).append(value)
for key, values in fields.items():
    audio[key] = values
audio.save()
