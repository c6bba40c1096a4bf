"""FTP servers on loopback for the FTP client's tests.

Usage: ftpservers.py MODE [ARG]. Prints the control port on the first line of
standard output; then every command the server gets as "CMD <line>" (the
password as sent), and what the mode records; serves until killed.

  vsftpd DIR CONFDIR      vsftpd, anonymous login with full rights in DIR,
                          its configuration written into CONFDIR (prints no
                          commands)
  pyftpd DIR [OTHERHOST]  pyftpdlib, user "u" password "p", full rights in DIR
                          except the folder "ro" (read only); with OTHERHOST
                          its PASV replies name that address
  nobanner                accepts and never answers
  endless                 sends a banner line that never ends
  floodbanner             sends banner continuation lines without end
  user230                 logs in at USER, answers everything else 200
  disorder                answers USER with 226, before the command is due
  multiline               replies of several lines, one with an inner "NNN " line
  refuseddata             offers a passive port that nothing listens on
  badpasv                 a 227 reply without an address
  closemid                a passive RETR, LIST or STOR whose connections close
                          mid-transfer, without a final reply
  killmid                 the same, but the server process is killed instead
  holdstor                a passive STOR that is answered 150 and then held:
                          nothing is read and no final reply comes
  passiveaddr             a PASV reply naming 10.255.255.1; records the
                          address the data connection came from as "DATA <addr>"
  pasvform FORMAT         PASV answered with FORMAT, its %s replaced by the six
                          numbers; LIST sends two lines
  banner120               "120" before the "220" banner; logs in at USER
  holdsyst                logs in at USER and holds its SYST reply until
                          something connects to the port it prints second,
                          as "RELEASE <port>"
  badcode VERB REPLY      VERB answered with REPLY; otherwise a login, passive
                          data and a RETR of two lines
  hostile KIND WHEN       answers WHEN (USER, or the end of a passive STOR
                          once its data are in) the KIND way, and everything
                          before it as a server would: "continuation" lines
                          without end, "trickle" a byte every half second
                          without ever ending the reply, "silent" never
                          answers, "noend" 10,000,007 bytes without a line end
  intruder                active mode: at RETR or STOR another process connects
                          to the PORT address first, from 127.0.0.3 (records
                          "INTRUDER <bytes it received>"), and one to 127.0.0.2
                          (records "OTHERADDR reached" or "OTHERADDR refused");
                          then the server sends RETR_DATA or records "STORED
                          <bytes> <sha256>"
"""
import hashlib
import itertools
import os
import signal
import socket
import sys
import threading
import time

RETR_DATA = b"the server's own bytes\r\n" * 1001


def say(text):
    print(text, flush=True)


def pyftpd(root, other_host=None):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer
    import logging
    logging.basicConfig(level=logging.CRITICAL)

    class Handler(FTPHandler):
        def pre_process_command(self, line, cmd, arg):
            say("CMD " + line)
            return super().pre_process_command(line, cmd, arg)

    import os
    os.makedirs(root + "/ro", exist_ok=True)
    authorizer = DummyAuthorizer()
    authorizer.add_user("u", "p", root, perm="elradfmwMT")
    authorizer.override_perm("u", root + "/ro", perm="elr", recursive=True)
    Handler.authorizer = authorizer
    Handler.auth_failed_timeout = 0  # a wrong password answers at once
    if other_host:
        Handler.masquerade_address = other_host
    server = FTPServer(("127.0.0.1", 0), Handler)
    say(server.address[1])
    server.serve_forever()


VSFTPD_CONFIG = """listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=%d
background=NO
anonymous_enable=YES
no_anon_password=YES
local_enable=NO
write_enable=YES
anon_upload_enable=YES
anon_mkdir_write_enable=YES
anon_other_write_enable=YES
anon_umask=022
anon_root=%s
allow_writeable_chroot=YES
run_as_launching_user=YES
seccomp_sandbox=NO
isolate=NO
isolate_network=NO
connect_from_port_20=NO
secure_chroot_dir=%s
idle_session_timeout=30
data_connection_timeout=30
xferlog_enable=NO
"""


def vsftpd(root, confdir):
    """Runs in the foreground as this process, so that killing it ends the server."""
    import os
    probe = listener()
    port = probe.getsockname()[1]
    probe.close()
    config = os.path.join(confdir, "vsftpd.conf")
    empty = os.path.join(confdir, "empty")
    os.mkdir(empty)
    with open(config, "w") as f:
        f.write(VSFTPD_CONFIG % (port, root, empty))
    say(port)
    os.execv("/usr/sbin/vsftpd", ["/usr/sbin/vsftpd", config])


