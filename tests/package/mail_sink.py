#!/usr/bin/env python3
"""A mail server for the package test: aiosmtpd on a free port of 127.0.0.1 that stores each
message in a Maildir. Prints "PORT=n" once it listens. Usage: mail_sink.py MAILDIR"""
import asyncio
import sys

from aiosmtpd.handlers import Mailbox
from aiosmtpd.smtp import SMTP


async def main():
    handler = Mailbox(sys.argv[1])
    loop = asyncio.get_running_loop()
    server = await loop.create_server(lambda: SMTP(handler), "127.0.0.1", 0)
    print("PORT=%d" % server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main())
