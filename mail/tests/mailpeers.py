"""Mail peers for the e-mail tests.

Usage: mailpeers.py MODE ARGS. The serving modes print the listening port on
the first line of standard output, then serve until killed.

  smtp SPOOL [--bind HOST] [--port PORT] [--refuse ADDRESS]...
      aiosmtpd: each message is stored as SPOOL/N.eml (the bytes as received,
      dot-stuffing undone) and announced as "message N FROM TO[,TO...]";
      RCPT TO of a refused address gets 550.
  hosts SPOOL [--mx DOMAIN=HOST[:PREF]]... [--a NAME=ADDR]... [--tc DOMAIN]...
        [--smtp ADDR]... [--postfix ADDR]... [--refuse ADDR=RCPT]...
        [--tempfail ADDR=RCPT]... [--silent ADDR]... [--mute DOMAIN]...
        [--dumb ADDR]... [--log-queries]
      the mail hosts of a private network namespace (ports 25 and 53 take
      root): a DNS responder on 127.0.0.1:53, UDP and TCP, answering the MX
      records given in their order (preference 10 unless given; HOST "." is
      the null MX) and the A records given (NXDOMAIN for other names); the
      UDP answer for a --tc domain holds no record and has TC set; a --mute
      domain is never answered; with --log-queries each MX query is printed
      as "mx udp|tcp ID DOMAIN". A UDP socket on port 53 of each silent
      address never answers (printing "query ADDR" for each datagram); port
      25 of each --dumb address takes connections and never says a word.
      On port 25 of each --smtp ADDR aiosmtpd, of each --postfix ADDR a
      Postfix of its own (configuration, queue and Maildir in SPOOL), both
      storing into SPOOL/ADDR, each message announced as "message ADDR N FROM
      TO[,TO...]" (Postfix's once delivered, its line ends made CR LF); the
      end of each Postfix session as "session ADDR helo=1 mail=1 ...".
      --refuse gives 550 and --tempfail 451 to RCPT TO of that address.
      Prints 53 once all listen.
  script REPLY...
      a scripted server: sends the first REPLY at once, then the next one for
      every line it receives ("close" closes the connection); each received
      line is printed as "> LINE". With the replies used up it reads on.
  decode FILE
      what Python's email package makes of a stored message, a line per item:
      from, to, subject, date (raw), type, boundary, charset (of the text
      part), body (a line each), file NAME<TAB>SIZE<TAB>SHA256<TAB>LONGEST
      (the longest base64 line; backslash, CR, LF and TAB in NAME written
      \\, \r, \n and \t), defect.
"""
import asyncio
import ctypes
import email
import email.policy
import hashlib
import os
import signal
import socket
import sys
import threading


def smtp_server(loop, spool, host, port, refused, label="", tempfailed=()):
    """aiosmtpd on HOST:PORT storing into SPOOL; its listening server."""
    from aiosmtpd.smtp import SMTP

    counter = [0]

    class Handler:
        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if address in refused:
                return "550 Mailbox unavailable"
            if address in tempfailed:
                return "451 Try again later"
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            counter[0] += 1
            with open(os.path.join(spool, "%d.eml" % counter[0]), "wb") as f:
                f.write(envelope.original_content)
            print("message %s%d %s %s" % (label, counter[0], envelope.mail_from, ",".join(envelope.rcpt_tos)),
                  flush=True)
            return "250 OK"

    return loop.run_until_complete(
        loop.create_server(lambda: SMTP(Handler(), hostname="mailhost"), host=host, port=port))


def smtp(args):
    spool, host, port, refused = args[0], "127.0.0.1", 0, set()
    rest = args[1:]
    while rest:
        option, value, rest = rest[0], rest[1], rest[2:]
        if option == "--bind":
            host = value
        elif option == "--port":
            port = int(value)
        elif option == "--refuse":
            refused.add(value)
    loop = asyncio.new_event_loop()
    server = smtp_server(loop, spool, host, port, refused)
    print(server.sockets[0].getsockname()[1], flush=True)
    loop.run_forever()