def listener():
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", 0))
    s.listen(8)
    return s


def serve(session, announce=None):
    server = listener()
    say(server.getsockname()[1])
    if announce:
        announce()
    while True:
        conn, _ = server.accept()
        threading.Thread(target=session, args=(conn,), daemon=True).start()


class Control:
    def __init__(self, conn):
        self.conn = conn
        self.pending = b""

    def send(self, text):
        self.conn.sendall(text.encode())

    def line(self):
        while b"\n" not in self.pending:
            data = self.conn.recv(4096)
            if not data:
                return None
            self.pending += data
        line, self.pending = self.pending.split(b"\n", 1)
        line = line.rstrip(b"\r").decode()
        say("CMD " + line)
        return line


def pasv_reply(port, host="127,0,0,1"):
    return "227 Entering passive mode (%s,%d,%d).\r\n" % (host, port >> 8, port & 255)


def scripted(answers, banner="220 ready\r\n"):
    """A server that answers each command by its verb from ANSWERS
    (a function of the Control, the verb and the argument)."""
    def session(conn):
        c = Control(conn)
        c.send(banner)
        while True:
            line = c.line()
            if line is None:
                return
            verb, _, arg = line.partition(" ")
            if not answers(c, verb.upper(), arg):
                conn.close()
                return
    return session


def nobanner(conn):
    threading.Event().wait()


def endless(conn):
    try:
        while True:
            conn.sendall(b"220" + b"x" * 65536)
    except OSError:
        pass


def floodbanner(conn):
    try:
        while True:
            conn.sendall(b"220-still greeting\r\n" * 64)
    except OSError:
        pass


def user230(c, verb, arg):
    c.send({"USER": "230 logged in\r\n", "QUIT": "221 bye\r\n"}.get(verb, "200 ok\r\n"))
    return verb != "QUIT"


released = threading.Event()


def release_port():
    server = listener()
    say("RELEASE %d" % server.getsockname()[1])

    def wait():
        server.accept()
        released.set()
    threading.Thread(target=wait, daemon=True).start()


def holdsyst(c, verb, arg):
    if verb == "SYST":
        released.wait()
        c.send("215 UNIX Type: L8\r\n")
        return True
    return user230(c, verb, arg)


def disorder(c, verb, arg):
    if verb == "USER":
        c.send("226 Transfer complete\r\n")
    else:
        c.send("221 bye\r\n")
    return verb != "QUIT"


def multiline(c, verb, arg):
    if verb == "PWD":
        c.send('257-first line\r\n continued\r\n257-"/not/this"\r\n257 "/a""b" is current\r\n')
    elif verb == "SYST":
        c.send("215-first\r\n215 inner line ends it early\r\n215 the real end\r\n")
    else:
        c.send({"USER": "331 pass\r\n", "PASS": "230 in\r\n", "QUIT": "221 bye\r\n"}.get(verb, "200 ok\r\n"))
    return verb != "QUIT"


def login(c, verb):
    answer = {"USER": "331 pass\r\n", "PASS": "230 in\r\n", "TYPE": "200 ok\r\n", "CWD": "250 ok\r\n",
              "QUIT": "221 bye\r\n"}.get(verb)
    if answer:
        c.send(answer)
    return answer is not None


def refuseddata(c, verb, arg):
    if login(c, verb):
        return verb != "QUIT"
    if verb == "PASV":
        probe = listener()
        port = probe.getsockname()[1]
        probe.close()
        c.send(pasv_reply(port))
    elif verb in ("RETR", "STOR", "LIST"):
        c.send("425 Can't open data connection\r\n")
    else:
        c.send("502 no\r\n")
    return True


def badpasv(c, verb, arg):
    if login(c, verb):
        return verb != "QUIT"
    c.send("227 Entering passive mode 127,0,0,1\r\n" if verb == "PASV" else "425 no data connection\r\n")
    return True


def with_data(c, verb, arg, transfer, host="127,0,0,1", pasv=None):
    if login(c, verb):
        return verb != "QUIT"
    if verb == "PASV":
        c.data = listener()
        port = c.data.getsockname()[1]
        c.send(pasv(port) if pasv else pasv_reply(port, host))
    elif verb in ("RETR", "STOR", "LIST"):
        conn, peer = c.data.accept()
        c.data.close()
        say("DATA " + peer[0])
        c.send("150 Opening data connection\r\n")
        return transfer(c, verb, conn)
    else:
        c.send("502 no\r\n")
    return True


def close_mid_transfer(c, verb, conn):
    if verb == "STOR":
        conn.recv(1000)
    else:
        conn.sendall(b"x" * 1000)
    conn.close()
    return False  # the control connection goes too, without a final reply


