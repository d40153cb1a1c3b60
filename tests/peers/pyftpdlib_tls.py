# pyftpdlib with TLS required on the control and the data connections (explicit only: the
# library has no implicit mode). Run by start-pyftpdlib.sh:
#   pyftpdlib_tls.py HOST PORT DATADIR USER PASS PASV_MIN-PASV_MAX CERT_PEM
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import TLS_FTPHandler
from pyftpdlib.servers import FTPServer

host, port, datadir, user, password, ports, cert = sys.argv[1:8]
logging.basicConfig(level=logging.DEBUG)  # the run folder's out.log
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, datadir, perm="elradfmwMT")
handler = TLS_FTPHandler
handler.authorizer = authorizer
handler.certfile = cert
handler.tls_control_required = True
handler.tls_data_required = True
low, high = ports.split("-")
handler.passive_ports = range(int(low), int(high) + 1)
FTPServer((host, int(port)), handler).serve_forever()
