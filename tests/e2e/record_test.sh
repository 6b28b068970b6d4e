#!/usr/bin/env bash
# jubtool record end to end: the files it writes open in ffprobe with the frames and times it
# reports; a bad command line, an existing OUT, a full disk, a folder it cannot write in and
# an interrupt at a random moment each get their sentence and exit code, and leave nothing
# behind but a complete OUT.
# usage: record_test.sh JUBTOOL DEMO_DIR WORK_DIR
set -uo pipefail
jubtool=$1 demo=$2 work=$3
source "$(dirname "$0")/checks.sh"
rm -rf "$work" && mkdir -p "$work" && cd "$work"
issue=$demo/JUB.EXE
nothing_left() {  # the folder holds only what is named
  local left keep=(-e out.txt -e err.txt -e script.txt -e tour.txt) name
  for name in "$@"; do keep+=(-e "$name"); done
  left=$(ls -A | grep -v -x "${keep[@]}" || true)
  [ -z "$left" ] || fail "left behind: $left"
}

printf 'open 02-reviews/03-sixteen-inks\nwait 2.4\nhold Down 1\nwait 0.5\nshot end.png\ntap Esc\nwait 2\n' > script.txt

# The command line.
expect 0 "usage: jubtool record" -- "$jubtool" record --help
expect 2 "--codec takes lossless, h264 or av1, not 'vp9'" -- "$jubtool" record --issue "$issue" script.txt a.mov --codec vp9
expect 2 "--size takes WIDTHxHEIGHT" -- "$jubtool" record --issue "$issue" script.txt a.mov --size 641x480
# --size's bounds and form, checked before anything is read: the smallest and the largest pass.
for size in 62x48 64x46 65x48 7682x4320 7680x4322 0x0 640x 'x480' 640X480 +640x480 ' 640x480' '640x 480' 640x480x \
            99999999999x480 640x480.0 ''; do
  expect 2 "--size takes WIDTHxHEIGHT, even numbers from 64x48 to 7680x4320, or 4k, not '$size'" -- "$jubtool" record --tour --print-script --size "$size"
done
expect 0 "" -- "$jubtool" record --issue "$issue" --tour --print-script --size 64x48
expect 0 "" -- "$jubtool" record --issue "$issue" --tour --print-script --size 4k --codec h264
expect 2 "or 4k, not '4K'" -- "$jubtool" record --tour --print-script --size 4K
expect 0 "" -- "$jubtool" record --issue "$issue" --tour --print-script --size 7680x4320 --memory 1048576
for memory in 127 1048577 12a '' -5 99999999999999999999999; do
  expect 2 "--memory takes MiB, a whole number from 128 to 1048576, not '$memory'" -- "$jubtool" record --tour --print-script --memory "$memory"
done
expect 2 "ends in neither .mov, .mp4, .mkv nor .webm" -- "$jubtool" record --issue "$issue" script.txt a.avi
expect 2 "a .mp4 file cannot hold lossless (FFV1) video; use .mov" -- "$jubtool" record --issue "$issue" script.txt a.mp4
expect 2 "a .mov file cannot hold av1 video; use .mp4, .mkv or .webm" -- "$jubtool" record --issue "$issue" script.txt a.mov --codec av1
expect 2 "2880x2160 lossless video needs about [0-9]* MiB, more than the 1024 MiB allowed (--memory MIB raises it); 2568x1926 is the largest 4:3 size that fits" -- "$jubtool" record --issue "$issue" script.txt a.mov --size 2880x2160
expect 2 "5760x4320 h264 video needs about" -- "$jubtool" record --issue "$issue" script.txt a.mp4 --size 5760x4320 --codec h264 --memory 2048
expect 2 "--memory takes MiB, a whole number from 128 to 1048576, not '64'" -- "$jubtool" record --issue "$issue" script.txt a.mov --memory 64
# The encoders' settings: each checked before anything is read, for the codec that takes it.
expect 2 "--crf is for --codec h264 or av1 (lossless keeps every pixel)" -- "$jubtool" record --issue "$issue" script.txt a.mov --crf 10
for crf in 52 -1 1.5 '' x; do
  expect 2 "--crf takes a whole number from 0 to 51, not '$crf'" -- "$jubtool" record --issue "$issue" script.txt a.mp4 --codec h264 --crf "$crf"
