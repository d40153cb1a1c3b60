#!/usr/bin/env python3
"""A fault-injecting FTP proxy for tests: it stands between a client and a real FTP server on
127.0.0.1 and cuts one transfer at a chosen byte, whatever commands the client sends around it
(a scripted server would have to foresee each TYPE, SIZE, REST or PWD the client sends).

    fault_proxy.py SERVER_PORT LOG [--port-file FILE] [--cut PATTERN] [--after N]
                   [--data close|reset] [--control 426|close] [--max-seconds N]

It listens on a free port of 127.0.0.1, prints PORT=n (and writes n to FILE) and relays every
control connection, line by line, to 127.0.0.1:SERVER_PORT until it is killed or its lifetime
(--max-seconds, default 300) ends. Passive mode only: a 227 reply is rewritten to name a data
listener of the proxy, which relays to the port the server named; PORT, EPRT, EPSV, LPRT and
LPSV are answered "502" by the proxy itself and never reach the server.
Standard library only. Tests: tests/fake_ftp/fault_proxy_test.cpp; C++ helper:
tests/test_support/fault_proxy.h.

The fault: the first transfer whose command line matches PATTERN (globs on the whole line,
case-insensitive, "|" between alternatives; default "RETR *"; "STOR *|APPE *" cuts an upload) is cut once its data connection
has carried N bytes (default 0) and more arrive. The N bytes are passed on whole; then the
client's data connection is closed (--data close: FIN, so the end looks normal; reset: RST),
and the server's is closed with FIN (an upload stops there: the server keeps N bytes).
--control 426 (default): the server's final reply to that transfer is held until its data
connection is done and replaced by "426 Connection closed; transfer aborted."; the session
goes on. close: both control connections are closed at the cut, as when the network goes.
A transfer that carries N bytes or fewer is not cut. Only one transfer per run is cut: later
ones (a resume, also in a new session) pass whole.

Log, one line an event, flushed at once:
    E ...       sessions opened and ended
    C LINE      a command line from the client (CRLF removed)
    S LINE      the first line of each reply sent to the client (as rewritten)
    D ...       data connections: "D cut after N bytes" marks the fault, "D relayed N bytes"
                a data connection that ended on its own
    ! ...       a problem (a wait that timed out, a server that could not be reached)
"""
import argparse
import fnmatch
import os
import re
import select
import signal
import socket
import sys
import threading

from fake_ftp import close_socket, listen_loopback

TRANSFER_VERBS = {"RETR", "STOR", "APPE", "STOU", "LIST", "NLST", "MLSD"}
REFUSED_VERBS = {"PORT", "EPRT", "EPSV", "LPRT", "LPSV"}
PASV_ADDRESS = re.compile(rb"(\d+),(\d+),(\d+),(\d+),(\d+),(\d+)")
WAIT = 20.0  # bound of every wait of the proxy for a peer


class Log:
    def __init__(self, path):
        self.file, self.lock = open(path, "w", encoding="utf-8", errors="backslashreplace"), threading.Lock()

    def __call__(self, kind, text):
        with self.lock:
            self.file.write(f"{kind} {text}\n")
            self.file.flush()


class Fault:
    def __init__(self, pattern, after, data, control):
        self.patterns, self.after = pattern.upper().split("|"), after
        self.data, self.control = data, control
        self.used, self.lock = False, threading.Lock()

    def claim(self, line):
        """True for the first transfer command that matches the pattern."""
        with self.lock:
            line = line.upper()
            if self.used or not any(fnmatch.fnmatchcase(line, p) for p in self.patterns):
                return False
            self.used = True
            return True


class Pair:
    """One data connection: client side, server side, and how it ended."""
    def __init__(self, server_port):
        self.server_port, self.cut_after = server_port, None
        self.released, self.done = threading.Event(), threading.Event()
        self.cut = False


def close_quietly(sock, reset=False):
    if sock is not None:
        close_socket(sock, reset)


def shut_write(sock):
    try:
        sock.shutdown(socket.SHUT_WR)
    except OSError:
        pass


