#!/usr/bin/env python3
"""A scripted fake FTP server for tests: it plays one script of expected commands and canned
replies on 127.0.0.1, and records what the client sent. It covers what no real server does
on demand: split and odd replies, silence, cut connections, bad PASV addresses.

    fake_ftp.py SCRIPT LOG [--port-file FILE] [--base DIR] [--max-seconds N]

It listens on a free port of 127.0.0.1, prints PORT=n (and writes n to FILE), accepts one
control connection and runs the script's steps in order. When the steps run out it answers
QUIT with 221, anything else with 500 (a problem), until the client closes. Then it exits.
Standard library only. Tests: tests/fake_ftp/fake_ftp_test.cpp; C++ helper:
tests/test_support/fake_ftp.h.

Script: one step a line; blank lines and lines starting with # are skipped. TEXT may hold the
escapes \\r \\n \\t \\\\ \\xHH (trailing blanks are dropped: write \\x20).
    < TEXT            send TEXT and CRLF (one send; several < lines make a multi-line reply)
    << TEXT           send TEXT as it is, without CRLF (for a reply split over segments)
    > PATTERN         read one command line and check it against PATTERN (a glob on the whole
                      line, case-sensitive: "> USER *", "> PASV", "> RETR a?.txt"). A PORT
                      or EPRT command that matches sets active mode for the next data step.
                      A command that matches neither this nor an allow rule is a problem:
                      the server answers 500 and ends the session.
    allow PATTERN => TEXT   from now on, a command matching PATTERN that arrives while a >
                      step waits for another is answered with TEXT and skipped
    pause SECONDS     wait (a delayed reply, or a pause between parts of one)
    tls PEM           TLS on the control connection from here, as the server (AUTH TLS after
                      its 234, or first of all for implicit TLS); PEM holds the certificate
                      and its key (relative to --base). A handshake that fails ends the session
    hang              answer nothing any more; only record commands until the client closes
    close             close the control connection (after << TEXT: cut a reply at a byte)
    reset             close the control connection with a TCP reset
    accept            close the control connection if open and wait for a new one
    timeout SECONDS   bound for every later wait for the client (default 20)
    rcvbuf BYTES      receive buffer of the data connections opened from now on, set before
                      they connect (with data recv-rate: a slow server whose kernel holds
                      little of an upload)
    pasv [ADDR]       open a data listener and send "227 Entering Passive Mode (a,b,c,d,p1,p2)."
                      naming ADDR instead of 127.0.0.1 when given (a bad address: ADDR must be
                      in 127.0.0.0/8 or no address at all, such as 300.1.2.3 or "x")
    pasvraw TEXT      open a data listener and send TEXT with {port} {p1} {p2} filled in
    epsv              open a data listener and send "229 Entering Extended Passive Mode (|||port|)"
    data open         accept (passive) or make (active, loopback only) the data connection;
                      the other data steps open it on first use
    data send TEXT    send TEXT on the data connection
    data line TEXT    send TEXT and CRLF (listing lines)
    data file PATH    send a file's bytes (PATH relative to --base, default the script's folder)
    data bytes N      send N bytes of the test pattern: byte i is i % 251
    data throttle N SECONDS   send N bytes of the test pattern in 20 even parts spread over
                      SECONDS (a slow server whose transfer outlasts the client's time-outs)
    data recv [MAX]   read until the client closes the data connection (or MAX bytes, then
                      close it): saved as upload-K.bin beside the log
    data recv-rate BYTES_PER_SECOND   like data recv without MAX, but reads at most that
                      many bytes a second
    data close        close the data connection (after some bytes: cut a transfer at a byte)
    data reset        close the data connection with a TCP reset

Log, one line an event, flushed at once:
    C LINE      a command line as received, CRLF removed, other bytes escaped as above
    S LINE      a line or part the server sent
    D ...       data connection events (connected, sent N, received N bytes sha256 H FILE)
    E ...       connection events
    ! ...       a problem: unexpected or missing command, a wait that timed out, a bare LF
"""
import argparse
import fnmatch
import hashlib
import ipaddress
import os
import signal
import socket
import ssl
import struct
import sys
import time


class ScriptError(Exception):
    pass