done
expect 2 "--crf takes a whole number from 0 to 63, not '64'" -- "$jubtool" record --issue "$issue" script.txt a.mp4 --codec av1 --crf 64
expect 2 "--preset takes one of x264's: .*not 'turbo'" -- "$jubtool" record --issue "$issue" script.txt a.mp4 --codec h264 --preset turbo
expect 2 "--preset takes SVT-AV1's 0 (slowest) to 13 (fastest), not '14'" -- "$jubtool" record --issue "$issue" script.txt a.mp4 --codec av1 --preset 14
expect 2 "--threads takes a whole number from 1 to 256, not '0'" -- "$jubtool" record --issue "$issue" script.txt a.mov --threads 0
expect 2 "--cfr takes frames a second, a whole number from 1 to 240, not '59.94'" -- "$jubtool" record --issue "$issue" script.txt a.mov --cfr 59.94
# Any two of the issue, the script, OUT and the chapters file being one file is refused before
# anything is written, with --force too: by device and inode where the file stands, by name
# where it does not yet. (A hard link and the issue's name in another case are the same file.)
cp "$issue" own.exe && cp script.txt own.txt && cp script.txt s.mov && ln own.exe own.mov && touch o.mkv
while IFS='|' read -r arguments said; do
  # shellcheck disable=SC2086  # the cases' words, split as written
  expect 2 "$said" -- "$jubtool" record --force $arguments
done <<'CASES'
--issue own.exe own.txt a.mov --chapters own.exe|--chapters own.exe is the issue file itself
--issue OWN.EXE own.txt a.mov --chapters ./own.exe|--chapters ./own.exe is the issue file itself
--issue own.exe own.txt a.mov --chapters ./own.txt|--chapters ./own.txt is the script itself
--issue own.exe own.txt a.mov --chapters a.mov|--chapters a.mov is OUT itself
--issue own.exe own.txt o.mkv --chapters ./o.mkv|--chapters ./o.mkv is OUT itself
--issue own.exe own.txt own.mov|OUT own.mov is the issue file itself
--issue own.exe s.mov s.mov|OUT s.mov is the script itself
--issue own.exe own.exe a.mov|the script own.exe is the issue file itself
CASES
cmp -s own.exe "$issue" && cmp -s own.txt script.txt && cmp -s s.mov script.txt && [ ! -s o.mkv ] &&
  ok "the issue, the script and OUT are kept as they were" || fail "a file named twice was changed"
rm -f own.exe own.txt s.mov own.mov o.mkv
touch kept.txt
expect 5 "kept.txt exists; --force replaces it" -- "$jubtool" record --issue "$issue" script.txt a.mov --chapters kept.txt
rm -f kept.txt
expect 2 "No place named nowhere in this issue." -- sh -c "printf 'open nowhere\n' > bad.txt && exec '$jubtool' record --issue '$issue' bad.txt a.mov"
rm -f bad.txt
expect 1 "there is no issue file" -- "$jubtool" record --issue missing.exe script.txt a.mov
nothing_left

# A recording that ffprobe reads back: FFV1 in QuickTime at 1440 x 1080, a microsecond time
# base, as many frames and as long as the recorder says.
expect 0 "recorded a.mov: [0-9]* frames, 5.980 s of video (ffv1, mov)" -- "$jubtool" record --issue "$issue" script.txt a.mov
frames=$(sed -n 's/^recorded a.mov: \([0-9]*\) frames.*/\1/p' out.txt)
probe=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=codec_name,width,height,time_base,nb_read_frames,duration -of csv=p=0 a.mov)
[ "$probe" = "ffv1,1440,1080,1/1000000,5.980000,$frames" ] || fail "ffprobe reads a.mov as $probe (frames $frames)"
[ -f end.png ] || fail "the shot of the script was not written"
nothing_left a.mov end.png