class Session:
    def __init__(self, number, client, server_port, fault, log):
        self.number, self.client, self.fault, self.log = number, client, fault, log
        self.server_port, self.server = server_port, None
        self.send_lock, self.state_lock = threading.Lock(), threading.Lock()
        self.pending, self.marked, self.dropped = None, None, False

    def run(self):
        try:
            self.server = socket.create_connection(("127.0.0.1", self.server_port), WAIT)
            self.server.settimeout(None)
        except OSError as e:
            self.log("!", f"session {self.number}: server not reached: {e}")
            close_quietly(self.client)
            return
        self.log("E", f"session {self.number} opened")
        up = threading.Thread(target=self.commands, daemon=True)
        up.start()
        self.replies()
        up.join()
        close_quietly(self.client)
        close_quietly(self.server)
        self.log("E", f"session {self.number} ended")

    def to_client(self, data):
        with self.send_lock:
            try:
                self.client.sendall(data)
            except OSError:
                pass

    def drop(self):
        """The network goes: both control connections end at once."""
        with self.state_lock:
            self.dropped = True
        for sock in (self.client, self.server):
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
        self.log("E", f"session {self.number} dropped")

    # --- client to server -----------------------------------------------------------------
    def commands(self):
        for raw in lines_of(self.client):
            line = raw.rstrip(b"\r\n").decode("latin-1")
            self.log("C", line)
            verb = line.split(" ", 1)[0].upper()
            if verb in REFUSED_VERBS:
                self.to_client(b"502 Only PASV through this proxy.\r\n")
                continue
            if verb in TRANSFER_VERBS:
                self.start_transfer(line)
            try:
                self.server.sendall(raw)
            except OSError:
                break
        shut_write(self.server)

    def start_transfer(self, line):
        with self.state_lock:
            pair, self.pending = self.pending, None
        if pair is None:
            return
        if self.fault.claim(line):
            pair.cut_after = self.fault.after
            with self.state_lock:
                self.marked = pair
        pair.released.set()

    # --- server to client -----------------------------------------------------------------
    def replies(self):
        for reply in replies_of(self.server):
            code = reply[:3]
            if code == b"227":
                reply = self.open_pair(reply)
            elif not code.startswith(b"1"):
                reply = self.final_reply(reply)
            if reply is None:
                break
            self.log("S", reply.split(b"\r\n", 1)[0].decode("latin-1"))
            self.to_client(reply)
        with self.state_lock:
            dropped = self.dropped
        if not dropped:
            shut_write(self.client)

    def final_reply(self, reply):
        """The reply to a cut transfer waits for its data connection and then tells the cut."""
        with self.state_lock:
            pair, self.marked = self.marked, None
        if pair is None:
            return reply
        if not pair.done.wait(WAIT):
            self.log("!", "data connection of the faulted transfer did not end")
        with self.state_lock:
            if self.dropped:
                return None
        return b"426 Connection closed; transfer aborted.\r\n" if pair.cut else reply

    def open_pair(self, reply):
        found = PASV_ADDRESS.search(reply)
        if found is None:
            return reply
        nums = [int(n) for n in found.groups()]
        pair = Pair(nums[4] * 256 + nums[5])
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        port = listener.getsockname()[1]
        with self.state_lock:
            self.pending = pair
        threading.Thread(target=self.serve_pair, args=(pair, listener), daemon=True).start()
        ours = f"127,0,0,1,{port // 256},{port % 256}".encode()
        return reply[:found.start()] + ours + reply[found.end():]

    # --- data connections -----------------------------------------------------------------
    def serve_pair(self, pair, listener):
        client = server = None
        try:
            listener.settimeout(WAIT)
            client, _ = listener.accept()
            server = socket.create_connection(("127.0.0.1", pair.server_port), WAIT)
        except OSError as e:
            self.log("!", f"data connection not made: {e}")
            close_quietly(client)
            pair.done.set()
            return
        finally:
            listener.close()
        # Nothing is relayed before the transfer command has passed: the cut must know its
        # transfer, and an upload may start before the command reached the server.
        if not pair.released.wait(WAIT):
            self.log("!", "no transfer command for a data connection")
        self.relay(pair, client, server)
        pair.done.set()

    def relay(self, pair, client, server):
        other = {client: server, server: client}
        reading, count = [client, server], 0
        while reading:
            ready, _, _ = select.select(reading, [], [], WAIT)
            if not ready:
                self.log("!", "data connection stalled")
                break
            for sock in ready:
                try:
                    chunk = sock.recv(65536)
                except OSError:
                    chunk = b""
                if chunk and pair.cut_after is not None and count + len(chunk) > pair.cut_after:
                    room = pair.cut_after - count
                    try:
                        other[sock].sendall(chunk[:room])
                    except OSError:
                        pass
                    self.cut(pair, client, server)
                    return
                if not chunk:
                    reading.remove(sock)
                    shut_write(other[sock])
                    pair.done.set()  # the direction that carried the data has ended
                    continue
                try:
                    other[sock].sendall(chunk)
                except OSError:
                    reading.clear()
                    break
                count += len(chunk)
        self.log("D", f"relayed {count} bytes")
        close_quietly(client)
        close_quietly(server)

    def cut(self, pair, client, server):
        self.log("D", f"cut after {pair.cut_after} bytes")
        close_quietly(client, reset=self.fault.data == "reset")
        close_quietly(server)
        pair.cut = True
        if self.fault.control == "close":
            self.drop()
        pair.done.set()


def lines_of(sock):
    buf = b""
    while True:
        while b"\n" in buf:
            line, buf = buf.split(b"\n", 1)
            yield line + b"\n"
        try:
            chunk = sock.recv(4096)
        except OSError:
            chunk = b""
        if not chunk:
            return
        buf += chunk


def replies_of(sock):
    """Whole replies, multi-line ones included (RFC 959: "123-" up to "123 ")."""
    reply, code = b"", None
    for line in lines_of(sock):
        reply += line
        if code is None:
            code = line[:3]
            if line[3:4] != b"-":
                yield reply
                reply, code = b"", None
        elif line[:3] == code and line[3:4] == b" ":
            yield reply
            reply, code = b"", None


def main():
    ap = argparse.ArgumentParser(description="fault-injecting FTP proxy (see the header)")
    ap.add_argument("server_port", type=int)
    ap.add_argument("log")
    ap.add_argument("--port-file")
    ap.add_argument("--cut", default="RETR *")
    ap.add_argument("--after", type=int, default=0)
    ap.add_argument("--data", choices=("close", "reset"), default="close")
    ap.add_argument("--control", choices=("426", "close"), default="426")
    ap.add_argument("--max-seconds", type=float, default=300)
    args = ap.parse_args()
    log = Log(args.log)
    fault = Fault(args.cut, args.after, args.data, args.control)
    # The lifetime bound: no test can leave it running forever.
    signal.signal(signal.SIGALRM, lambda *_: (log("!", "lifetime over"), os._exit(3)))
    signal.setitimer(signal.ITIMER_REAL, args.max_seconds)
    listener = listen_loopback(args.port_file, backlog=8)
    number = 0
    while True:
        client, _ = listener.accept()
        number += 1
        session = Session(number, client, args.server_port, fault, log)
        threading.Thread(target=session.run, daemon=True).start()


if __name__ == "__main__":
    sys.exit(main())