class Zone:
    """The records of the hosts mode's responder."""

    def __init__(self):
        self.mx, self.a, self.tc, self.mute, self.log = {}, {}, set(), set(), False

    def answer(self, data, transport):
        from dnslib import A, DNSRecord, MX, QTYPE, RCODE, RR

        query = DNSRecord.parse(data)
        reply = query.reply()
        name = str(query.q.qname).rstrip(".").lower()
        if query.q.qtype == QTYPE.MX and self.log:
            print("mx %s %d %s" % (transport, query.header.id, name), flush=True)
        if name in self.mute:
            return None
        if name not in self.mx and name not in self.a:
            reply.header.rcode = RCODE.NXDOMAIN
        elif query.q.qtype == QTYPE.MX and transport == "udp" and name in self.tc:
            reply.header.tc = 1
        elif query.q.qtype == QTYPE.MX:
            for host, pref in self.mx.get(name, []):
                reply.add_answer(RR(query.q.qname, QTYPE.MX, rdata=MX(host.rstrip(".") + ".", pref), ttl=60))
        elif query.q.qtype == QTYPE.A and name in self.a:
            reply.add_answer(RR(query.q.qname, QTYPE.A, rdata=A(self.a[name]), ttl=60))
        return reply.pack()


def dns_responder(sock, zone):
    while True:
        data, peer = sock.recvfrom(512)
        try:
            reply = zone.answer(data, "udp")
        except Exception:
            continue
        if reply:
            sock.sendto(reply, peer)


def dns_tcp_responder(server, zone):
    while True:
        conn, _ = server.accept()
        with conn:
            data = b""
            while len(data) < 2 or len(data) < 2 + int.from_bytes(data[:2], "big"):
                chunk = conn.recv(4096)
                if not chunk:
                    break
                data += chunk
            try:
                reply = zone.answer(data[2:], "tcp")
            except Exception:
                continue
            if reply:
                conn.sendall(len(reply).to_bytes(2, "big") + reply)


POSTFIX_MASTER = """\
smtp      inet  n - n - - smtpd
pickup    unix  n - n 60 1 pickup
cleanup   unix  n - n - 0 cleanup
qmgr      unix  n - n 300 1 qmgr
rewrite   unix  - - n - - trivial-rewrite
bounce    unix  - - n - 0 bounce
defer     unix  - - n - 0 bounce
trace     unix  - - n - 0 bounce
verify    unix  - - n - 1 verify
flush     unix  n - n 1000? 0 flush
proxymap  unix  - - n - - proxymap
showq     unix  n - n - - showq
error     unix  - - n - - error
retry     unix  - - n - - error
discard   unix  - - n - - discard
virtual   unix  - n n - - virtual
anvil     unix  - - n - 1 anvil
scache    unix  - - n - 1 scache
postlog   unix-dgram n - n - 1 postlogd
"""