def unescape(text, lineno):
    out, i = bytearray(), 0
    raw = text.encode("utf-8")
    simple = {ord("r"): b"\r", ord("n"): b"\n", ord("t"): b"\t", ord("\\"): b"\\"}
    while i < len(raw):
        c = raw[i]
        if c != ord("\\"):
            out.append(c)
            i += 1
            continue
        nxt = raw[i + 1] if i + 1 < len(raw) else None
        if nxt in simple:
            out += simple[nxt]
            i += 2
        elif nxt == ord("x") and len(raw) >= i + 4:
            try:
                out.append(int(raw[i + 2:i + 4], 16))
            except ValueError:
                raise ScriptError(f"line {lineno}: bad \\x escape")
            i += 4
        else:
            raise ScriptError(f"line {lineno}: bad escape")
    return bytes(out)


def escape(data):
    return "".join(chr(b) if 0x20 <= b < 0x7F and b != 0x5C else
                   ("\\\\" if b == 0x5C else f"\\x{b:02x}") for b in data)


def as_pattern(text):
    return text.encode("utf-8").decode("latin-1")


def parse_pasv_address(arg, lineno):
    try:
        addr = ipaddress.IPv4Address(arg)
    except ValueError:
        return arg  # not an address at all: sent as it is
    if not addr.is_loopback:
        raise ScriptError(f"line {lineno}: pasv address must stay in 127.0.0.0/8")
    return arg


def parse_script(text):
    steps = []
    for lineno, line in enumerate(text.splitlines(), 1):
        line = line.rstrip()
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        op, _, arg = line.partition(" ")
        if op in ("<", "<<"):
            steps.append((lineno, op, unescape(arg, lineno)))
        elif op == ">":
            steps.append((lineno, op, as_pattern(arg)))
        elif op == "allow":
            pattern, sep, reply = arg.partition(" => ")
            if not sep:
                raise ScriptError(f"line {lineno}: allow PATTERN => TEXT")
            steps.append((lineno, op, (as_pattern(pattern), unescape(reply, lineno))))
        elif op == "rcvbuf":
            if not arg.isdigit():
                raise ScriptError(f"line {lineno}: rcvbuf needs a number of bytes")
            steps.append((lineno, op, int(arg)))
        elif op in ("pause", "timeout"):
            try:
                steps.append((lineno, op, float(arg)))
            except ValueError:
                raise ScriptError(f"line {lineno}: {op} needs seconds")
        elif op in ("hang", "close", "reset", "accept", "epsv"):
            steps.append((lineno, op, None))
        elif op == "pasv":
            steps.append((lineno, op, parse_pasv_address(arg, lineno) if arg else "127.0.0.1"))
        elif op in ("pasvraw", "tls"):
            steps.append((lineno, op, arg))
        elif op == "data":
            sub, _, rest = arg.partition(" ")
            if sub in ("open", "close", "reset"):
                steps.append((lineno, "data " + sub, None))
            elif sub in ("send", "line"):
                steps.append((lineno, "data " + sub, unescape(rest, lineno)))
            elif sub == "file":
                steps.append((lineno, "data file", rest))
            elif sub in ("bytes", "recv") and (rest.isdigit() or (sub == "recv" and not rest)):
                steps.append((lineno, "data " + sub, int(rest) if rest else None))
            elif sub == "recv-rate" and rest.isdigit() and int(rest) > 0:
                steps.append((lineno, "data recv-rate", int(rest)))
            elif sub == "throttle":
                count, _, seconds = rest.partition(" ")
                try:
                    steps.append((lineno, "data throttle", (int(count), float(seconds))))
                except ValueError:
                    raise ScriptError(f"line {lineno}: data throttle N SECONDS")
            else:
                raise ScriptError(f"line {lineno}: unknown data step: {arg}")
        else:
            raise ScriptError(f"line {lineno}: unknown step: {op}")
    return steps


