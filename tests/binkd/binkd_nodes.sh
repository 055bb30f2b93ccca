#!/usr/bin/env bash
# Runs real binkd nodes on loopback and drives sessions between them, for the
# kivobinkd tests. Run it inside a network namespace of its own:
#   unshare --net bash binkd_nodes.sh WORK calls|days
# Node A (2:5020/1) is the node whose log is counted; B (2:5020/2) sends its
# names in UTF-8, C (2:5020/3) in code page 437; D (2:5020/4) is down.
#   calls  a poll with mail and files both ways, a file request answered by an
#          exec hook, a call to D, a wrong password, two sessions at once, a
#          session killed with SIGKILL, a log rotated in the middle of a session
#   days   under faketime: an inbound session on 31 December, one on 1 January
# Each step is written to WORK/steps.log. Only 127.0.0.1 is used.
set -euo pipefail
work=$1
scenario=$2
ip link set lo up

node() {  # name address port sysname location password-of-A-for-it
  local n=$1
  mkdir -p "$work/$n/outb" "$work/$n/inb" "$work/$n/tmp"
  cat > "$work/$n/binkd.cfg" <<CFG
domain fidonet $work/$n/outb 2
address $2@fidonet
sysname "$4"
location "$5"
sysop "Sysop $n"
nodeinfo 115200,TCP,BINKP
log $work/$n/binkd.log
loglevel 4
conlog 0
iport $3
inbound $work/$n/inb
inbound-nonsecure $work/$n/inb
temp-inbound $work/$n/tmp
pid-file $work/$n/binkd.pid
CFG
}
node a 2:5020/1 24601 "Kivo Test Node" "Loopback"
node b 2:5020/2 24602 "Ñoño's BBS" "Köln, Deutschland"
node c 2:5020/3 24603 $'K\x94lsch Box' $'Z\x81rich'
cat >> "$work/a/binkd.cfg" <<CFG
node 2:5020/2@fidonet 127.0.0.1:24602 pwab
node 2:5020/3@fidonet 127.0.0.1:24603 pwac
node 2:5020/4@fidonet 127.0.0.1:24604 pwad
limit-rate all 100k *
exec "/bin/sh $work/a/freq.sh *S" *.req
CFG
echo "node 2:5020/1@fidonet 127.0.0.1:24601 pwab" >> "$work/b/binkd.cfg"
echo "node 2:5020/1@fidonet 127.0.0.1:24601 pwac" >> "$work/c/binkd.cfg"
sed 's/ pwac$/ wrong/' "$work/c/binkd.cfg" > "$work/c/wrong.cfg"
# The request processor: every request is answered with answer.txt.
echo "the answer to your request" > "$work/a/answer.txt"
cat > "$work/a/freq.sh" <<SH
rsp=\$(sed -n 's/^ResponseList //p' "\$1" | tr -d '\r')
echo "+$work/a/answer.txt" > "\$rsp"
SH

step() { echo "$*" >> "$work/steps.log"; }
poll() {  # node-config target
  binkd -p -P "$2" "$1" >/dev/null 2>&1 || true
}
flo() {  # node file-to-send target-hex
  echo "$2" >> "$work/$1/outb/$3.flo"
}
# Files of known sizes.
head -c 1000 /dev/zero | tr '\0' 'x' > "$work/b/small.txt"
head -c 300000 /dev/urandom > "$work/b/big1.bin"
head -c 300000 /dev/urandom > "$work/b/big2.bin"
head -c 200000 /dev/urandom > "$work/c/big3.bin"
head -c 2000 /dev/zero | tr '\0' 'y' > "$work/a/to-b.txt"
echo "FILES" > "$work/b/ANSWER.REQ"

start_a() {
  "$@" binkd -s "$work/a/binkd.cfg" >/dev/null 2>&1 &
  a_pid=$!
  for _ in $(seq 50); do grep -q "listen on" "$work/a/binkd.log" 2>/dev/null && return 0; sleep 0.1; done
  echo "node A did not start"; exit 1
}
session_pid() {  # the PID of A's newest inbound session
  grep 'incoming session with' "$work/a/binkd.log"* | tail -1 | sed 's/.*\[\([0-9]*\)\].*/\1/'
}

if [ "$scenario" = days ]; then
  start_a faketime -f '@2026-12-31 23:59:57'
  step "inbound on 31 December"
  faketime -f '@2026-12-31 23:59:58' binkd -p -P 2:5020/1 "$work/b/binkd.cfg" >/dev/null 2>&1 || true
  sleep 4
  step "inbound on 1 January"
  faketime -f '@2027-01-01 00:00:02' binkd -p -P 2:5020/1 "$work/c/binkd.cfg" >/dev/null 2>&1 || true
  kill "$a_pid"; wait || true
  exit 0
fi

start_a
step "B requests a file from A; the exec hook answers"
flo b "$work/b/ANSWER.REQ" 139c0001
poll "$work/b/binkd.cfg" 2:5020/1
step "A calls D, which is down"
binkd -p -P 2:5020/4 "$work/a/binkd.cfg" >/dev/null 2>&1 || true
rm -f "$work"/a/outb/139c0004.*   # no second try later
step "C calls A with a wrong password"
poll "$work/c/wrong.cfg" 2:5020/1
step "B and C call A at once"
flo b "$work/b/big1.bin" 139c0001
flo c "$work/c/big3.bin" 139c0001
poll "$work/b/binkd.cfg" 2:5020/1 &
poll "$work/c/binkd.cfg" 2:5020/1 &
wait %2 %3
step "B calls A; A's session is killed with SIGKILL"
flo b "$work/b/big2.bin" 139c0001
poll "$work/b/binkd.cfg" 2:5020/1 &
sleep 1.5
kill -KILL "$(session_pid)"
wait %2 || true
sleep 0.5
rm -f "$work"/a/outb/*.bsy "$work"/b/outb/*.bsy
step "B calls A; A's log is rotated in the middle of the session"
poll "$work/b/binkd.cfg" 2:5020/1 &
sleep 1.5
mv "$work/a/binkd.log" "$work/a/binkd.log.1"
wait %2
step "C calls A"
flo c "$work/c/big3.bin" 139c0001
rm -f "$work/c/big3.bin.sent"
poll "$work/c/binkd.cfg" 2:5020/1
step "A polls B with netmail and a file; B sends a file back"
binkd -s "$work/b/binkd.cfg" >/dev/null 2>&1 &
b_pid=$!
for _ in $(seq 50); do grep -q "listen on" "$work/b/binkd.log" 2>/dev/null && break; sleep 0.1; done
# A netmail packet: a header of 58 bytes, one message, the end mark.
{ head -c 58 /dev/zero; printf '\002\000'; head -c 300 /dev/zero | tr '\0' 'm'; printf '\000\000'; } \
  > "$work/a/outb/139c0002.out"
flo a "$work/a/to-b.txt" 139c0002
flo b "$work/b/small.txt" 139c0001
poll "$work/a/binkd.cfg" 2:5020/2
kill "$a_pid" "$b_pid"; wait || true
