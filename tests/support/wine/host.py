#!/usr/bin/python3
"""The Linux side of the tests under Wine: what a Windows program cannot do there.

  host.py run DIR -- ARGV...    runs ARGV; DIR/out, DIR/err and DIR/status, then DIR/done
  host.py start -- ARGV...      starts ARGV in the background
  host.py pty DIR raw|terminal  a pseudo-terminal the test writes to through DIR/in

Whatever it starts holds none of the test's output open (the test runner waits
for that to close) and is left with nothing but /dev/null.

The pseudo-terminal's slave path is written to DIR/slave once it is there. The
test sends messages on the FIFO DIR/in: b"W" + 4-byte little-endian length +
bytes writes them to the master side; b"C" closes the master side (a pulled
cable); b"Q" asks how many written bytes the line holds unread. Each message is
answered on the FIFO DIR/ack: b"1" done or b"0" failed, for b"Q" the count as
4 bytes little-endian. The pty ends when the test closes DIR/in, or when no test opens it
within a minute, or after ten minutes without a message.
"""
import fcntl
import os
import select
import struct
import subprocess
import sys
import termios
import time
import tty


def publish(path, data):
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.rename(path + ".part", path)


def run(folder, argv):
    done = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True)
    publish(os.path.join(folder, "out"), done.stdout)
    publish(os.path.join(folder, "err"), done.stderr)
    publish(os.path.join(folder, "status"), str(done.returncode).encode())
    publish(os.path.join(folder, "done"), b"")


def read_exactly(fd, n):
    data = b""
    while len(data) < n:
        chunk = os.read(fd, n - len(data))
        if not chunk:
            return None
        data += chunk
    return data


def pty(folder, mode):
    master, slave = os.openpty()
    if mode == "raw":
        tty.setraw(master)
    name = os.ttyname(slave)
    os.close(slave)
    # A slave side of our own keeps the line from hanging up while the program
    # has it closed, as the Linux tests' pseudo-terminal does.
    peer = os.open(name, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
    inbox, ack = os.path.join(folder, "in"), os.path.join(folder, "ack")
    os.mkfifo(inbox)
    os.mkfifo(ack)
    publish(os.path.join(folder, "slave"), name.encode())
    reader = os.open(inbox, os.O_RDONLY | os.O_NONBLOCK)
    deadline = time.monotonic() + 60
    answer = None
    while answer is None:
        try:
            answer = os.open(ack, os.O_WRONLY | os.O_NONBLOCK)
        except OSError:
            if time.monotonic() > deadline:
                return
            time.sleep(0.01)
    os.set_blocking(reader, True)
    os.set_blocking(answer, True)
    while True:
        if not select.select([reader], [], [], 600)[0]:
            break
        kind = os.read(reader, 1)
        if kind == b"W":
            size = read_exactly(reader, 4)
            data = size and read_exactly(reader, struct.unpack("<I", size)[0])
            if data is None:
                break
            ok = master is not None
            while ok and data:
                try:
                    data = data[os.write(master, data):]
                except OSError:
                    ok = False
            # The kernel hands what the master side took to the slave side a
            # moment later, and at once when the slave side is polled. Wine
            # counts what waits on a port without polling it, so a reading
            # right after this answer could find nothing.
            select.select([peer], [], [], 0)
            os.write(answer, b"1" if ok else b"0")
        elif kind == b"Q":
            count = fcntl.ioctl(peer, termios.TIOCINQ, b"\0\0\0\0")
            os.write(answer, struct.pack("<I", struct.unpack("i", count)[0]))
        elif kind == b"C":
            if master is not None:
                os.close(master)
                master = None
            os.write(answer, b"1")
        else:
            break
    if master is not None:
        os.close(master)
    os.close(peer)


def detach():
    null = os.open(os.devnull, os.O_RDWR)
    for fd in (0, 1, 2):
        os.dup2(null, fd)
    os.close(null)


def main():
    command = sys.argv[1]
    detach()
    if command == "run" and sys.argv[3] == "--":
        run(sys.argv[2], sys.argv[4:])
    elif command == "start" and sys.argv[2] == "--":
        os.execv(sys.argv[3], sys.argv[3:])
    elif command == "pty":
        pty(sys.argv[2], sys.argv[3])
    else:
        sys.exit(2)


if __name__ == "__main__":
    main()