# H.264 in MP4 with the index first; Matroska rounds to the millisecond, as --help says.
expect 0 "recorded b.mp4: $frames frames, 5.980 s of video (libx264, mp4)" -- "$jubtool" record --issue "$issue" script.txt b.mp4 --codec h264 --size 960x720
probe=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,pix_fmt,width,height -of csv=p=0 b.mp4)
[ "$probe" = "h264,960,720,yuv420p" ] || fail "ffprobe reads b.mp4 as $probe"
moov=$(grep -boa moov b.mp4 | head -1 | cut -d: -f1)
mdat=$(grep -boa mdat b.mp4 | head -1 | cut -d: -f1)
[ -n "$moov" ] && [ -n "$mdat" ] && [ "$moov" -lt "$mdat" ] || fail "b.mp4 does not hold its index before its data"
# --chroma 444: High 4:4:4, every colour plane whole; only h264 takes it.
expect 0 "recorded d.mp4" -- "$jubtool" record --issue "$issue" script.txt d.mp4 --codec h264 --chroma 444 --size 960x720
probe=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,profile,pix_fmt -of csv=p=0 d.mp4)
[ "$probe" = "h264,High 4:4:4 Predictive,yuv444p" ] || fail "ffprobe reads d.mp4 as $probe"
rm -f d.mp4 end.png
expect 2 "--chroma 444 is for --codec h264" -- "$jubtool" record --issue "$issue" script.txt e.mkv --chroma 444
expect 2 "--chroma 444 is for --codec h264" -- "$jubtool" record --issue "$issue" script.txt e.mkv --chroma 444 --codec av1
expect 2 "--chroma takes 420 or 444, not '422'" -- "$jubtool" record --issue "$issue" script.txt e.mp4 --codec h264 --chroma 422
# --master: each frame as the display made it, a stream of its size shown 4:3 (here text only).
expect 2 "--master codes each frame at the display's own size; --size is for a presented video" -- "$jubtool" record --issue "$issue" script.txt m.mov --master --size 640x480
expect 2 "--master is lossless; it takes no --codec h264" -- "$jubtool" record --issue "$issue" script.txt m.mov --master --codec h264
expect 2 "--master keeps every frame at its own time; --cfr is for a presented video" -- "$jubtool" record --issue "$issue" script.txt m.mov --master --cfr 60
expect 2 "a .mp4 file cannot hold lossless (FFV1) video; use .mov" -- "$jubtool" record --issue "$issue" script.txt m.mp4 --master
expect 0 "recorded m.mkv: $frames frames, 5.980 s of video (ffv1, matroska)" -- "$jubtool" record --issue "$issue" script.txt m.mkv --master
probe=$(ffprobe -v error -show_entries stream=codec_name,width,height,display_aspect_ratio -of csv=p=0 m.mkv)
[ "$probe" = "ffv1,720,400,4:3" ] || fail "ffprobe reads m.mkv as $probe"
rm -f m.mkv end.png
expect 0 "recorded c.mkv" -- "$jubtool" record --issue "$issue" script.txt c.mkv --size 720x540
[ "$(ffprobe -v error -select_streams v:0 -show_entries stream=time_base -of csv=p=0 c.mkv)" = "1/1000" ] || fail "c.mkv is not in milliseconds"
# The chapters, in the file and as a site's description lines, and the settings for sites:
# a constant 60 frames a second as long as the video, a silent track beside it.
expect 0 "recorded f.mp4: 359 frames, 5.980 s" -- "$jubtool" record --issue "$issue" script.txt f.mp4 --codec h264 --size 640x480 --cfr 60 --silent-audio --chapters f.txt --crf 30 --preset ultrafast
probe=$(ffprobe -v error -show_entries chapter=start_time:chapter_tags=title -of csv=p=0 f.mp4)
[ "$probe" = "$(printf '0.000000,Review: Sixteen Inks\n4.292000,REVIEWS')" ] || fail "f.mp4's chapters: $probe"
[ "$(cat f.txt)" = "$(printf '0:00 Review: Sixteen Inks\n0:04 REVIEWS')" ] || fail "f.txt: $(cat f.txt)"
probe=$(ffprobe -v error -select_streams v:0 -show_entries stream=r_frame_rate,avg_frame_rate -of csv=p=0 f.mp4)
[ "$probe" = "60/1,60/1" ] || fail "f.mp4's rate: $probe"
[ "$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name -of csv=p=0 f.mp4)" = aac ] || fail "f.mp4 has no AAC track"
rm -f f.mp4 f.txt end.png
expect 0 "round every time to a millisecond" -- "$jubtool" record --help

