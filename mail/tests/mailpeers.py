"""Mail peers for the e-mail tests.

Usage: mailpeers.py MODE ARGS. The serving modes print the listening port on
the first line of standard output, then serve until killed.

  smtp SPOOL [--bind HOST] [--port PORT] [--refuse ADDRESS]...
      aiosmtpd: each message is stored as SPOOL/N.eml (the bytes as received,
      dot-stuffing undone) and announced as "message N FROM TO[,TO...]";
      RCPT TO of a refused address gets 550.
  hosts SPOOL [--mx DOMAIN=HOST]... [--smtp ADDR]... [--refuse ADDR=RCPT]...
        [--silent ADDR]...
      the mail hosts of a private network namespace (ports 25 and 53 take
      root): a DNS responder on 127.0.0.1:53 answering the MX records given
      (NXDOMAIN for other names), a UDP socket on port 53 of each silent
      address that never answers (printing "query ADDR" for each datagram),
      and aiosmtpd on port 25 of each ADDR storing into SPOOL/ADDR, its
      messages announced as "message ADDR N FROM TO[,TO...]". Prints 53 once
      all listen.
  script REPLY...
      a scripted server: sends the first REPLY at once, then the next one for
      every line it receives ("close" closes the connection); each received
      line is printed as "> LINE". With the replies used up it reads on.
  decode FILE
      what Python's email package makes of a stored message, a line per item:
      from, to, subject, date (raw), type, boundary, charset (of the text
      part), body (a line each), file NAME<TAB>SIZE<TAB>SHA256<TAB>LONGEST
      (the longest base64 line), defect.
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


def smtp_server(loop, spool, host, port, refused, label=""):
    """aiosmtpd on HOST:PORT storing into SPOOL; its listening server."""
    from aiosmtpd.smtp import SMTP

    counter = [0]

    class Handler:
        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if address in refused:
                return "550 Mailbox unavailable"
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


def dns_responder(sock, mx):
    """Answers MX queries from the table; a name it does not know does not exist."""
    from dnslib import DNSRecord, MX, QTYPE, RCODE, RR

    while True:
        data, peer = sock.recvfrom(512)
        try:
            query = DNSRecord.parse(data)
        except Exception:
            continue
        reply = query.reply()
        name = str(query.q.qname).rstrip(".").lower()
        if name not in mx:
            reply.header.rcode = RCODE.NXDOMAIN
        elif query.q.qtype == QTYPE.MX:
            reply.add_answer(RR(query.q.qname, QTYPE.MX, rdata=MX(mx[name] + ".", 10), ttl=60))
        sock.sendto(reply.pack(), peer)


def silent_dns(sock, addr):
    while True:
        sock.recvfrom(512)
        print("query %s" % addr, flush=True)


def hosts(args):
    spool, rest = args[0], args[1:]
    mx, smtp_hosts, refused, silent = {}, [], {}, []
    while rest:
        option, value, rest = rest[0], rest[1], rest[2:]
        if option == "--mx":
            domain, host = value.split("=", 1)
            mx[domain.lower()] = host
        elif option == "--smtp":
            smtp_hosts.append(value)
        elif option == "--refuse":
            host, address = value.split("=", 1)
            refused.setdefault(host, set()).add(address)
        elif option == "--silent":
            silent.append(value)
    for addr, serve in [("127.0.0.1", lambda s, a: dns_responder(s, mx))] + [(a, silent_dns) for a in silent]:
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        sock.bind((addr, 53))
        threading.Thread(target=serve, args=(sock, addr), daemon=True).start()
    loop = asyncio.new_event_loop()
    for host in smtp_hosts:
        os.makedirs(os.path.join(spool, host), exist_ok=True)
        smtp_server(loop, os.path.join(spool, host), host, 25, refused.get(host, set()), host + " ")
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
            out.append("file %s\t%d\t%s\t%d" % (name, len(payload), hashlib.sha256(payload).hexdigest(), longest))
    for defect in msg.defects:
        out.append("defect " + type(defect).__name__)
    sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))


if __name__ == "__main__":
    # A peer never outlives the test that started it, even one that crashed.
    ctypes.CDLL(None).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    mode, args = sys.argv[1], sys.argv[2:]
    {"smtp": smtp, "hosts": hosts, "script": script, "decode": lambda a: decode(a[0])}[mode](args)