def pattern_bytes(count):
    period = bytes(range(251))
    return (period * (count // 251 + 1))[:count]


class Closed(Exception):
    pass


class Session:
    def __init__(self, listener, log, base, logdir):
        self.listener, self.log_file, self.base, self.logdir = listener, log, base, logdir
        self.ctrl, self.buf = None, b""
        self.data, self.data_listener, self.active = None, None, None
        self.allow, self.timeout, self.uploads = [], 20.0, 0
        self.rcvbuf = None

    def log(self, kind, text):
        self.log_file.write(f"{kind} {text}\n")
        self.log_file.flush()

    # --- control connection -------------------------------------------------------------
    def accept(self):
        self.close_ctrl(reset=False)
        self.listener.settimeout(self.timeout)
        try:
            self.ctrl, peer = self.listener.accept()
        except socket.timeout:
            self.log("!", "no client connected")
            return False
        self.ctrl.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.buf = b""
        self.log("E", f"connected from {peer[0]}")
        return True

    def close_ctrl(self, reset):
        if self.ctrl is not None:
            close_socket(self.ctrl, reset)
            self.ctrl = None
            self.log("E", "reset control connection" if reset else "closed control connection")

    def send(self, data):
        if self.ctrl is None:
            raise Closed()
        try:
            self.ctrl.sendall(data)
        except OSError:
            raise Closed()
        self.log("S", escape(data[:-2] if data.endswith(b"\r\n") else data))

    def read_command(self, timeout):
        """One command line, None when the client closed; raises socket.timeout."""
        if self.ctrl is None:
            return None
        deadline = time.monotonic() + timeout
        while b"\n" not in self.buf:
            left = deadline - time.monotonic()
            if left <= 0:
                raise socket.timeout()
            self.ctrl.settimeout(left)
            try:
                chunk = self.ctrl.recv(4096)
            except (ConnectionResetError, ssl.SSLError):
                # A TLS client may leave without its close_notify.
                chunk = b""
            if not chunk:
                if self.buf:
                    self.log("!", f"unterminated command: {escape(self.buf)}")
                self.close_ctrl(reset=False)
                return None
            self.buf += chunk
        line, _, self.buf = self.buf.partition(b"\n")
        if line.endswith(b"\r"):
            line = line[:-1]
        else:
            self.log("!", "command ended by a bare LF")
        self.log("C", escape(line))
        return line

    def start_tls(self, pem):
        if self.ctrl is None:
            raise Closed()
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(self.base, pem))
        self.ctrl.settimeout(self.timeout)
        try:
            self.ctrl = context.wrap_socket(self.ctrl, server_side=True)
        except (OSError, ssl.SSLError) as e:
            self.log("E", f"TLS handshake failed: {e}")
            raise Closed()
        self.log("E", f"TLS {self.ctrl.version()}")

    def answer_allowed(self, text):
        for pattern, reply in self.allow:
            if fnmatch.fnmatchcase(text, pattern):
                self.send(reply + b"\r\n")
                return True
        return False

    def expect(self, pattern):
        while True:
            try:
                line = self.read_command(self.timeout)
            except socket.timeout:
                self.log("!", f"timed out waiting for: {pattern}")
                raise Closed()
            if line is None:
                self.log("!", f"client closed while waiting for: {pattern}")
                raise Closed()
            text = line.decode("latin-1")
            if fnmatch.fnmatchcase(text, pattern):
                self.note_active(text)
                return
            if not self.answer_allowed(text):
                self.log("!", f"unexpected command: {escape(line)} (waiting for: {pattern})")
                self.send(b"500 Fake server expected " + pattern.encode("latin-1") + b"\r\n")
                self.close_ctrl(reset=False)
                raise Closed()

    def hang(self):
        self.log("E", "hanging")
        while True:
            try:
                if self.read_command(self.timeout) is None:
                    return
            except socket.timeout:
                continue  # silent until the client gives up or the lifetime ends

    def tail(self):
        """After the last step: QUIT is answered, anything else is a problem."""
        while self.ctrl is not None:
            try:
                line = self.read_command(self.timeout)
            except socket.timeout:
                self.log("!", "timed out after the script's end")
                return
            if line is None:
                return
            text = line.decode("latin-1")
            if self.answer_allowed(text):
                continue
            if text.upper() == "QUIT":
                self.send(b"221 Goodbye\r\n")
                self.close_ctrl(reset=False)
                return
            self.log("!", f"command beyond the script: {escape(line)}")
            self.send(b"500 Script ended\r\n")

    # --- data connection ----------------------------------------------------------------
    def note_active(self, text):
        verb, _, arg = text.partition(" ")
        host = port = None
        try:
            if verb.upper() == "PORT":
                n = [int(x) for x in arg.split(",")]
                host, port = ".".join(map(str, n[:4])), n[4] * 256 + n[5]
            elif verb.upper() == "EPRT":
                parts = arg.split(arg[0])
                host, port = parts[2], int(parts[3])
            else:
                return
            if not ipaddress.ip_address(host).is_loopback:
                self.log("!", f"refused a non-loopback active address: {host}")
                host = None
        except (ValueError, IndexError):
            self.log("!", f"unreadable active address: {arg}")
            host = None
        self.close_data_listener()
        self.active = (host, port) if host else None

    def open_listener(self):
        self.close_data_listener()
        self.active = None
        self.data_listener = socket.socket()
        self.set_rcvbuf(self.data_listener)
        self.data_listener.bind(("127.0.0.1", 0))
        self.data_listener.listen(1)
        return self.data_listener.getsockname()[1]

    def set_rcvbuf(self, sock):
        # Inherited by accepted sockets; set before the handshake, it bounds the window.
        if self.rcvbuf is not None:
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, self.rcvbuf)

    def close_data_listener(self):
        if self.data_listener is not None:
            self.data_listener.close()
            self.data_listener = None

    def open_data(self):
        if self.data is not None:
            return self.data
        try:
            if self.data_listener is not None:
                self.data_listener.settimeout(self.timeout)
                self.data, peer = self.data_listener.accept()
                self.close_data_listener()
            elif self.active is not None:
                sock = socket.socket()
                self.set_rcvbuf(sock)
                sock.settimeout(self.timeout)
                sock.bind(("127.0.0.1", 0))
                try:
                    sock.connect(self.active)
                except OSError:
                    sock.close()
                    raise
                self.data = sock
                peer = self.active
                self.active = None
            else:
                self.log("!", "data step without PASV, EPSV, PORT or EPRT")
                return None
        except OSError as e:
            self.log("!", f"no data connection: {e}")
            return None
        self.data.settimeout(self.timeout)
        self.log("D", f"connected with {peer[0]}:{peer[1]}")
        return self.data

    def data_send(self, payload):
        sock = self.open_data()
        if sock is None:
            return False
        try:
            sock.sendall(payload)
            self.log("D", f"sent {len(payload)} bytes")
            return True
        except OSError as e:
            self.log("!", f"data send failed: {e}")
            return False

    def data_throttle(self, count, seconds):
        payload, parts = pattern_bytes(count), 20
        start = time.monotonic()
        for k in range(parts):
            piece = payload[count * k // parts:count * (k + 1) // parts]
            if not self.data_send(piece):
                return
            left = start + seconds * (k + 1) / parts - time.monotonic()
            if left > 0:
                time.sleep(left)

    def data_recv(self, limit, rate=None):
        sock = self.open_data()
        if sock is None:
            return
        got, start = bytearray(), time.monotonic()
        try:
            while limit is None or len(got) < limit:
                size = 65536 if limit is None else min(65536, limit - len(got))
                if rate is not None:
                    size = min(size, max(1, rate // 20))
                    ahead = start + len(got) / rate - time.monotonic()
                    if ahead > 0:
                        time.sleep(ahead)
                chunk = sock.recv(size)
                if not chunk:
                    break
                got += chunk
        except OSError as e:
            self.log("!", f"data receive failed: {e}")
        self.uploads += 1
        name = f"upload-{self.uploads}.bin"
        with open(os.path.join(self.logdir, name), "wb") as f:
            f.write(got)
        self.log("D", f"received {len(got)} bytes sha256 {hashlib.sha256(got).hexdigest()} {name}")
        if limit is not None and len(got) >= limit:
            self.close_data(reset=False)

    def close_data(self, reset):
        if self.data is not None:
            close_socket(self.data, reset)
            self.data = None
            self.log("D", "reset" if reset else "closed")

    # --- steps --------------------------------------------------------------------------
    def run_step(self, op, arg):
        if op == "<":
            self.send(arg + b"\r\n")
        elif op == "<<":
            self.send(arg)
        elif op == ">":
            self.expect(arg)
        elif op == "allow":
            self.allow.append(arg)
        elif op == "pause":
            time.sleep(arg)
        elif op == "timeout":
            self.timeout = arg
        elif op == "rcvbuf":
            self.rcvbuf = arg
        elif op == "hang":
            self.hang()
        elif op == "tls":
            self.start_tls(arg)
        elif op in ("close", "reset"):
            self.close_ctrl(reset=op == "reset")
        elif op == "pasv":
            port = self.open_listener()
            self.send(f"227 Entering Passive Mode ({arg.replace('.', ',')},"
                      f"{port >> 8},{port & 255}).\r\n".encode())
        elif op == "pasvraw":
            port = self.open_listener()
            text = arg.replace("{port}", str(port)).replace("{p1}", str(port >> 8))
            self.send(text.replace("{p2}", str(port & 255)).encode() + b"\r\n")
        elif op == "epsv":
            port = self.open_listener()
            self.send(f"229 Entering Extended Passive Mode (|||{port}|)\r\n".encode())
        elif op == "data open":
            self.open_data()
        elif op in ("data send", "data line"):
            self.data_send(arg + (b"\r\n" if op == "data line" else b""))
        elif op == "data file":
            try:
                with open(os.path.join(self.base, arg), "rb") as f:
                    payload = f.read()
            except OSError as e:
                self.log("!", f"data file: {e}")
                return
            self.data_send(payload)
        elif op == "data bytes":
            self.data_send(pattern_bytes(arg))
        elif op == "data recv":
            self.data_recv(arg)
        elif op == "data recv-rate":
            self.data_recv(None, rate=arg)
        elif op == "data throttle":
            self.data_throttle(*arg)
        elif op in ("data close", "data reset"):
            self.close_data(reset=op == "data reset")

    def run(self, steps):
        if not self.accept():
            return
        i = 0
        while i < len(steps):
            lineno, op, arg = steps[i]
            i += 1
            try:
                if op == "accept":
                    if not self.accept():
                        return
                    continue
                self.run_step(op, arg)
            except Closed:
                self.log("E", f"session ended at script line {lineno}")
                self.close_ctrl(reset=False)
                # Skip to the next accept step, if any: the client may reconnect.
                while i < len(steps) and steps[i][1] != "accept":
                    i += 1
        self.tail()


def close_socket(sock, reset):
    if reset:
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    else:
        try:
            sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
    sock.close()


def listen_loopback(port_file, backlog=4):
    """A listener on a free port of 127.0.0.1, announced as PORT=n and, renamed into place
    whole, in port_file (the test helpers wait for that file)."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(backlog)
    port = listener.getsockname()[1]
    if port_file:
        tmp = port_file + ".tmp"
        with open(tmp, "w") as f:
            f.write(f"{port}\n")
        os.rename(tmp, port_file)
    print(f"PORT={port}", flush=True)
    return listener


def main():
    ap = argparse.ArgumentParser(description="scripted fake FTP server (see the header)")
    ap.add_argument("script")
    ap.add_argument("log")
    ap.add_argument("--port-file")
    ap.add_argument("--base")
    ap.add_argument("--max-seconds", type=float, default=300)
    args = ap.parse_args()
    try:
        with open(args.script, encoding="utf-8") as f:
            steps = parse_script(f.read())
    except (OSError, ScriptError) as e:
        print(f"fake_ftp: {args.script}: {e}", file=sys.stderr)
        return 2
    base = args.base or os.path.dirname(os.path.abspath(args.script))
    log = open(args.log, "w", encoding="ascii")
    # The lifetime bound: no test can leave it waiting forever.
    signal.signal(signal.SIGALRM, lambda *_: (log.write("! lifetime over\n"), log.flush(),
                                                os._exit(3)))
    signal.setitimer(signal.ITIMER_REAL, args.max_seconds)
    listener = listen_loopback(args.port_file)
    Session(listener, log, base, os.path.dirname(os.path.abspath(args.log))).run(steps)
    log.write("E end\n")
    log.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
