#!/usr/bin/env bash
# Regenerates the seed files: small valid sources of every type the program
# reads, shared by the audio and the tags fuzzers, each prefixed with the byte
# that picks its extension (its index in kSourceExtensions); and a few
# settings files.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

seed() {  # seed <extension index> <name> <ffmpeg output options...>
  local index=$1 name=$2
  shift 2
  ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=0.4:sample_rate=8000" -ac 1 \
    -metadata title="Seed title" -metadata artist="Seed artist" -metadata comment="Seed comment" \
    -metadata genre="Rock" -metadata date=2001 -metadata track=3 "$@" "$work/$name"
  { printf "\\x$(printf %02x "$index")"; cat "$work/$name"; } >"$here/corpus/sources/$name"
}

mkdir -p "$here/corpus/sources" "$here/corpus/settings"
seed 0 pcm16.wav -c:a pcm_s16le
seed 0 adpcm.wav -ar 22050 -c:a adpcm_ms
seed 0 gsm.wav -c:a libgsm_ms -f wav 2>/dev/null || seed 0 ulaw.wav -c:a pcm_mulaw
seed 1 cbr.mp3 -c:a libmp3lame -b:a 32k
seed 1 vbr.mp3 -c:a libmp3lame -q:a 9
seed 2 layer2.mp2 -c:a mp2 -b:a 64k
seed 0 rf64.wav -c:a pcm_s16le -rf64 always
seed 4 vorbis.ogg -c:a libvorbis -q:a 0
# Comments in Latin-1, as older taggers wrote them: a metadata file keeps the bytes as they are.
printf ';FFMETADATA1\ntitle=Caf\xe9\nartist=M\xfcller\n' >"$work/latin1.txt"
ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=0.4:sample_rate=8000" -f ffmetadata -i "$work/latin1.txt" \
  -map 0:a -map_metadata 1 -ac 1 -c:a libvorbis -q:a 0 "$work/latin1-comments.ogg"
{ printf '\x04'; cat "$work/latin1-comments.ogg"; } >"$here/corpus/sources/latin1-comments.ogg"
seed 5 wmav2.wma -c:a wmav2 -b:a 32k
seed 6 audio.avi -c:a pcm_s16le
seed 6 mp3audio.avi -c:a libmp3lame -b:a 32k
{ printf '\x07'; cat "$here/../tests/fixtures/tone_sv8.mpc"; } >"$here/corpus/sources/sv8.mpc"

printf '[general]\nOutputFormatIndex=2\nOutputPath=/home/user/Music/out/\n[mp3]\nMp3Bitrate=192\n; mine\n[mine]\nKey=value\n' \
  >"$here/corpus/settings/param.ini"
printf '\xef\xbb\xbf[MP3]\r\nmp3bitrate = 320 \r\nMp3Bitrate=64\r\n[wav]\r\nWavFormat=-7\r\n' >"$here/corpus/settings/crlf.ini"
printf '[main]\nAppVer=1.0.1\n' >"$here/corpus/settings/app.ini"