def postfix_server(spool, host):
    """Postfix listening on HOST:25 with its configuration, queue and Maildir
    under SPOOL/postfix-HOST; what it delivers is copied to SPOOL/HOST."""
    import grp
    import pwd
    import re
    import shutil
    import subprocess

    root = os.path.join(spool, "postfix-" + host)
    store = os.path.join(spool, host)
    postfix, postdrop = pwd.getpwnam("postfix").pw_uid, grp.getgrnam("postdrop").gr_gid
    for d in (spool, root):
        os.makedirs(d, exist_ok=True)
        os.chmod(d, 0o755)  # the daemons reach the queue and the Maildir as other users
    os.makedirs(store, exist_ok=True)
    for d, owner, group, mode in [("conf", 0, 0, 0o755), ("data", postfix, 0, 0o700), ("queue", 0, 0, 0o755),
                                  ("mail", 65534, 65534, 0o700), ("queue/pid", 0, 0, 0o755),
                                  ("queue/public", postfix, postdrop, 0o710),
                                  ("queue/maildrop", postfix, postdrop, 0o1730)] + [
            ("queue/" + q, postfix, 0, 0o700) for q in ("incoming", "active", "deferred", "bounce", "defer", "trace",
                                                       "corrupt", "flush", "hold", "saved", "private")]:
        path = os.path.join(root, d)
        os.makedirs(path, exist_ok=True)
        os.chown(path, owner, group)
        os.chmod(path, mode)
    with open(os.path.join(root, "conf/main.cf"), "w") as f:
        f.write("\n".join([
            "compatibility_level = 3.6", "queue_directory = %s/queue" % root, "data_directory = %s/data" % root,
            "mail_owner = postfix", "setgid_group = postdrop", "myhostname = mx.postfix.test", "mydestination =",
            "inet_interfaces = %s" % host, "inet_protocols = ipv4", "mynetworks = 127.0.0.0/8",
            "virtual_mailbox_domains = static:all", "virtual_mailbox_base = %s/mail" % root,
            "virtual_mailbox_maps = static:Maildir/", "virtual_uid_maps = static:65534",
            "virtual_gid_maps = static:65534", "alias_maps =", "alias_database =", "maillog_file = /dev/stdout",
            # as many servers are set up: an envelope address must be RFC 821's, no display name around it
            "strict_rfc821_envelopes = yes",
            "biff = no", ""]))
    with open(os.path.join(root, "conf/master.cf"), "w") as f:
        f.write(POSTFIX_MASTER)

    # Postfix listens only on an address an interface has: loopback routes all of 127/8 but holds 127.0.0.1.
    subprocess.run(["/usr/sbin/ip", "addr", "add", host + "/32", "dev", "lo"], stderr=subprocess.DEVNULL)

    def die_with_parent():
        ctypes.CDLL(None).prctl(1, signal.SIGTERM)  # the master takes its daemons with it

    master = subprocess.Popen(["/usr/lib/postfix/sbin/master", "-d", "-c", os.path.join(root, "conf")],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, preexec_fn=die_with_parent)

    def watch():
        senders, counter, seen = {}, 0, set()
        new = os.path.join(root, "mail/Maildir/new")
        for raw in master.stdout:
            line = raw.decode("utf-8", "replace")
            found = re.search(r"disconnect from \S+ (.*)", line)
            if found:
                print("session %s %s" % (host, found.group(1).strip()), flush=True)
            found = re.search(r" ([0-9A-F]+): from=<([^>]*)>", line)
            if found:
                senders[found.group(1)] = found.group(2)
            found = re.search(r" ([0-9A-F]+): to=<([^>]*)>.*status=sent", line)
            if not found:
                continue
            for name in sorted(set(os.listdir(new)) - seen):
                seen.add(name)
                counter += 1
                data = open(os.path.join(new, name), "rb").read().replace(b"\n", b"\r\n")
                with open(os.path.join(store, "%d.eml" % counter), "wb") as f:
                    f.write(data)
                print("message %s %d %s %s" % (host, counter, senders.get(found.group(1), ""), found.group(2)),
                      flush=True)

    threading.Thread(target=watch, daemon=True).start()
    for _ in range(600):
        try:
            socket.create_connection((host, 25), timeout=1).close()
            return
        except OSError:
            if master.poll() is not None:
                raise SystemExit("postfix did not start")
            threading.Event().wait(0.05)
    raise SystemExit("postfix does not listen")


def silent_dns(sock, addr):
    while True:
        sock.recvfrom(512)
        print("query %s" % addr, flush=True)


