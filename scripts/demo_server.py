#!/usr/bin/env python3
"""The demo's FTP server: pyftpdlib on a free port of 127.0.0.1 serving one folder to one
user, run as whoever runs the demo. Prints "PORT=n" once it listens, then serves until it is
terminated. Usage: demo_server.py FOLDER USER PASSWORD"""
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    folder, user, password = sys.argv[1:4]
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, folder, perm="elradfmwMT")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.banner = "Demo FTP server ready."
    logging.basicConfig(level=logging.WARNING)
    server = FTPServer(("127.0.0.1", 0), handler)
    print("PORT=%d" % server.address[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