def closemid(c, verb, arg):
    return with_data(c, verb, arg, close_mid_transfer)


def kill_mid_transfer(c, verb, conn):
    if verb == "STOR":
        conn.recv(1000)
    else:
        conn.sendall(b"x" * 1000)
    os.kill(os.getpid(), signal.SIGKILL)


def killmid(c, verb, arg):
    return with_data(c, verb, arg, kill_mid_transfer)


def hold_transfer(c, verb, conn):
    c.held = conn  # kept open, unread, until the client goes
    return True


def holdstor(c, verb, arg):
    return with_data(c, verb, arg, hold_transfer)


def send_listing(c, verb, conn):
    conn.sendall(b"line one\r\nline two\r\n")
    conn.close()
    c.send("226 done\r\n")
    return True


def passiveaddr(c, verb, arg):
    return with_data(c, verb, arg, send_listing, "10,255,255,1")


def pasvform(form):
    def reply(port):
        return form % ("127,0,0,1,%d,%d" % (port >> 8, port & 255)) + "\r\n"
    return lambda c, verb, arg: with_data(c, verb, arg, send_listing, pasv=reply)


def badcode(bad_verb, bad_reply):
    def answers(c, verb, arg):
        if verb == bad_verb:
            c.send(bad_reply + "\r\n")
            return True
        return with_data(c, verb, arg, send_listing)
    return answers


def receive_all(conn):
    data = b""
    try:
        while True:
            chunk = conn.recv(65536)
            if not chunk:
                break
            data += chunk
    except OSError:
        pass
    conn.close()
    return data


def intruder(c, verb, arg):
    if verb == "USER":
        c.send("230 logged in\r\n")
    elif verb == "PORT":
        numbers = [int(n) for n in arg.split(",")]
        c.port = numbers[4] * 256 + numbers[5]
        c.send("200 ok\r\n")
    elif verb in ("RETR", "STOR"):
        other = socket.socket()
        other.bind(("127.0.0.3", 0))
        other.connect(("127.0.0.1", c.port))
        if verb == "RETR":
            other.sendall(b"bytes from another process")
        # The client turns it away before it takes the server's connection.
        other.settimeout(10)
        say("INTRUDER %d" % len(receive_all(other)))
        try:
            socket.create_connection(("127.0.0.2", c.port), timeout=5).close()
            say("OTHERADDR reached")
        except OSError:
            say("OTHERADDR refused")
        conn = socket.create_connection(("127.0.0.1", c.port))
        c.send("150 Opening data connection\r\n")
        if verb == "RETR":
            conn.sendall(RETR_DATA)
            conn.close()
        else:
            data = receive_all(conn)
            say("STORED %d %s" % (len(data), hashlib.sha256(data).hexdigest()))
        c.send("226 done\r\n")
    else:
        c.send({"QUIT": "221 bye\r\n"}.get(verb, "200 ok\r\n"))
    return verb != "QUIT"


def misbehave(conn, kind):
    try:
        if kind == "continuation":
            while True:
                conn.sendall(b"200-still answering\r\n" * 64)
        elif kind == "trickle":
            for byte in itertools.chain(b"200 trickl", itertools.repeat(ord("e"))):
                conn.sendall(bytes([byte]))
                time.sleep(0.5)
        elif kind == "noend":
            conn.sendall(b"200 " + b"z" * 10000003)
    except OSError:
        return
    threading.Event().wait()


def hostile(kind, when):
    def stored(c, verb, conn):
        say("STORED %d" % len(receive_all(conn)))
        misbehave(c.conn, kind)

    def answers(c, verb, arg):
        if verb == when == "USER":
            misbehave(c.conn, kind)
            return False
        if verb == "USER":
            c.send("230 logged in\r\n")
            return True
        if verb == "PWD":
            c.send('257 "/" is current\r\n')
            return True
        return with_data(c, verb, arg, stored)
    return answers


def main():
    mode = sys.argv[1]
    if mode == "pyftpd":
        return pyftpd(*sys.argv[2:])
    if mode == "vsftpd":
        return vsftpd(sys.argv[2], sys.argv[3])
    sessions = {"nobanner": nobanner, "endless": endless, "floodbanner": floodbanner}
    if mode in sessions:
        return serve(sessions[mode])
    if mode == "banner120":
        return serve(scripted(user230, "120 Service ready in 1 minute\r\n220 ready\r\n"))
    if mode == "holdsyst":
        return serve(scripted(holdsyst), release_port)
    if mode in ("pasvform", "badcode", "hostile"):
        return serve(scripted(globals()[mode](*sys.argv[2:])))
    serve(scripted(globals()[mode]))


main()