# Every codec at the default size within an address space of 1.5 GiB (its plan holds at most
# 1 GiB resident), with nothing of FFmpeg's or the encoders' own on standard error. (The
# sanitizer build reserves terabytes of address space for itself: there, without the limit.)
limit="ulimit -v 1572864;"
grep -qa __asan_init "$jubtool" && limit=""
for codec in lossless:lim.mov h264:lim.mp4 av1:lim.mkv; do
  out=${codec#*:}
  expect 0 "recorded $out" -- bash -c "$limit exec '$jubtool' record --issue '$issue' script.txt $out --codec ${codec%%:*}"
  [ ! -s err.txt ] || fail "${codec%%:*} said on standard error: $(head -c 300 err.txt)"
  rm -f "$out" end.png
done
expect 0 "recorded lim.mp4" -- bash -c "$limit exec '$jubtool' record --issue '$issue' script.txt lim.mp4 --codec h264 --chroma 444"
rm -f lim.mp4 end.png
expect 0 "recorded lim.mov" -- bash -c "$limit exec '$jubtool' record --issue '$issue' script.txt lim.mov --master"
rm -f lim.mov end.png

# An existing OUT is kept without --force, replaced with it.
before=$(md5sum < a.mov)
expect 5 "a.mov exists; --force replaces it" -- "$jubtool" record --issue "$issue" script.txt a.mov
[ "$(md5sum < a.mov)" = "$before" ] || fail "a.mov was changed without --force"
expect 0 "recorded a.mov" -- "$jubtool" record --issue "$issue" script.txt a.mov --size 720x540 --force
[ "$(ffprobe -v error -show_entries stream=width -of csv=p=0 a.mov)" = 720 ] || fail "--force did not replace a.mov"
rm -f a.mov b.mp4 c.mkv end.png

# A folder at OUT is refused with --force too, before anything is recorded (at once).
mkdir -p folder.mov
expect 5 "folder.mov is a folder, which is never replaced; it was kept" -- timeout 5 "$jubtool" record --issue "$issue" script.txt folder.mov --force
[ -d folder.mov ] && [ -z "$(ls -A folder.mov)" ] || fail "folder.mov was touched"
rm -rf folder.mov end.png
# A partial left by a recording that was killed (its process is gone) is removed, and said;
# one of a recording still running is kept. A name too long for the hidden name beside it
# gets a shorter one.
touch .s.mov.partial-999999999-abcdef ".s.mov.partial-$$-ghijkl"
expect 0 "removed ./.s.mov.partial-999999999-abcdef, left by a recording that was killed" -- "$jubtool" record --issue "$issue" script.txt s.mov --size 640x480
[ ! -e .s.mov.partial-999999999-abcdef ] && [ -e ".s.mov.partial-$$-ghijkl" ] || fail "stale partials: $(ls -A)"
rm -f s.mov end.png ".s.mov.partial-$$-ghijkl"
long=$(printf 'l%.0s' $(seq 1 246)).mov
expect 0 "recorded $long" -- "$jubtool" record --issue "$issue" script.txt "$long" --size 640x480
[ -f "$long" ] || fail "a 250-byte OUT was not written"
rm -f "$long" end.png

# A full disk: the file size limit makes every write past 200 KB fail, as a full file system
# does (the messages go through a pipe, which the limit does not touch).
expect 5 "cannot write .*nothing was written" -- bash -c "set -o pipefail; (trap '' XFSZ; ulimit -f 200; exec '$jubtool' record --issue '$issue' script.txt full.mov) 2>&1 | cat"
nothing_left end.png
rm -f end.png
# A folder it cannot make a file in.
expect 5 "cannot write beside /proc/jub.mov" -- "$jubtool" record --issue "$issue" script.txt /proc/jub.mov

# Interrupts: nothing is left, 128 + the signal, and the sentence. At the very first moment: the
# signal is already waiting (blocked, and so kept across exec) when jubtool starts, and arrives
# as soon as the recorder catches it. Before the first real work: held there while the signal
# comes (interrupts are caught by then). Midway: once the recorder has begun writing the video's
# frames (its partial file has grown past the header). (Job control, so that the background
# recorder does not start with SIGINT ignored.)
set -m
"$jubtool" record --issue "$issue" --tour --print-script > tour.txt || fail "no tour script"
interrupted() {  # SIGNAL MOMENT CODE: the recorder's exit code and sentence, nothing left
  local want=$((128 + $(kill -l "$1")))
  [ "$3" -eq "$want" ] || fail "$1 $2: exit $3, not $want: $(cat err.txt)"
  grep -q "interrupted; nothing was written" err.txt && ok "$1 $2: the sentence, exit $3" || fail "$1 $2 said: $(cat err.txt)"
  nothing_left
}
for signal in INT TERM HUP; do
  with_signal_waiting "$signal" "$jubtool" record --issue "$issue" --tour long.mov --size 720x540 > out.txt 2> err.txt &
  wait $!
  interrupted "$signal" "at the first moment" $?
  mkdir -p holds
  JUB_TEST_HOLD_FOLDER=$PWD/holds "$jubtool" record --issue "$issue" --tour long.mov --size 720x540 > out.txt 2> err.txt &
  pid=$!
  for _ in $(seq 3000); do [ -e holds/before-work.ready ] && break; sleep 0.01; done
  kill -"$signal" "$pid"
  touch holds/before-work.go
  wait "$pid"
  code=$?
  rm -rf holds
  interrupted "$signal" "before the first real work" "$code"
  "$jubtool" record --issue "$issue" tour.txt long.mov --size 720x540 > out.txt 2> err.txt &
  pid=$!
  for ((i = 0; i < 60000; i++)); do  # the sign, polled: a bound on a hang, not a measure of time
    partial=$(ls -A | grep '^\.long\.mov\.partial-' | head -1)
    [ -n "$partial" ] && [ "$(stat -c %s "$partial" 2>/dev/null || echo 0)" -gt 65536 ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  kill -"$signal" "$pid"
  wait "$pid"
  interrupted "$signal" "midway" $?
done

# An issue written over in place between the outline and the video (held there): refused, with
# nothing written, not a video of two issues.
cp "$issue" changing.exe
mkdir -p holds && touch holds/before-work.go  # held after the outline only
JUB_TEST_HOLD_FOLDER=$PWD/holds "$jubtool" record --issue changing.exe script.txt two.mov > out.txt 2> err.txt &
pid=$!
for _ in $(seq 3000); do [ -e holds/after-outline.ready ] && break; sleep 0.01; done
cp "$demo/../varied/JUB.EXE" changing.exe 2>/dev/null || printf 'x' | dd of=changing.exe bs=1 seek=400000 conv=notrunc 2>/dev/null
touch holds/after-outline.go
wait "$pid"
code=$?
rm -rf holds
[ "$code" -eq 1 ] && grep -q "the issue file changing.exe changed while it was recorded; nothing was written" err.txt && [ ! -e two.mov ] &&
  ok "an issue written over in place meanwhile: refused, nothing written" || fail "an issue changed meanwhile: exit $code, $(cat err.txt)"
rm -f changing.exe end.png
nothing_left

# The tour replays with play to the end of the issue.
expect 0 "exit 0 after" -- "$jubtool" play --issue "$issue" tour.txt

finish "record test"
