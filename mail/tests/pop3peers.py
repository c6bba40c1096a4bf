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
"""
import socket
import sys
import threading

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


def pop3(conn, mode):
    user = None
    for line in lines(conn):
        command, _, argument = line.partition(b" ")
        command = command.upper()
        if command == b"USER":
            if mode == "closeafteruser":
                return
            user = argument
            conn.sendall(b"+OK user accepted\r\n")
        elif command == b"PASS":
            if user == b"ann" and argument == b"secret":
                conn.sendall(b"+OK logged in\r\n")
            else:
                conn.sendall(b"-ERR invalid password\r\n")
        elif command == b"LIST":
            if mode == "closemidlist":
                conn.sendall(LISTING[:30])
                return
            conn.sendall(LISTING)
        elif command == b"QUIT":
            conn.sendall(b"+OK bye\r\n")
            return
        else:
            conn.sendall(b"-ERR unknown command\r\n")


def serve(conn, mode):
    with conn:
        if mode == "silent":
            conn.recv(1)
            return
        if mode == "proxy":
            conn.sendall(b"proxy ready\r\n")
            next(lines(conn))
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