def hosts(args):
    spool, rest = args[0], args[1:]
    zone, smtp_hosts, postfix_hosts, refused, tempfailed, silent, dumbs = Zone(), [], [], {}, {}, [], []
    while rest:
        if rest[0] == "--log-queries":
            zone.log, rest = True, rest[1:]
            continue
        option, value, rest = rest[0], rest[1], rest[2:]
        if option == "--mx":
            domain, host = value.split("=", 1)
            host, _, pref = host.partition(":")
            zone.mx.setdefault(domain.lower(), []).append((host, int(pref or 10)))
        elif option == "--a":
            name, addr = value.split("=", 1)
            zone.a[name.lower()] = addr
        elif option == "--tc":
            zone.tc.add(value.lower())
        elif option == "--smtp":
            smtp_hosts.append(value)
        elif option == "--postfix":
            postfix_hosts.append(value)
        elif option in ("--refuse", "--tempfail"):
            host, address = value.split("=", 1)
            (refused if option == "--refuse" else tempfailed).setdefault(host, set()).add(address)
        elif option == "--silent":
            silent.append(value)
        elif option == "--mute":
            zone.mute.add(value.lower())
        elif option == "--dumb":
            dumb = socket.socket()
            dumb.bind((value, 25))
            dumb.listen(16)
            dumbs.append(dumb)
    for addr, serve in [("127.0.0.1", lambda s, a: dns_responder(s, zone))] + [(a, silent_dns) for a in silent]:
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        sock.bind((addr, 53))
        threading.Thread(target=serve, args=(sock, addr), daemon=True).start()
    stream = socket.socket()
    stream.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    stream.bind(("127.0.0.1", 53))
    stream.listen(16)
    threading.Thread(target=dns_tcp_responder, args=(stream, zone), daemon=True).start()
    loop = asyncio.new_event_loop()
    for host in smtp_hosts:
        os.makedirs(os.path.join(spool, host), exist_ok=True)
        smtp_server(loop, os.path.join(spool, host), host, 25, refused.get(host, set()), host + " ",
                    tempfailed.get(host, set()))
    for host in postfix_hosts:
        postfix_server(spool, host)
    print(53, flush=True)
    loop.run_forever()


def script(replies):
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(16)
    print(server.getsockname()[1], flush=True)

    def session(conn):
        pending = list(replies)

        def answer():
            if not pending:
                return True
            reply = pending.pop(0)
            if reply == "close":
                conn.close()
                return False
            conn.sendall(reply.encode("latin-1"))
            return True

        if not answer():
            return
        data = b""
        while True:
            try:
                chunk = conn.recv(65536)
            except ConnectionResetError:
                chunk = b""
            if not chunk:
                conn.close()
                return
            data += chunk
            while b"\r\n" in data:
                line, data = data.split(b"\r\n", 1)
                print("> " + line.decode("latin-1"), flush=True)
                if not answer():
                    return

    while True:
        conn, _ = server.accept()
        threading.Thread(target=session, args=(conn,), daemon=True).start()


def decode(path):
    raw = open(path, "rb").read()
    if b"\r\n" not in raw:
        raw = raw.replace(b"\n", b"\r\n")
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    out = []
    for name in ("from", "to", "subject"):
        out.append("%s %s" % (name, msg[name]))
    for line in raw.split(b"\r\n"):
        if line.startswith(b"Date: "):
            out.append("date " + line[6:].decode("ascii"))
    out.append("type " + msg.get_content_type())
    if msg.get_boundary():
        out.append("boundary " + msg.get_boundary())
    for part in msg.walk():
        if part.is_multipart():
            continue
        name = part.get_filename()
        payload = part.get_payload(decode=True)
        if name is None and part.get_content_maintype() == "text":
            charset = part.get_content_charset()
            out.append("charset %s" % charset)
            for line in payload.decode(charset).split("\r\n"):
                out.append("body " + line)
        else:
            longest = max((len(l) for l in part.get_payload(decode=False).splitlines()), default=0)
            name = name.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n").replace("\t", "\\t")
            out.append("file %s\t%d\t%s\t%d" % (name, len(payload), hashlib.sha256(payload).hexdigest(), longest))
    for defect in msg.defects:
        out.append("defect " + type(defect).__name__)
    sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))


if __name__ == "__main__":
    # A peer never outlives the test that started it, even one that crashed.
    ctypes.CDLL(None).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    mode, args = sys.argv[1], sys.argv[2:]
    {"smtp": smtp, "hosts": hosts, "script": script, "decode": lambda a: decode(a[0])}[mode](args)
