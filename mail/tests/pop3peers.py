"""POP3 peers for the log-in check's tests, on loopback.

Usage: pop3peers.py MODE. Prints the listening port on the first line of
standard output, then every line a client sends as "< line" (repr of the
bytes), and serves until killed. The mailbox's user is "ann", password
"secret"; LIST lists messages 1, 9 and 7 (so the count is 7 and 9 is out
of range).

  good          a scripted POP3 server
  bare          greets with "+OK" and nothing after it
  closeafteruser  closes the connection once USER has come, without a reply
  closemidlist  sends the first lines of the LIST reply, then closes
  proxy         a proxy that greets with a banner, records the line it is
                told, then answers as the good server
  silent        accepts and never says anything
  twisted       twisted.mail's POP3 server with three messages

Hostile and lenient peers; each otherwise answers as the good server:
  hugecount     LIST names message 2147483647 and nothing else
  negcount      LIST names message -5
  endless       greets with "+OK " and then bytes without a line end, never
                ending (prints "sent N" with the bytes sent once the client
                has gone)
  floodlist     LIST goes on with listing lines (padded to 1 KB) without end
  slowlist      LIST goes on with a listing line every 50 ms without end
  pieces        sends the greeting a byte at a time, 20 ms apart
  lfonly        ends every line with LF alone
"""
import socket
import sys
import threading
import time

LISTING = b"+OK 3 messages\r\n1 120\r\n9 55\r\n7 3120\r\n.\r\n"


def lines(conn):
    buffer = b""
    while True:
        data = conn.recv(4096)
        if not data:
            return
        buffer += data
        while b"\r\n" in buffer:
            line, buffer = buffer.split(b"\r\n", 1)
            print("<", repr(line + b"\r\n"), flush=True)
            yield line


def endless_lines(conn, line, pause):
    """Sends LINE over and over until the client goes; the bytes sent."""
    sent = 0
    try:
        while True:
            conn.sendall(line)
            sent += len(line)
            if pause:
                time.sleep(pause)
    except OSError:
        return sent


def listing(conn, mode):
    if mode == "hugecount":
        conn.sendall(b"+OK 1 message\r\n2147483647 100\r\n.\r\n")
    elif mode == "negcount":
        conn.sendall(b"+OK 1 message\r\n-5 100\r\n.\r\n")
    elif mode in ("floodlist", "slowlist"):
        conn.sendall(b"+OK listing\r\n")
        sent = endless_lines(conn, b"1 120" + b" " * 1000 + b"\r\n" if mode == "floodlist" else b"1 120\r\n",
                             0 if mode == "floodlist" else 0.05)
        print("sent", sent, flush=True)
    elif mode == "lfonly":
        conn.sendall(LISTING.replace(b"\r\n", b"\n"))
    else:
        conn.sendall(LISTING)


def pop3(conn, mode):
    user = None
    end = b"\n" if mode == "lfonly" else b"\r\n"

    def send(text):
        conn.sendall(text + end)

    for line in lines(conn):
        command, _, argument = line.partition(b" ")
        command = command.upper()
        if command == b"USER":
            if mode == "closeafteruser":
                return
            user = argument
            send(b"+OK user accepted")
        elif command == b"PASS":
            if user == b"ann" and argument == b"secret":
                send(b"+OK logged in")
            else:
                send(b"-ERR invalid password")
        elif command == b"LIST":
            if mode == "closemidlist":
                conn.sendall(LISTING[:30])
                return
            listing(conn, mode)
        elif command == b"QUIT":
            send(b"+OK bye")
            return
        else:
            send(b"-ERR unknown command")


def serve(conn, mode):
    with conn:
        if mode == "silent":
            conn.recv(1)
            return
        if mode == "proxy":
            conn.sendall(b"proxy ready\r\n")
            next(lines(conn))
        if mode == "endless":
            print("sent", endless_lines(conn, b"+OK " + b"z" * 65531, 0), flush=True)
            return
        if mode == "pieces":
            conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            for byte in b"+OK POP3 ready\r\n":
                conn.sendall(bytes([byte]))
                time.sleep(0.02)
        elif mode == "lfonly":
            conn.sendall(b"+OK POP3 ready\n")
        else:
            conn.sendall(b"+OK\r\n" if mode == "bare" else b"+OK POP3 ready\r\n")
        pop3(conn, mode)


def twisted_server():
    import io
    from zope.interface import implementer
    from twisted.cred import checkers, portal
    from twisted.internet import protocol, reactor
    from twisted.mail import pop3 as tpop3

    messages = [b"Subject: one\r\n\r\nfirst\r\n", b"Subject: two\r\n\r\n" + b"x" * 500 + b"\r\n",
                b"Subject: three\r\n\r\nthird\r\n"]

    @implementer(tpop3.IMailbox)
    class Box:
        def listMessages(self, i=None):
            return [len(m) for m in messages] if i is None else len(messages[i])

        def getMessage(self, i):
            return io.BytesIO(messages[i])

        def getUidl(self, i):
            return str(i).encode()

        def deleteMessage(self, i):
            pass

        def undeleteMessages(self):
            pass

        def sync(self):
            pass

    @implementer(portal.IRealm)
    class Realm:
        def requestAvatar(self, avatar, mind, *interfaces):
            return tpop3.IMailbox, Box(), lambda: None

    checker = checkers.InMemoryUsernamePasswordDatabaseDontUse(ann=b"secret")
    the_portal = portal.Portal(Realm(), [checker])

    class Factory(protocol.ServerFactory):
        def buildProtocol(self, addr):
            p = tpop3.POP3()
            p.portal = the_portal
            p.factory = self
            return p

    port = reactor.listenTCP(0, Factory(), interface="127.0.0.1")
    print(port.getHost().port, flush=True)
    reactor.run()


def main():
    mode = sys.argv[1]
    if mode == "twisted":
        return twisted_server()
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(16)
    print(server.getsockname()[1], flush=True)
    while True:
        conn, _ = server.accept()
        threading.Thread(target=serve, args=(conn, mode), daemon=True).start()


main()
