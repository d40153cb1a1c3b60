#!/usr/bin/python3
"""A real SMTP server (aiosmtpd) on a free port of 127.0.0.1 for the mail tests.

    smtp_server.py OUTDIR --port-file FILE [--reject ADDR]... [--fail-at STEP] [--stall-at STEP]
                   [--refuse-ehlo] [--auth] [--raw TEXT] [--max-seconds N]

Every message the server takes is written to OUTDIR/message-N.eml (the bytes as received,
dot-stuffing undone) with OUTDIR/envelope-N.txt ("MAIL <from>" and one "RCPT <to>" a line),
and as Python's mail parser reads it into OUTDIR/message-N/: "headers" (one "Name: decoded
value" a line), "body" (the text part's bytes, transfer encoding undone) and one file a
attachment under its decoded file name.
OUTDIR/log.txt gets one line a command the server's hooks saw (EHLO, HELO, MAIL, RCPT, DATA,
QUIT) with its argument.

--reject ADDR     answer 550 to RCPT TO:<ADDR>
--fail-at STEP    answer 421 at STEP (ehlo, mail, rcpt, data) and close
--stall-at STEP   never answer at STEP (ehlo, mail, rcpt, data)
--refuse-ehlo     answer 502 to EHLO, so the client must fall back to HELO
--auth            demand AUTH before MAIL (530)
--raw TEXT        no SMTP at all: accept and send TEXT (empty: send nothing, a stalled greeting)
The port is announced as PORT=n and, renamed into place whole, in the port file.
Tests: tests/commands/mail_commands_test.cpp (through tests/test_support/smtp_server.h)
"""
import argparse
import asyncio
import email
import email.policy
import os
import signal
import sys

from aiosmtpd.smtp import SMTP


class Recorder:
    def __init__(self, args):
        self.args = args
        self.count = 0
        self.log = open(os.path.join(args.outdir, "log.txt"), "a", encoding="utf-8")

    def note(self, text):
        self.log.write(text + "\n")
        self.log.flush()

    async def fault(self, step, server):
        if self.args.stall_at == step:
            await asyncio.sleep(3600)
        if self.args.fail_at == step:
            # The reply goes out first; then the server hangs up, as a closing server does.
            asyncio.get_running_loop().call_later(0.2, server.transport.close)
            return "421 4.3.2 Service shutting down"
        return None

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        self.note(f"EHLO {hostname}")
        fault = await self.fault("ehlo", server)
        if fault:
            return [fault]
        if self.args.refuse_ehlo:
            return ["502 5.5.2 Command not recognized"]
        session.host_name = hostname
        return responses

    async def handle_HELO(self, server, session, envelope, hostname):
        self.note(f"HELO {hostname}")
        session.host_name = hostname
        return f"250 {server.hostname}"

    async def handle_MAIL(self, server, session, envelope, address, options):
        self.note(f"MAIL {address}")
        fault = await self.fault("mail", server)
        if fault:
            return fault
        envelope.mail_from = address
        envelope.mail_options.extend(options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, options):
        self.note(f"RCPT {address}")
        fault = await self.fault("rcpt", server)
        if fault:
            return fault
        if address in self.args.reject:
            return f"550 5.1.1 <{address}>: Recipient address rejected"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.note("DATA")
        fault = await self.fault("data", server)
        if fault:
            return fault
        self.count += 1
        base = os.path.join(self.args.outdir, f"%s-{self.count}")
        with open(base % "message" + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        lines = [f"MAIL {envelope.mail_from}"] + [f"RCPT {r}" for r in envelope.rcpt_tos]
        with open(base % "envelope" + ".txt", "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        unpack(envelope.original_content or envelope.content, base % "message")
        return "250 2.0.0 Message accepted"

    async def handle_QUIT(self, server, session, envelope):
        self.note("QUIT")
        return "221 Bye"


def unpack(data, folder):
    message = email.message_from_bytes(data, policy=email.policy.default)
    os.mkdir(folder)
    with open(os.path.join(folder, "headers"), "w", encoding="utf-8") as f:
        for name, value in message.items():
            f.write(f"{name}: {value}\n")
    for part in message.walk():
        if part.is_multipart():
            continue
        name = part.get_filename()
        target = os.path.join(folder, os.path.basename(name) if name else "body")
        with open(target, "wb") as f:
            f.write(part.get_payload(decode=True))


def announce(port, port_file):
    tmp = port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(f"{port}\n")
    os.rename(tmp, port_file)
    print(f"PORT={port}", flush=True)


async def serve(args):
    loop = asyncio.get_running_loop()
    if args.raw is not None:
        async def raw(reader, writer):
            if args.raw:
                writer.write(args.raw.encode() + b"\r\n")
                await writer.drain()
            await asyncio.sleep(3600)
        server = await asyncio.start_server(raw, "127.0.0.1", 0)
    else:
        recorder = Recorder(args)
        options = {"hostname": "mail.test", "ident": "test SMTP"}
        if args.auth:
            options.update(auth_required=True, auth_require_tls=False)
        server = await loop.create_server(lambda: SMTP(recorder, **options), "127.0.0.1", 0)
    announce(server.sockets[0].getsockname()[1], args.port_file)
    async with server:
        await server.serve_forever()


def main():
    ap = argparse.ArgumentParser(description="SMTP server for the mail tests (see the header)")
    ap.add_argument("outdir")
    ap.add_argument("--port-file", required=True)
    ap.add_argument("--reject", action="append", default=[])
    ap.add_argument("--fail-at")
    ap.add_argument("--stall-at")
    ap.add_argument("--refuse-ehlo", action="store_true")
    ap.add_argument("--auth", action="store_true")
    ap.add_argument("--raw")
    ap.add_argument("--max-seconds", type=int, default=120)
    args = ap.parse_args()
    # The lifetime bound: no test can leave it running forever.
    signal.signal(signal.SIGALRM, lambda *_: os._exit(3))
    signal.alarm(args.max_seconds)
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    try:
        asyncio.run(serve(args))
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
